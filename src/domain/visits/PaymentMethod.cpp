/*
 * Gives the German label of a payment method, showing an unrecognised stored text in brackets
 * rather than hiding it. The static version handles absent methods first and passes the rest to
 * the member function.
 */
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
    // Older data stores "none" for a visit without a recorded method.
    if (!method || method->rawValue() == "none"_L1)
        return u"Nicht angegeben"_s;
    // Without the check above, "none" would have no enumerator and be labelled as an unknown
    // value.
    return method->germanLabel();
}
