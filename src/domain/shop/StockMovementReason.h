/*
 * Pairs each stock movement reason with its text and wraps the values in an open enum, which can
 * also hold a text outside the table.
 */
#pragma once

#include "base/text/EnumText.h"

enum class StockMovementReasonValue {
    OpeningBalance,
    Restock,
    Sale,
    SaleVoid,
    CorrectionPlus,
    CorrectionMinus,
};

template <>
struct EnumTexts<StockMovementReasonValue>
{
    /* The pairs are listed by hand, so a new enumerator needs its own row here; a changed text no
       longer matches the ones already written. */
    static constexpr std::pair<StockMovementReasonValue, const char *> table[] = {
        {StockMovementReasonValue::OpeningBalance, "openingBalance"},
        {StockMovementReasonValue::Restock, "restock"},
        {StockMovementReasonValue::Sale, "sale"},
        {StockMovementReasonValue::SaleVoid, "saleVoid"},
        {StockMovementReasonValue::CorrectionPlus, "correctionPlus"},
        {StockMovementReasonValue::CorrectionMinus, "correctionMinus"},
    };
};

/** Why a product's stock changed; unknown texts are kept and written back. */
class StockMovementReason : public OpenEnum<StockMovementReason, StockMovementReasonValue>
{
public:
    using OpenEnum::OpenEnum;
};
