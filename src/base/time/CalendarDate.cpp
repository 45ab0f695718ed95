/*
 * Checks, converts and formats Gregorian days. ISO text, instants, day numbers and clamped input
 * all end in fromYearMonthDay, which holds the range checks. dayNumber and fromDayNumber are
 * inverses that count years from 1 March, so the leap day comes last, in eras of 400 years or
 * 146097 days. JSON goes through the ISO text and reports failure by exception instead of an empty
 * optional.
 */
#include "base/time/CalendarDate.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 minYear = 1;
constexpr qint64 maxYear = 9999;

// Floor division; C++ division truncates toward zero.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Steps down only for an inexact quotient of mixed signs: -1 / 400 truncates to 0 and becomes
    // -1, while -400 / 400 stays -1.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

/** Only for the fields of a day, which are never negative; cheaper than QString::arg. */
QString zeroPadded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

bool CalendarDate::isLeapYear(qint64 year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

qint64 CalendarDate::daysInMonth(qint64 year, qint64 month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

std::optional<CalendarDate> CalendarDate::fromYearMonthDay(qint64 year, qint64 month, qint64 day)
{
    if (year < minYear || year > maxYear || month < 1 || month > 12)
        return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return CalendarDate(year, month, day);
}

std::optional<CalendarDate> CalendarDate::clamped(qint64 year, qint64 month, qint64 day)
{
    // Only a day that is too large is corrected, so 31 February 2026 becomes the 28th; day 0 or a
    // bad month or year still gives no date.
    if (year < minYear || year > maxYear || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    return fromYearMonthDay(year, month, std::min(day, daysInMonth(year, month)));
}

std::optional<CalendarDate> CalendarDate::fromIsoString(QStringView text)
{
    // Only ASCII is accepted, so counting UTF-16 units equals counting UTF-8 bytes here.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype count) -> std::optional<qint64> {
        qint64 value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    return fromYearMonthDay(*year, *month, *day);
}

std::optional<CalendarDate> CalendarDate::fromInstant(const QDateTime &instant, const QCalendar &calendar,
                                                      const QTimeZone &timeZone)
{
    if (!calendar.isGregorian() || !instant.isValid() || !timeZone.isValid())
        return std::nullopt;
    // The zone is applied before the date is read: 23:30 UTC on 31 December is already 1 January
    // one hour further east.
    const QDate local = instant.toTimeZone(timeZone).date();
    if (!local.isValid())
        return std::nullopt;
    return fromYearMonthDay(local.year(), local.month(), local.day());
}

qint64 CalendarDate::dayNumber() const
{
    // January and February count as months 10 and 11 of the year before.
    const qint64 y = m_month <= 2 ? m_year - 1 : m_year;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 mp = m_month > 2 ? m_month - 3 : m_month + 9;
    // The fraction gives the days before month mp, counted from March: 0 for March, 31 for April,
    // 61 for May.
    const qint64 doy = (153 * mp + 2) / 5 + m_day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Makes 1970-01-01 day 0: its era 4 contributes 584388 and its doe is 135080, together 719468.
    return era * 146097 + doe - 719468;
}

std::optional<CalendarDate> CalendarDate::fromDayNumber(qint64 dayNumber)
{
    // Far outside the years 1 to 9999; also keeps the arithmetic below from overflowing.
    constexpr qint64 limit = 4'000'000;
    if (dayNumber < -limit || dayNumber > limit)
        return std::nullopt;
    const qint64 z = dayNumber + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year of the era. The last term
    // matters on the era's final day: 146096 - 100 + 4 - 1 = 145999 yields year 399, where 146000
    // would yield 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Reverses the month formula of dayNumber: doy 31 gives 157 / 153 = 1, which is April, and day
    // 31 - 31 + 1 = 1.
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 day = doy - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // The limit above is wider than the supported years, so the range check here still refuses
    // results outside them.
    return fromYearMonthDay(year, month, day);
}

QString CalendarDate::isoString() const
{
    return zeroPadded(m_year, 4) + u'-' + zeroPadded(m_month, 2) + u'-' + zeroPadded(m_day, 2);
}

QString CalendarDate::germanDisplay() const
{
    return zeroPadded(m_day, 2) + u'.' + zeroPadded(m_month, 2) + u'.' + zeroPadded(m_year, 4);
}

CalendarDate CalendarDate::lastOfMonth() const
{
    return CalendarDate(m_year, m_month, daysInMonth(m_year, m_month));
}

JSONValue CalendarDate::toJson() const
{
    return JSONValue::fromString(isoString());
}

CalendarDate CalendarDate::fromJson(const JSONValue &value)
{
    if (const auto date = fromIsoString(DecodingError::requireString(value)))
        return *date;
    throw DecodingError::dataCorrupted(u"Expected a valid YYYY-MM-DD date"_s);
}
