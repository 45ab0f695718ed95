#pragma once

#include "base/text/EnumText.h"

#include <array>

/** How a weight was given. Closed: an unknown text gives no qualifier. */
enum class WeightQualifier { Exact, Approx, Range };

template <>
struct EnumTexts<WeightQualifier>
{
    static constexpr std::pair<WeightQualifier, const char *> table[] = {
        {WeightQualifier::Exact, "exact"},
        {WeightQualifier::Approx, "approx"},
        {WeightQualifier::Range, "range"},
    };
};

inline constexpr std::array<WeightQualifier, 3> allWeightQualifiers = {
    WeightQualifier::Exact, WeightQualifier::Approx, WeightQualifier::Range};
