#include "domain/shop/ShopStockCorrection.h"

std::optional<ShopStockCorrection::Delta> ShopStockCorrection::delta(qint64 counted,
                                                                     qint64 current)
{
    qint64 difference = 0;
    if (counted == current || qSubOverflow(counted, current, &difference))
        return std::nullopt;
    if (difference > maximumDelta || difference < -maximumDelta)
        return std::nullopt;
    return Delta{difference > 0 ? StockMovementReason(StockMovementReasonValue::CorrectionPlus)
                                : StockMovementReason(StockMovementReasonValue::CorrectionMinus),
                 difference};
}
