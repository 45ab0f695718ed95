#pragma once

#include "domain/shop/ShopProductStock.h"

#include <QtCore/QList>

/** The stock table: active products, or only those that need attention. */
struct ShopStockFilter
{
    bool onlyHints = false;

    /** Below the minimum or below 0, as the shop figures' stock hints count them. */
    static bool needsAttention(const ShopProductStock &item);
    QList<ShopProductStock> apply(const QList<ShopProductStock> &items) const;

    friend bool operator==(const ShopStockFilter &, const ShopStockFilter &) = default;
};
