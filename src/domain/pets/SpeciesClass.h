#pragma once

#include "domain/pets/PetSpecies.h"
#include "domain/pets/SpeciesFilter.h"

#include <QtCore/QtGlobal>

/** The three species the filters and figures tell apart; unknown and unread texts are other. */
enum class SpeciesClass : quint8 { Dog, Cat, Other };
inline constexpr int speciesClassCount = 3;

SpeciesClass speciesClass(const PetSpecies &species);
bool speciesClassMatches(SpeciesFilter filter, SpeciesClass species);
