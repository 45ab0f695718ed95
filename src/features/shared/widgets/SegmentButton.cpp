#include "features/shared/widgets/SegmentButton.h"

#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStylePainter>

SegmentButton::SegmentButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
}

QColor SegmentButton::selectedFill(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor SegmentButton::selectedText(const QPalette &palette)
{
    return palette.color(QPalette::HighlightedText);
}

void SegmentButton::paintEvent(QPaintEvent *event)
{
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selectedFill(option.palette));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The label sits where an unchosen segment has it, in the colour for text on the fill.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    option.palette.setColor(QPalette::ButtonText, selectedText(option.palette));
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
    // The style's focus frame is drawn in the highlight and would vanish into the fill.
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(selectedText(option.palette));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
}

#include "moc_SegmentButton.cpp"
