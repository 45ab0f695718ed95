#pragma once

#include "base/text/EnumText.h"

#include <array>

enum class ShopPaymentMethodValue { Cash, Card, Transfer, Other };

template <>
struct EnumTexts<ShopPaymentMethodValue>
{
    static constexpr std::pair<ShopPaymentMethodValue, const char *> table[] = {
        {ShopPaymentMethodValue::Cash, "cash"},
        {ShopPaymentMethodValue::Card, "card"},
        {ShopPaymentMethodValue::Transfer, "transfer"},
        {ShopPaymentMethodValue::Other, "other"},
    };
};

/** How a shop sale was paid; separate from a visit's payment method. Unknown texts are kept. */
class ShopPaymentMethod : public OpenEnum<ShopPaymentMethod, ShopPaymentMethodValue>
{
public:
    using OpenEnum::OpenEnum;

    /** The four known methods in the order the sale form offers them. */
    static constexpr std::array<ShopPaymentMethodValue, 4> choices = {
        ShopPaymentMethodValue::Cash, ShopPaymentMethodValue::Card,
        ShopPaymentMethodValue::Transfer, ShopPaymentMethodValue::Other};

    QString germanLabel() const;
};
