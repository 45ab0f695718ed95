/*
 * Picks the stock table's rows by active state and, on request, by stock hint.
 */
#include "domain/shop/ShopStockFilter.h"

bool ShopStockFilter::needsAttention(const ShopProductStock &item)
{
    // An item without a known stock gives no hint, even when it has a minimum.
    if (!item.stock)
        return false;
    return (item.product.minimumStock && *item.stock < *item.product.minimumStock) || *item.stock < 0;
}

QList<ShopProductStock> ShopStockFilter::apply(const QList<ShopProductStock> &items) const
{
    QList<ShopProductStock> kept;
    for (const ShopProductStock &item : items) {
        if (item.product.isActive && (!onlyHints || needsAttention(item)))
            kept.append(item);
    }
    return kept;
}
