#pragma once

#include "domain/pets/PetSpecies.h"

#include <QtCore/QUuid>

/** A species correction of an existing pet. */
struct PlannedSpeciesUpdate
{
    QUuid petID;
    PetSpecies previous = PetSpeciesValue::Unknown;
    PetSpecies species = PetSpeciesValue::Unknown;

    friend bool operator==(const PlannedSpeciesUpdate &, const PlannedSpeciesUpdate &) = default;
};
