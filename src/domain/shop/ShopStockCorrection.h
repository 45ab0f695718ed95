#pragma once

#include "domain/shop/StockMovementReason.h"

#include <optional>

/** The movement that brings a product's stock to a counted value. */
class ShopStockCorrection
{
public:
    ShopStockCorrection() = delete;

    struct Delta
    {
        StockMovementReason reason;
        /** counted minus current; negative for a correction downwards. */
        qint64 delta = 0;

        friend bool operator==(const Delta &, const Delta &) = default;
    };

    /** Difference magnitudes above this are not booked. */
    static constexpr qint64 maximumDelta = 100000;

    /**
     * Nothing when the stock already matches, when the difference overflows or when it is
     * larger than maximumDelta; exceedsLimit() tells the last two from the first.
     */
    static std::optional<Delta> delta(qint64 counted, qint64 current);
    /** The difference cannot be booked as one correction. */
    static bool exceedsLimit(qint64 counted, qint64 current);
};
