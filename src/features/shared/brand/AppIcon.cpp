/*
 * Draws the application icon in code, one pixmap per size, with all measures derived from the side
 * length so that the proportions hold. Each call of icon() draws the whole set again.
 */
#include "features/shared/brand/AppIcon.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

QPixmap appIconTile(int side)
{
    QPixmap tile(side, side);
    // A new pixmap has undefined content, and the margin and corners are not painted over.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a side of 64 the inset is 4, the square 56, the radius 12.32 and the paw 37 (36.96
    // rounded), drawn at offset 13.
    const qreal inset = side / 16.0;
    const QRectF square = QRectF(tile.rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = square.width() * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::color(Brand::Color::Petrol, Brand::Appearance::Light));
    painter.drawRoundedRect(square, radius, radius);

    const int pawSide = qRound(square.width() * 0.66);
    const QPixmap paw =
        SymbolIcon::icon(u"pawprint", Brand::color(Brand::Color::Cream, Brand::Appearance::Light))
            .pixmap(QSize(pawSide, pawSide));
    painter.drawPixmap((side - pawSide) / 2, (side - pawSide) / 2, paw);
    return tile;
}

} // namespace

QIcon AppIcon::icon()
{
    // Drawn once per size the desktop asks for: title bars, task switchers, launchers.
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(appIconTile(side));
    return icon;
}
