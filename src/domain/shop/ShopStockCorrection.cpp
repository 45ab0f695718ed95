/*
 * Books a counted stock as one signed correction, with a single limit check behind both functions.
 */
#include "domain/shop/ShopStockCorrection.h"

std::optional<ShopStockCorrection::Delta> ShopStockCorrection::delta(qint64 counted, qint64 current)
{
    qint64 difference = 0;
    // The subtraction fills difference before the range tests read it; a difference of exactly
    // 100000 still passes.
    if (counted == current || __builtin_sub_overflow(counted, current, &difference)
        || difference > maximumDelta || difference < -maximumDelta)
        return std::nullopt;
    if (difference > 0)
        return Delta{StockMovementReasonValue::CorrectionPlus, difference};
    return Delta{StockMovementReasonValue::CorrectionMinus, difference};
}

bool ShopStockCorrection::exceedsLimit(qint64 counted, qint64 current)
{
    return counted != current && !delta(counted, current);
}
