#pragma once

#include "base/text/EnumText.h"

enum class ShopSaleStatusValue { Completed, Voided };

template <>
struct EnumTexts<ShopSaleStatusValue>
{
    static constexpr std::pair<ShopSaleStatusValue, const char *> table[] = {
        {ShopSaleStatusValue::Completed, "completed"},
        {ShopSaleStatusValue::Voided, "voided"},
    };
};

/** A sale is completed or voided (storno); unknown texts are kept and written back. */
class ShopSaleStatus : public OpenEnum<ShopSaleStatus, ShopSaleStatusValue>
{
public:
    using OpenEnum::OpenEnum;
};
