/*
 * Describes a pet in the plan, with species and sex unknown until set.
 */
#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

struct PlannedPet
{
    QUuid id;
    QUuid clientID;
    /* While false, ImportPlan::hasChanges counts the pet as new, so the plan has changes. */
    bool isExisting = false;
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    PetSex sex = PetSexValue::Unknown;
    QStringList breedVariants;
    QStringList sourcePageIDs;

    friend bool operator==(const PlannedPet &, const PlannedPet &) = default;
};
