#pragma once

#include <QtWidgets/QWidget>

class QVBoxLayout;

/** A framed block of content: full width, 14 points of padding, rounded corners and a hairline. */
class BrandPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BrandPanel(QWidget *parent = nullptr);

    /** Where the content goes; it starts at the leading edge. */
    QVBoxLayout *contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};
