/*
 * Pins down a calendar-day value that runs from 0001-01-01 to 9999-12-31, by feeding tables of
 * inputs to its factories and comparing the results. Factories such as fromYearMonthDay return an
 * optional, and the helpers below either unwrap it or turn it into text, so that a refused day can
 * sit in the same table as an accepted one. Day numbers are checked in both directions with
 * 1970-01-01 as zero. The JSON form is the ISO text itself, and reading it reports trouble by
 * throwing a DecodingError instead of returning an empty optional.
 */
#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/time/CalendarDate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Unwraps with value(), so an impossible date throws std::bad_optional_access and fails the
// running test. Use it only for days that must exist; refused days go through the factories
// directly.
CalendarDate day(qint64 year, qint64 month, qint64 dayOfMonth)
{
    return CalendarDate::fromYearMonthDay(year, month, dayOfMonth).value();
}

// Gives refused and accepted dates one printable type. "none" cannot be mistaken for a date,
// because ISO text starts with a digit.
QString isoOrNone(const std::optional<CalendarDate> &date)
{
    return date ? date->isoString() : u"none"_s;
}

TEST(CalendarDate, AcceptsOnlyRealDays)
{
    // The leap-year rows cover the whole Gregorian rule: 2024 divides by 4, 1900 by 100 but not by
    // 400, 2000 by 400. Years 0 and 10000 lie one step outside the accepted range, whose first and
    // last days are both in the table.
    const struct
    {
        qint64 year, month, day;
        bool valid;
    } rows[] = {
        {2024, 2, 29, true},  {2000, 2, 29, true},  {1900, 2, 29, false}, {2026, 2, 29, false},
        {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 13, 1, false}, {2026, 0, 10, false},
        {2026, 1, 0, false},  {0, 1, 1, false},     {1, 1, 1, true},      {9999, 12, 31, true},
        {10000, 1, 1, false}, {-1, 1, 1, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CalendarDate::fromYearMonthDay(row.year, row.month, row.day).has_value(), row.valid)
            << row.year << '-' << row.month << '-' << row.day;
}

TEST(CalendarDate, ReadsOnlyTheExactIsoShape)
{
    // The shape is exactly ten characters with ASCII digits. "+026" would pass a lenient number
    // parser as 26, and the full-width "２" is a digit in Unicode, so both rows fail if the digits
    // are not checked one by one. Accepted text comes back unchanged.
    const struct
    {
        QString text;
        QString expected;
    } rows[] = {
        {u"2024-02-29"_s, u"2024-02-29"_s}, {u"0987-01-02"_s, u"0987-01-02"_s},
        {u"2026-02-29"_s, u"none"_s},       {u"2026-04-31"_s, u"none"_s},
        {u"2026-13-01"_s, u"none"_s},       {u"2026-00-10"_s, u"none"_s},
        {u"0000-01-01"_s, u"none"_s},       {u"2026-3-05"_s, u"none"_s},
        {u"2026/03/05"_s, u"none"_s},       {u"2026-03-05T10:00"_s, u"none"_s},
        {u" 2026-03-05"_s, u"none"_s},      {u"2026-03-05 "_s, u"none"_s},
        {u"+026-03-05"_s, u"none"_s},       {u"2026-03-0x"_s, u"none"_s},
        {u"2026-0a-05"_s, u"none"_s},       {u"２026-03-05"_s, u"none"_s},
        {u""_s, u"none"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(isoOrNone(CalendarDate::fromIsoString(row.text)), row.expected) << row.text.toStdString();
}

TEST(CalendarDate, WritesIsoAndGermanText)
{
    // The year is padded to four digits, so 987 becomes 0987. Without the padding fromIsoString
    // could not read the text back.
    EXPECT_EQ(day(987, 1, 2).isoString(), u"0987-01-02"_s);
    EXPECT_EQ(day(987, 1, 2).germanDisplay(), u"02.01.0987"_s);
    EXPECT_EQ(day(2026, 3, 5).isoString(), u"2026-03-05"_s);
    EXPECT_EQ(day(2026, 3, 5).germanDisplay(), u"05.03.2026"_s);
    // The month names are indexed from zero, so March, month 3, is found at index 2.
    EXPECT_EQ(CalendarDate::germanMonthNames[2], u"März");
    EXPECT_EQ(CalendarDate::germanMonthNames[11], u"Dezember");
}

TEST(CalendarDate, CountsDaysFromTheEpochBothWays)
{
    // Days before 1970-01-01 are negative. The 1600 and 2000 rows for 1 March lie one full
    // Gregorian cycle of 146097 days apart: 11017 - 146097 = -135080. The leap day takes a number
    // of its own, 11016, just before 11017.
    const struct
    {
        CalendarDate date;
        qint64 dayNumber;
    } rows[] = {
        {day(1970, 1, 1), 0},          {day(1970, 1, 2), 1},         {day(1969, 12, 31), -1},
        {day(2000, 3, 1), 11017},      {day(2000, 2, 29), 11016},    {day(2026, 3, 5), 20517},
        {day(1, 1, 1), -719162},       {day(9999, 12, 31), 2932896}, {day(1600, 3, 1), -135080},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.date.dayNumber(), row.dayNumber) << row.date.isoString().toStdString();
        EXPECT_EQ(isoOrNone(CalendarDate::fromDayNumber(row.dayNumber)), row.date.isoString());
    }
    // One step beyond each end, -719163 and 2932897, is already refused.
    EXPECT_FALSE(CalendarDate::fromDayNumber(day(1, 1, 1).dayNumber() - 1));
    EXPECT_FALSE(CalendarDate::fromDayNumber(day(9999, 12, 31).dayNumber() + 1));
    // The extreme values must be turned away before any arithmetic on them, since signed overflow
    // is undefined in C++.
    EXPECT_FALSE(CalendarDate::fromDayNumber(std::numeric_limits<qint64>::min()));
    EXPECT_FALSE(CalendarDate::fromDayNumber(std::numeric_limits<qint64>::max()));
}

TEST(CalendarDate, ClampsOnlyTheDayToTheMonthsEnd)
{
    // Only a day that is too large is pulled back: 31 February becomes the 29th in 2024 and the
    // 28th in 2026.
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(2024, 2, 31)), u"2024-02-29"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(2026, 2, 31)), u"2026-02-28"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(2026, 3, 15)), u"2026-03-15"_s);
    // Day 0 is not raised to 1, and month 13 does not roll over into the next year.
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(2026, 2, 0)), u"none"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(2026, 13, 1)), u"none"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::clamped(10000, 1, 1)), u"none"_s);
    EXPECT_EQ(day(2024, 2, 10).lastOfMonth(), day(2024, 2, 29));
}

