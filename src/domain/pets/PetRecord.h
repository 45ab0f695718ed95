#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

struct PetRecord
{
    QUuid id;
    QUuid clientID;
    /** The owner's name, copied for display. */
    QString ownerDisplayName;
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    PetSex sex = PetSexValue::Unknown;
    std::optional<QString> note;
    int visitCount = 0;
    bool isDemoRecord = false;
    SyncMetadata sync;

    /** The name as shown, "Ohne Namen" when there is none. */
    QString displayName() const;

    friend bool operator==(const PetRecord &, const PetRecord &) = default;
};
