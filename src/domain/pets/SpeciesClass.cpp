/*
 * Reduces a species to dog, cat or other and tests that class against a filter. The two steps are
 * separate, so a caller can classify once and then match against several filters.
 */
#include "domain/pets/SpeciesClass.h"

SpeciesClass speciesClass(const PetSpecies &species)
{
    if (species == PetSpeciesValue::Dog)
        return SpeciesClass::Dog;
    if (species == PetSpeciesValue::Cat)
        return SpeciesClass::Cat;
    return SpeciesClass::Other;
}

bool speciesClassMatches(SpeciesFilter filter, SpeciesClass species)
{
    switch (filter) {
    case SpeciesFilter::All:
        return true;
    case SpeciesFilter::Dog:
        return species == SpeciesClass::Dog;
    case SpeciesFilter::Cat:
        return species == SpeciesClass::Cat;
    case SpeciesFilter::Other:
        return species == SpeciesClass::Other;
    }
    return true;
}
