/*
 * Turns a payment method into its German label and quotes an unrecognized text instead of hiding
 * it.
 */
#include "domain/shop/ShopPaymentMethod.h"

using namespace Qt::StringLiterals;

QString ShopPaymentMethod::germanLabel() const
{
    if (!isRecognized())
        return u"Unbekannter Wert ("_s + unrecognizedText() + u')';
    // The check above must come first, because known() is dereferenced here.
    switch (*known()) {
    case ShopPaymentMethodValue::Cash:
        return u"Bar"_s;
    case ShopPaymentMethodValue::Card:
        return u"Karte"_s;
    case ShopPaymentMethodValue::Transfer:
        return u"Überweisung"_s;
    case ShopPaymentMethodValue::Other:
        return u"Sonstiges"_s;
    }
    return {};
}
