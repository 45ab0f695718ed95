#pragma once

#include "base/time/CalendarDate.h"

#include "base/json/JSONValue.h"

/** Whole days from start to end, both included; start is never after end when made here. */
class DayRange
{
public:
    /** Takes the two days in any order. */
    DayRange(CalendarDate start, CalendarDate end);

    CalendarDate start() const { return m_start; }
    CalendarDate end() const { return m_end; }
    /** Days in the range, both ends counted. */
    qint64 dayCount() const { return m_end.dayNumber() - m_start.dayNumber() + 1; }

    /** {"start": "2026-03-01", "end": "2026-03-15"} */
    JSONValue toJson() const;
    /** Keeps the two days as written, without ordering them; throws DecodingError. */
    static DayRange fromJson(const JSONValue &value);

    friend bool operator==(const DayRange &, const DayRange &) = default;

private:
    struct AsWritten
    {
    };
    DayRange(CalendarDate start, CalendarDate end, AsWritten)
        : m_start(start)
        , m_end(end)
    {
    }

    CalendarDate m_start;
    CalendarDate m_end;
};

inline size_t qHash(const DayRange &range, size_t seed = 0) noexcept
{
    return qHashMulti(seed, range.start(), range.end());
}
