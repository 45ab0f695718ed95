/*
 * Draws a checkable symbol button of fixed size entirely by hand. The checked state picks edge
 * width, outline, fill and glyph colour anew on each paint, so nothing but the symbol name is
 * stored.
 */
#include "features/organisation/tags/TagIconButton.h"

#include "domain/tags/TagIcon.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/widgets/Accessibility.h"

#include <QtGui/QPainter>

namespace {

constexpr int tagIconButtonWidth = 36;
constexpr int tagIconButtonHeight = 32;
constexpr qreal tagIconButtonRadius = 7;
constexpr int tagIconButtonGlyph = 18;

} // namespace

TagIconButton::TagIconButton(const QString &symbolName, QWidget *parent)
    : QAbstractButton(parent), m_symbolName(symbolName)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Only the Tab key gives focus; a mouse click does not, so clicking leaves no dotted ring
    // behind.
    setFocusPolicy(Qt::TabFocus);
    const QString label = TagIcon::label(symbolName);
    Accessibility::setToolTip(*this, label);
    setAccessibleName(label);
}

QSize TagIconButton::sizeHint() const
{
    return {tagIconButtonWidth, tagIconButtonHeight};
}

void TagIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const qreal edge = chosen ? 2 : 1;
    // A pen is centred on its path, so the shape moves in by half the edge to keep the stroke
    // inside the widget: with edge 2 a 36 by 32 button gets a 34 by 30 shape starting at 1, 1.
    const QRectF shape = QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    QColor outline = chosen ? Brand::petrol() : SystemColor::secondary(palette());
    if (!chosen)
        outline.setAlphaF(0.35f);
    painter.setPen(QPen(outline, edge));
    painter.setBrush(chosen ? QBrush(Brand::mint()) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(shape, tagIconButtonRadius, tagIconButtonRadius);

    const QColor glyphColor = chosen ? Brand::petrol() : palette().color(QPalette::WindowText);
    // Centres the glyph: (36 - 18) / 2 = 9 from the left and (32 - 18) / 2 = 7 from the top.
    const QRect glyph((width() - tagIconButtonGlyph) / 2, (height() - tagIconButtonGlyph) / 2,
                      tagIconButtonGlyph, tagIconButtonGlyph);
    painter.drawPixmap(glyph, SymbolIcon::icon(m_symbolName, glyphColor)
                                  .pixmap(glyph.size(), devicePixelRatioF()));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 5, 5);
    }
}

#include "moc_TagIconButton.cpp"
