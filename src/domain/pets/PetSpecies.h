#pragma once

#include "base/text/EnumText.h"

enum class PetSpeciesValue { Dog, Cat, Unknown };

template <>
struct EnumTexts<PetSpeciesValue>
{
    static constexpr std::pair<PetSpeciesValue, const char *> table[] = {
        {PetSpeciesValue::Dog, "dog"},
        {PetSpeciesValue::Cat, "cat"},
        {PetSpeciesValue::Unknown, "unknown"}};
};

/** A pet's species; Unknown is the user's explicit choice, not an unread text. Texts this version does not know are kept and written back unchanged. */
class PetSpecies : public OpenEnum<PetSpecies, PetSpeciesValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;};
