#include "domain/shop/ShopStockCorrection.h"

std::optional<ShopStockCorrection::Delta> ShopStockCorrection::delta(qint64 counted,
                                                                     qint64 current)
{
    if (counted == current || exceedsLimit(counted, current))
        return std::nullopt;
    const qint64 difference = counted - current;
    return Delta{difference > 0 ? StockMovementReason(StockMovementReasonValue::CorrectionPlus)
                                : StockMovementReason(StockMovementReasonValue::CorrectionMinus),
                 difference};
}

bool ShopStockCorrection::exceedsLimit(qint64 counted, qint64 current)
{
    qint64 difference = 0;
    if (qSubOverflow(counted, current, &difference))
        return true;
    return difference > maximumDelta || difference < -maximumDelta;
}
