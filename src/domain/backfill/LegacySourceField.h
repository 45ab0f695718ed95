#pragma once

#include "base/text/EnumText.h"
#include "domain/pets/facts/PetFactKind.h"

#include <array>

/** The legacy column a backfilled fact was read from; it decides the fact's kind. */
enum class LegacySourceField { Rasse, Notizen, Alter, Status };

template <>
struct EnumTexts<LegacySourceField>
{
    static constexpr std::pair<LegacySourceField, const char *> table[] = {
        {LegacySourceField::Rasse, "rasse"},
        {LegacySourceField::Notizen, "notizen"},
        {LegacySourceField::Alter, "alter"},
        {LegacySourceField::Status, "status"},
    };
};

inline constexpr std::array<LegacySourceField, 4> allLegacySourceFields = {
    LegacySourceField::Rasse, LegacySourceField::Notizen, LegacySourceField::Alter,
    LegacySourceField::Status};

/** "Rasse" and "Notizen" give weights, "Alter" ages, "Status" behaviour. */
PetFactKindValue legacyFactKind(LegacySourceField field);
