#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One pet of the in-memory snapshot that lists and figures work on. */
struct DatasetPet
{
    QUuid id;
    QUuid clientID;
    /** As stored, not trimmed. */
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    QDateTime createdAt;
    PetSex sex = PetSexValue::Unknown;

    /** The name as stored, "Ohne Namen" when it is absent or blank. */
    QString displayName() const;

    friend bool operator==(const DatasetPet &, const DatasetPet &) = default;
};
