#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QScrollBar>

/**
 * A scroll bar that, when a new range, page or position only moves its handle, repaints where
 * the handle was and where it is instead of the whole bar: a list's search sets a new range
 * with every keystroke, and Qt fills a tall bar in parts on its thread pool. Only under the
 * Fusion style, whose groove and buttons look the same wherever the handle is; under any other
 * it repaints as a QScrollBar does.
 */
class HandleScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit HandleScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect handleRect() const;
    bool onlyHandleMoves() const;

    /** Where the last paint drew the handle; null before the first. */
    QRect m_paintedHandle;
};
