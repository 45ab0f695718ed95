/*
 * Derives the species from the collection title; a missing title or different letter case gives
 * unknown.
 */
#include "domain/backfill/LegacySourceRow.h"

using namespace Qt::StringLiterals;

PetSpecies LegacySourceRow::collectionSpecies() const
{
    if (collection == u"Katzen"_s)
        return PetSpeciesValue::Cat;
    if (collection == u"Hunde"_s)
        return PetSpeciesValue::Dog;
    return PetSpeciesValue::Unknown;
}
