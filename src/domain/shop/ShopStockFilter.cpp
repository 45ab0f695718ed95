#include "domain/shop/ShopStockFilter.h"

bool ShopStockFilter::hasHint(const ShopProductStock &item)
{
    if (!item.product.isActive)
        return false;
    return item.stock < 0 || (item.product.minimumStock && item.stock < *item.product.minimumStock);
}

QList<ShopProductStock> ShopStockFilter::apply(const QList<ShopProductStock> &products) const
{
    QList<ShopProductStock> kept;
    for (const ShopProductStock &item : products) {
        if (item.product.isActive && (!onlyHints || hasHint(item)))
            kept.append(item);
    }
    return kept;
}
