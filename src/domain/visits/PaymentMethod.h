#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>

enum class PaymentMethodValue { Cash, Card, Paypal };

template <>
struct EnumTexts<PaymentMethodValue>
{
    static constexpr std::pair<PaymentMethodValue, const char *> table[] = {
        {PaymentMethodValue::Cash, "cash"},
        {PaymentMethodValue::Card, "card"},
        {PaymentMethodValue::Paypal, "paypal"}};
};

/** How a visit was paid. Texts this version does not know are kept and written back unchanged. */
class PaymentMethod : public OpenEnum<PaymentMethod, PaymentMethodValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;
    /** "Nicht angegeben" when no method is known. */
    static QString germanLabel(const std::optional<PaymentMethod> &method);
    /** What a payment picker offers after "Nicht angegeben", in this order. */
    static QList<PaymentMethod> selectableCases()
    {
        return {PaymentMethodValue::Cash, PaymentMethodValue::Card, PaymentMethodValue::Paypal};
    }
};
