#pragma once

#include "domain/shop/ShopProductRecord.h"

/** A product with its stock on this device: the sum of its movements' deltas. */
struct ShopProductStock
{
    ShopProductRecord product;
    qint64 stock = 0;

    friend bool operator==(const ShopProductStock &, const ShopProductStock &) = default;
};
