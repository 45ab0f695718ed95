#include "domain/shop/ShopStockFilter.h"

bool ShopStockFilter::needsAttention(const ShopProductStock &item)
{
    if (!item.product.isActive || !item.stock)
        return false;
    return *item.stock < 0 || (item.product.minimumStock && *item.stock < *item.product.minimumStock);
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
