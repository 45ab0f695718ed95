#pragma once

#include "base/json/JSONValue.h"
#include "domain/calendar/PeriodSelection.h"
#include "domain/pets/SpeciesFilter.h"

/** The filter of the statistics page; kept with the per-store list state. */
struct StatisticsFilter
{
    PeriodSelection period;
    SpeciesFilter species = SpeciesFilter::All;

    /** What a store starts with: this month, every species. */
    static StatisticsFilter initial();

    /** {"period": {...}, "species": "all"}. */
    JSONValue toJson() const;
    /** Throws DecodingError when a key is missing or a value does not read. */
    static StatisticsFilter fromJson(const JSONValue &value);

    friend bool operator==(const StatisticsFilter &, const StatisticsFilter &) = default;
};

inline size_t qHash(const StatisticsFilter &filter, size_t seed = 0) noexcept
{
    return qHashMulti(seed, filter.period, static_cast<int>(filter.species));
}
