/*
 * Turns a product's active flag, stock and minimum stock into a short list of badges, without
 * keeping any state.
 */
#include "features/shop/stock/ShopStockBadges.h"

#include "domain/shop/ShopProductStock.h"

using namespace Qt::StringLiterals;

QList<ShopStockBadges::Badge> ShopStockBadges::badges(const ShopProductStock &item,
                                                      bool showActive)
{
    QList<Badge> badges;
    const ShopProductRecord &product = item.product;
    // An inactive product returns here, so its stock is not judged at all.
    if (!product.isActive) {
        badges.append({u"Inaktiv"_s, u"pause.circle"_s, StatusTone::Neutral});
        return badges;
    }
    // Below 0 wins over below minimum: -2 with a minimum of 5 gives one badge. A stock equal to
    // the minimum gives none.
    if (item.stock && *item.stock < 0)
        badges.append({u"Bestand unter 0"_s, u"exclamationmark.triangle.fill"_s, StatusTone::Problem});
    else if (item.stock && product.minimumStock && *item.stock < *product.minimumStock)
        badges.append({u"Unter Mindestbestand"_s, u"arrow.down.circle.fill"_s, StatusTone::Attention});
    if (showActive)
        badges.append({u"Aktiv"_s, QString(), StatusTone::Ok});
    return badges;
}
