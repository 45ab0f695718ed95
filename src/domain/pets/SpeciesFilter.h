#pragma once

#include "base/text/EnumText.h"

#include <array>

/** The species choice of the list and statistics filters. Closed: another text is no filter. */
enum class SpeciesFilter { All, Dog, Cat, Other };

template <>
struct EnumTexts<SpeciesFilter>
{
    static constexpr std::pair<SpeciesFilter, const char *> table[] = {
        {SpeciesFilter::All, "all"},
        {SpeciesFilter::Dog, "dog"},
        {SpeciesFilter::Cat, "cat"},
        {SpeciesFilter::Other, "other"},
    };
};

inline constexpr std::array<SpeciesFilter, 4> allSpeciesFilters = {
    SpeciesFilter::All, SpeciesFilter::Dog, SpeciesFilter::Cat, SpeciesFilter::Other};
