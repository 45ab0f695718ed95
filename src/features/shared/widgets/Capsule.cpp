/*
 * Draws a rounded rectangle whose ends are half circles, restoring the painter's state afterwards.
 */
#include "features/shared/widgets/Capsule.h"

#include <QtGui/QPainter>

void Capsule::paint(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width is inset on each side: a rect 20 high leaves
    // 19.25, radius 9.625.
    const qreal half = outlineWidth / 2;
    const QRectF bounds = QRectF(rect).adjusted(half, half, -half, -half);
    const qreal radius = bounds.height() / 2;
    painter.setPen(QPen(outline, outlineWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);
    painter.restore();
}
