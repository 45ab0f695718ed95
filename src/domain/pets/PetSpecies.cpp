/*
 * Gives the German label of a species, with an unrecognized text repeated in the label so the user
 * sees what it was.
 */
#include "domain/pets/PetSpecies.h"

using namespace Qt::StringLiterals;

QString PetSpecies::germanLabel() const
{
    const auto value = known();
    if (!value)
        return u"Unbekannter Wert ("_s + unrecognizedText() + u')';
    switch (*value) {
    case PetSpeciesValue::Dog:
        return u"Hund"_s;
    case PetSpeciesValue::Cat:
        return u"Katze"_s;
    case PetSpeciesValue::Unknown:
        return u"Unbekannt"_s;
    }
    return {};
}
