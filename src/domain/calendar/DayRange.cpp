/*
 * Builds day ranges and turns them into JSON and back. The public constructor orders its two days,
 * while decoding keeps them as stored.
 */
#include "domain/calendar/DayRange.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DayRange::DayRange(CalendarDate start, CalendarDate end)
    : m_start(std::min(start, end))
    , m_end(std::max(start, end))
{
}

JSONValue DayRange::toJson() const
{
    return JsonObjectWriter().setValue(u"start", m_start.toJson()).setValue(u"end", m_end.toJson()).toValue();
}

DayRange DayRange::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    const auto day = [&](QStringView key) { return CalendarDate::fromJson(object.requireValue(key)); };
    const CalendarDate start = day(u"start"_s);
    const CalendarDate end = day(u"end"_s);
    // The tag selects the constructor that does not sort, so a stored pair with start one day
    // after end stays reversed and has a dayCount of 0.
    return DayRange(start, end, AsWritten{});
}
