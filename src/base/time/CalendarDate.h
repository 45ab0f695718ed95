#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

class JSONValue;
class QCalendar;
class QDateTime;
class QTimeZone;

/**
 * A day of the Gregorian calendar without time of day or zone, years 1 to 9999.
 * Only the factories make one, and they refuse invalid days, so every value is a real day.
 */
class CalendarDate
{
public:
    static constexpr std::array<QStringView, 12> germanMonthNames{
        u"Januar", u"Februar", u"März",      u"April",   u"Mai",      u"Juni",
        u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};

    static std::optional<CalendarDate> fromYearMonthDay(qint64 year, qint64 month, qint64 day);
    /** Exactly "YYYY-MM-DD"; nothing trimmed, no sign, no time part. */
    static std::optional<CalendarDate> fromIsoString(QStringView text);
    /** The day of the instant in the given zone; no date unless the calendar is Gregorian. */
    static std::optional<CalendarDate> fromInstant(const QDateTime &instant, const QCalendar &calendar,
                                                   const QTimeZone &timeZone);
    /** Days after 1970-01-01 (negative counts go before it). */
    static std::optional<CalendarDate> fromDayNumber(qint64 dayNumber);
    /** Like fromYearMonthDay, but a day beyond the month's end becomes its last day. */
    static std::optional<CalendarDate> clamped(qint64 year, qint64 month, qint64 day);

    static bool isLeapYear(qint64 year);
    /** 0 for a month outside 1 to 12. */
    static qint64 daysInMonth(qint64 year, qint64 month);

    qint64 year() const { return m_year; }
    qint64 month() const { return m_month; }
    qint64 day() const { return m_day; }

    /** 2026-03-05 */
    QString isoString() const;
    /** 05.03.2026 */
    QString germanDisplay() const;
    qint64 dayNumber() const;
    CalendarDate lastOfMonth() const;

    /** One JSON string holding isoString. */
    JSONValue toJson() const;
    /** Throws DecodingError when the value is not a string holding a valid ISO day. */
    static CalendarDate fromJson(const JSONValue &value);

    friend bool operator==(const CalendarDate &, const CalendarDate &) = default;
    friend std::strong_ordering operator<=>(const CalendarDate &, const CalendarDate &) = default;

private:
    CalendarDate(qint64 year, qint64 month, qint64 day)
        : m_year(year)
        , m_month(month)
        , m_day(day)
    {
    }

    qint64 m_year;
    qint64 m_month;
    qint64 m_day;
};

inline size_t qHash(const CalendarDate &date, size_t seed = 0) noexcept
{
    return qHashMulti(seed, date.year(), date.month(), date.day());
}

template <>
struct std::hash<CalendarDate>
{
    size_t operator()(const CalendarDate &date) const noexcept { return qHash(date); }
};
