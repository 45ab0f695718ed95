#pragma once

#include "domain/legacy/LegacyValues.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QString>

#include <optional>

/** Notes a breed cell that names the other species ("Rasse: „Katze“" for a dog). */
class LegacySpeciesHints
{
public:
    LegacySpeciesHints() = delete;

    static std::optional<QString> contradiction(const PetSpecies &species, const LegacyValues &values);
};
