/*
 * Keeps two days as a range and converts it to and from JSON. The constructor from two days sorts
 * them, while fromJson passes them on as read, with the AsWritten tag.
 */
#include "domain/DayRange.h"

#include "domain/DecodingError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DayRange::DayRange(CalendarDate start, CalendarDate end)
    : m_start(std::min(start, end))
    , m_end(std::max(start, end))
{
}

QJsonObject DayRange::toJson() const
{
    return {{u"start"_s, m_start.toJson()}, {u"end"_s, m_end.toJson()}};
}

DayRange DayRange::fromJson(const QJsonValue &value)
{
    const QJsonObject object = DecodingError::requireObject(value);
    const auto day = [&](const QString &key) {
        // Checked first, so that an absent day is reported under its key.
        if (!object.contains(key))
            throw DecodingError::keyNotFound(key);
        return CalendarDate::fromJson(object.value(key));
    };
    const CalendarDate start = day(u"start"_s);
    const CalendarDate end = day(u"end"_s);
    return DayRange(start, end, AsWritten{});
}
