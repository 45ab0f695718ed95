#pragma once

#include "base/time/CalendarDate.h"
#include "domain/backfill/LegacyMatch.h"

#include <optional>

/** A row's match with the day its facts are dated on. */
struct LegacyRowMatch
{
    LegacyMatch match;
    std::optional<CalendarDate> observedOn;

    friend bool operator==(const LegacyRowMatch &, const LegacyRowMatch &) = default;
};
