#pragma once

#include <QtWidgets/QToolButton>

/**
 * One segment of a segmented control, such as a filter's choices: a checkable tool button whose
 * chosen state is filled with the highlight. The style's sunken panel hardly shows in the dark
 * palette; the fill stands out against the window and the other segments in either.
 */
class SegmentButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SegmentButton(QWidget *parent = nullptr);

    static QColor selectedFill(const QPalette &palette);
    static QColor selectedText(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};
