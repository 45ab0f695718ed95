#include "features/shared/widgets/ElidedLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
{
    m_full.replace(u'\n', u' ');
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(m_full);
    setAccessibleName(m_full);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + margins.left() + margins.right() + 2 * margin(),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    // Before its first layout the label has no width to cut to.
    const int width = contentsRect().width();
    // elidedText cuts a text that its own advance says fits by a fraction of a pixel.
    const bool fits = width <= 0 || fontMetrics().horizontalAdvance(m_full) <= width;
    setText(fits ? m_full : fontMetrics().elidedText(m_full, Qt::ElideRight, width));
}

#include "moc_ElidedLabel.cpp"
