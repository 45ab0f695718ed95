#pragma once

#include "domain/shop/StockMovementReason.h"

#include <optional>

/** The movement a counted stock books against the current one. */
class ShopStockCorrection
{
public:
    ShopStockCorrection() = delete;

    /** Largest difference one correction books. */
    static constexpr qint64 maximumDelta = 100000;

    struct Delta
    {
        StockMovementReason reason;
        qint64 delta = 0;

        friend bool operator==(const Delta &, const Delta &) = default;
    };

    /** None when both are equal, or when the difference overflows or exceeds maximumDelta. */
    static std::optional<Delta> delta(qint64 counted, qint64 current);
};
