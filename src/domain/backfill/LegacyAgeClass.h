#pragma once

#include "base/text/EnumText.h"

/** How far an "Alter" cell can be read as an age. */
enum class LegacyAgeClass { Usable, Ambiguous, Invalid };

template <>
struct EnumTexts<LegacyAgeClass>
{
    static constexpr std::pair<LegacyAgeClass, const char *> table[] = {
        {LegacyAgeClass::Usable, "usable"},
        {LegacyAgeClass::Ambiguous, "ambiguous"},
        {LegacyAgeClass::Invalid, "invalid"},
    };
};
