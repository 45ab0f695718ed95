#pragma once

#include "domain/shop/ShopProductRecord.h"

#include <optional>

/** A product with its stock on this device. */
struct ShopProductStock
{
    ShopProductRecord product;
    /** The sum of the product's movements; absent when that sum left the 64-bit range. */
    std::optional<qint64> stock = 0;

    const QUuid &id() const { return product.id; }

    friend bool operator==(const ShopProductStock &, const ShopProductStock &) = default;
};
