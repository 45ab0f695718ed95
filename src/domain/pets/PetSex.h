#pragma once

#include "base/text/EnumText.h"

enum class PetSexValue { Male, Female, Unknown };

template <>
struct EnumTexts<PetSexValue>
{
    static constexpr std::pair<PetSexValue, const char *> table[] = {
        {PetSexValue::Male, "male"},
        {PetSexValue::Female, "female"},
        {PetSexValue::Unknown, "unknown"}};
};

/** A pet's sex; Unknown is the user's explicit choice, not an unread text. Texts this version does not know are kept and written back unchanged. */
class PetSex : public OpenEnum<PetSex, PetSexValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;};
