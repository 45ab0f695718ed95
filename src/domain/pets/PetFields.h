#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct PetDraft;

/** The cleaned pet values the repository stores. */
struct PetFields
{
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    PetSex sex = PetSexValue::Unknown;
    std::optional<QString> note;

    static PetFields fromDraft(const PetDraft &draft);

    /** The stored fields a create reports as changed. */
    static const QStringList &allFieldNames();

    friend bool operator==(const PetFields &, const PetFields &) = default;
};
