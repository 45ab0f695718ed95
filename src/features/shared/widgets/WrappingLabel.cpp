/*
 * Answers heightForWidth from a small ring of earlier results, which is emptied when the text
 * changes or an event reports a new font, style or contents rectangle.
 */
#include "features/shared/widgets/WrappingLabel.h"

#include <QtCore/QEvent>

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    // setText is not virtual, so a new text is noticed here by comparison.
    if (text() != m_measuredText) {
        m_measured.fill({});
        m_measuredText = text();
    }
    for (const Measured &measured : m_measured) {
        if (measured.width == width)
            return measured.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_measured[m_nextMeasured] = {width, height};
    // Index 3 is followed by 0, so a fifth width replaces the oldest entry.
    m_nextMeasured = (m_nextMeasured + 1) % m_measured.size();
    return height;
}

bool WrappingLabel::event(QEvent *event)
{
    // What else the height depends on.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        m_measured.fill({});
    return QLabel::event(event);
}

#include "moc_WrappingLabel.cpp"
