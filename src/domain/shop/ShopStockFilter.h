#pragma once

#include "domain/shop/ShopProductStock.h"

#include <QtCore/QList>

/** The stock table's filter: active products only, with the switch only those with a hint. */
struct ShopStockFilter
{
    bool onlyHints = false;

    /** An active product whose stock is below 0, or below its minimum stock when it has one. */
    static bool hasHint(const ShopProductStock &item);

    QList<ShopProductStock> apply(const QList<ShopProductStock> &products) const;

    friend bool operator==(const ShopStockFilter &, const ShopStockFilter &) = default;
};