TEST(CalendarDate, OrdersByYearThenMonthThenDay)
{
    // Here the smaller date has the larger month and day, so comparing either of them before the
    // year would fail.
    EXPECT_LT(day(2025, 12, 31), day(2026, 1, 1));
    EXPECT_LT(day(2026, 1, 31), day(2026, 2, 1));
    EXPECT_GT(day(2026, 2, 2), day(2026, 2, 1));
    // Equal days are neither less nor greater, as sorting and ordered containers require.
    EXPECT_FALSE(day(2026, 2, 1) < day(2026, 2, 1));
    EXPECT_FALSE(day(2026, 2, 1) > day(2026, 2, 1));
    EXPECT_LE(day(2026, 2, 1), day(2026, 2, 1));
    EXPECT_EQ(qHash(day(2026, 2, 1)), qHash(day(2026, 2, 1)));
}

TEST(CalendarDate, TakesTheDayOfAnInstantInTheGivenZone)
{
    // 23:30 UTC is already 08:30 on the next day in Tokyo, nine hours ahead, so the same instant
    // yields the 5th or the 6th depending on the zone.
    const QDateTime instant(QDate(2026, 3, 5), QTime(23, 30), QTimeZone::utc());
    const QCalendar gregorian(QCalendar::System::Gregorian);
    EXPECT_EQ(isoOrNone(CalendarDate::fromInstant(instant, gregorian, QTimeZone::utc())), u"2026-03-05"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::fromInstant(instant, gregorian, QTimeZone("Asia/Tokyo"))), u"2026-03-06"_s);
    // A calendar other than the Gregorian one is refused, not converted.
    EXPECT_EQ(isoOrNone(CalendarDate::fromInstant(instant, QCalendar(QCalendar::System::Julian), QTimeZone::utc())),
              u"none"_s);
    EXPECT_EQ(isoOrNone(CalendarDate::fromInstant(QDateTime(), gregorian, QTimeZone::utc())), u"none"_s);
}

TEST(CalendarDate, IsOneJsonString)
{
    EXPECT_EQ(day(2026, 3, 5).toJson(), JSONValue::fromString(u"2026-03-05"_s));
    EXPECT_EQ(CalendarDate::fromJson(JSONValue::fromString(u"2024-02-29"_s)), day(2024, 2, 29));
    // EXPECT_THROW would check only the exception type; the explicit catch also allows the kind
    // and the text to be compared.
    try {
        CalendarDate::fromJson(JSONValue::fromString(u"2026-02-30"_s));
        FAIL() << "an invalid day was read";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::DataCorrupted);
        EXPECT_EQ(error.description(), u"Expected a valid YYYY-MM-DD date"_s);
    }
    // A number is refused even when its digits spell a date, and so are an object and JSON null.
    EXPECT_THROW(CalendarDate::fromJson(JSONValue::fromInt(20260305)), DecodingError);
    EXPECT_THROW(CalendarDate::fromJson(JsonReader::parse(R"({"year":2026})")), DecodingError);
    EXPECT_THROW(CalendarDate::fromJson(JSONValue()), DecodingError);
}

} // namespace
