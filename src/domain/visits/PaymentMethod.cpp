#include "domain/visits/PaymentMethod.h"

using namespace Qt::StringLiterals;

QString PaymentMethod::germanLabel() const
{
    const auto value = known();
    if (!value)
        return u"Unbekannter Wert ("_s + unrecognizedText() + u')';
    switch (*value) {
    case PaymentMethodValue::Cash:
        return u"Bar"_s;
    case PaymentMethodValue::Card:
        return u"Karte (EC)"_s;
    case PaymentMethodValue::Paypal:
        return u"PayPal"_s;
    }
    return {};
}

QString PaymentMethod::germanLabel(const std::optional<PaymentMethod> &method)
{
    return method ? method->germanLabel() : u"Nicht angegeben"_s;
}
