/*
 * Strokes a rounded outline just inside a given rectangle and hands the painter back with its
 * state unchanged.
 */
#include "features/shared/widgets/FocusMark.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>

void FocusMark::paint(QPainter &painter, const QRect &rect, const QPalette &palette, bool selected)
{
    constexpr int width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight),
                        width));
    // The pen straddles its path, so an inset of 2 keeps the stroke 1 to 3 pixels inside `rect`.
    painter.drawRoundedRect(QRectF(rect).adjusted(width / 2.0 + 1, width / 2.0 + 1, -width / 2.0 - 1, -width / 2.0 - 1),
                            6, 6);
    painter.restore();
}
