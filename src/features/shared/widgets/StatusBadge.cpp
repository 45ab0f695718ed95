/*
 * Draws a one-line text, optionally after a symbol, in a capsule whose fill and outline are
 * translucent versions of the text's colour. The widget stores only text, symbol name and tone,
 * and works out its colours from the tone and the current palette at each paint. The static
 * sizeFor and paint give the same look without a widget, for text alone. Both shrink the body font
 * through textFont, so callers pass them the same unshrunk font.
 */
#include "features/shared/widgets/StatusBadge.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/widgets/Capsule.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 2;
constexpr int spacing = 4;

// Replaces the alpha instead of multiplying it, so a colour that was already translucent ends up
// at exactly this opacity.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

StatusBadge::StatusBadge(const QString &text, const QString &symbolName, StatusTone tone,
                         QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStatus(text, symbolName, tone);
}

void StatusBadge::setStatus(const QString &text, const QString &symbolName, StatusTone tone)
{
    m_text = text;
    m_symbolName = symbolName;
    m_tone = tone;
    setAccessibleName(text);
    // A new text or symbol can change sizeHint, which the fixed size policy makes the layout
    // follow.
    updateGeometry();
    update();
}

qreal StatusBadge::fillOpacity(StatusTone tone)
{
    return tone == StatusTone::Neutral ? 0.10 : 0.12;
}

QColor StatusBadge::fillColor() const
{
    return withOpacity(statusToneColor(m_tone, palette()), fillOpacity(m_tone));
}

QColor StatusBadge::outlineColor() const
{
    return withOpacity(statusToneColor(m_tone, palette()), outlineOpacity);
}

QSize StatusBadge::sizeFor(const QString &text, const QFont &body)
{
    const QFontMetrics metrics(textFont(body));
    return {metrics.horizontalAdvance(text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void StatusBadge::paint(QPainter &painter, const QRect &rect, const QString &text, StatusTone tone,
                        const QColor &color, const QFont &body)
{
    Capsule::paint(painter, rect, withOpacity(color, fillOpacity(tone)), withOpacity(color, outlineOpacity));
    painter.setPen(color);
    painter.setFont(textFont(body));
    painter.drawText(rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    int width = metrics.horizontalAdvance(m_text);
    if (!m_symbolName.isEmpty())
        width += symbolSide() + spacing;
    // The taller of text and symbol decides, so neither is cut.
    const int height = std::max(metrics.height(), m_symbolName.isEmpty() ? 0 : symbolSide());
    return {width + 2 * horizontalPadding, height + 2 * verticalPadding};
}

QSize StatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Capsule::paint(painter, rect(), fillColor(), outlineColor());

    const QColor tone = statusToneColor(m_tone, palette());
    int x = horizontalPadding;
    if (!m_symbolName.isEmpty()) {
        const int side = symbolSide();
        const QPixmap symbol =
            SymbolIcon::icon(m_symbolName, tone).pixmap(QSize(side, side), devicePixelRatioF());
        painter.drawPixmap(x, (height() - side) / 2, symbol);
        // The text starts after padding, symbol and spacing: with a side of 9 at 7 + 9 + 4 = 20.
        // sizeHint adds up the same amounts, so the two must change together.
        x += side + spacing;
    }
    painter.setPen(tone);
    painter.setFont(textFont());
    painter.drawText(QRect(x, 0, width() - x - horizontalPadding, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

QFont StatusBadge::textFont() const
{
    return textFont(font());
}

QFont StatusBadge::textFont(const QFont &body)
{
    QFont caption = body;
    // A 13 point body font gives a 10 point caption.
    caption.setPointSizeF(caption.pointSizeF() * 10.0 / 13.0);
    return caption;
}

QFont StatusBadge::symbolFont() const
{
    QFont symbol = font();
    // A fixed size: unlike the text, the symbol does not grow with the widget's font.
    symbol.setPointSizeF(9);
    symbol.setWeight(QFont::DemiBold);
    return symbol;
}

int StatusBadge::symbolSide() const
{
    return QFontMetrics(symbolFont()).ascent();
}

#include "moc_StatusBadge.cpp"
