#pragma once

#include "base/time/CalendarDate.h"
#include "domain/calendar/DayRange.h"
#include "domain/calendar/PeriodComparison.h"
#include "domain/calendar/PeriodPreset.h"

#include "base/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>

/**
 * The period the user picked for lists, statistics, the overview and the shop's sales. Resolves
 * against the salon's today, which the caller passes in; weeks start on Monday.
 */
struct PeriodSelection
{
    PeriodSelection(PeriodPreset preset = PeriodPreset::All, std::optional<CalendarDate> from = std::nullopt,
                    std::optional<CalendarDate> to = std::nullopt)
        : preset(preset)
        , from(from)
        , to(to)
    {
    }

    PeriodPreset preset;
    /** Bounds of a custom range; the other presets ignore them. */
    std::optional<CalendarDate> from;
    std::optional<CalendarDate> to;

    /** Everything: the shared default. */
    static PeriodSelection all() { return {}; }

    /** The days of the period; none for everything and for a custom range without bounds. */
    std::optional<DayRange> range(CalendarDate today) const;
    QString germanLabel(CalendarDate today) const;
    /** The span so far and the earlier span to compare with; none for everything. */
    std::optional<PeriodComparison> comparison(CalendarDate today) const;

    /** {"preset": "custom", "from": "2026-03-01", "to": "2026-03-15"}; absent bounds are left out. */
    JSONValue toJson() const;
    /** Throws DecodingError for an unknown preset or a bound that is not a valid day. */
    static PeriodSelection fromJson(const JSONValue &value);

    friend bool operator==(const PeriodSelection &, const PeriodSelection &) = default;
};

inline size_t qHash(const PeriodSelection &selection, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(selection.preset), selection.from.has_value(),
                      selection.from ? qHash(*selection.from) : 0, selection.to.has_value(),
                      selection.to ? qHash(*selection.to) : 0);
}
