#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

struct PetRecord;

/** What the pet form edits; empty texts mean nothing entered. */
struct PetDraft
{
    /** Absent in a new pet until an owner is chosen. */
    std::optional<QUuid> ownerID;
    QString name;
    PetSpecies species = PetSpeciesValue::Unknown;
    QString breed;
    PetSex sex = PetSexValue::Unknown;
    QString note;

    static PetDraft fromRecord(const PetRecord &record);

    friend bool operator==(const PetDraft &, const PetDraft &) = default;
};
