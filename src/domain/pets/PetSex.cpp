/*
 * Gives the German label of a sex; a text outside the known values is shown in parentheses after
 * "Unbekannter Wert".
 */
#include "domain/pets/PetSex.h"

using namespace Qt::StringLiterals;

QString PetSex::germanLabel() const
{
    const auto value = known();
    if (!value)
        return u"Unbekannter Wert ("_s + unrecognizedText() + u')';
    switch (*value) {
    case PetSexValue::Male:
        return u"Männlich"_s;
    case PetSexValue::Female:
        return u"Weiblich"_s;
    case PetSexValue::Unknown:
        return u"Unbekannt"_s;
    }
    return {};
}
