/*
 * Gives a contact kind its German label, showing the stored text itself when the kind is not a
 * known one.
 */
#include "domain/clients/ContactKind.h"

using namespace Qt::StringLiterals;

QString ContactKind::germanLabel() const
{
    const auto value = known();
    if (!value)
        return u"Unbekannte Art ("_s + unrecognizedText() + u')';
    switch (*value) {
    case ContactKindValue::Phone:
        return u"Telefon"_s;
    case ContactKindValue::Email:
        return u"E-Mail"_s;
    case ContactKindValue::Other:
        return u"Sonstiges"_s;
    }
    // Not reached for the three kinds, which all return above.
    return {};
}
