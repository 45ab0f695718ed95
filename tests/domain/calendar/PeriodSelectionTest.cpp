/*
 * Checks how a chosen period turns into concrete days, a German label, a comparison with an
 * earlier span and JSON, and how a day range treats its two days. The table tests hand in today as
 * a fixed date, so no result depends on the clock. Selections come from a preset or from custom(),
 * and describe() turns ranges into text so that a failed row shows readable dates. The JSON tests
 * go through json() and compare parsed values rather than strings.
 */
#include "base/error/DecodingError.h"
#include "domain/calendar/PeriodSelection.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "base/json/JsonReader.h"

using namespace Qt::StringLiterals;

namespace {

// The factory's result is unwrapped without a look at whether it holds a date, so callers must
// name days that exist in the calendar.
CalendarDate day(qint64 year, qint64 month, qint64 dayOfMonth)
{
    return CalendarDate::fromYearMonthDay(year, month, dayOfMonth).value();
}

// A missing range reads as "none", so a table can expect it in the same column as real days.
QString describe(const std::optional<DayRange> &range)
{
    return range ? range->start().isoString() + u".."_s + range->end().isoString() : u"none"_s;
}

// Passes the bounds on as given, reversed or missing, so that sorting them out is left to the
// selection under test.
PeriodSelection custom(std::optional<CalendarDate> from, std::optional<CalendarDate> to)
{
    return {PeriodPreset::Custom, from, to};
}

TEST(PeriodSelection, ResolvesToDayRangesWithMondayWeeks)
{
    // Week rows cover both edges: Sunday 8 March 2026 goes back six days to 2 March, while Monday
    // 2 March starts its own week. 31 December 9999 is a Friday whose Sunday would be 2 January
    // 10000, so that range stops at today instead.
    const struct
    {
        // For a custom choice, reversed bounds are put in order, one bound alone serves as both
        // ends, and no bounds at all mean no range.
        PeriodSelection selection;
        CalendarDate today;
        QString range;
    } rows[] = {
        {PeriodSelection::all(), day(2026, 3, 5), u"none"_s},
        {{PeriodPreset::Today}, day(2026, 3, 5), u"2026-03-05..2026-03-05"_s},
        {{PeriodPreset::Week}, day(2026, 3, 8), u"2026-03-02..2026-03-08"_s},   // Sunday
        {{PeriodPreset::Week}, day(2026, 3, 2), u"2026-03-02..2026-03-08"_s},   // Monday
        {{PeriodPreset::Week}, day(2026, 1, 1), u"2025-12-29..2026-01-04"_s},   // Thursday
        {{PeriodPreset::Week}, day(1969, 12, 31), u"1969-12-29..1970-01-04"_s}, // before day 0
        {{PeriodPreset::Week}, day(1, 1, 3), u"0001-01-01..0001-01-07"_s},
        {{PeriodPreset::Week}, day(9999, 12, 31), u"9999-12-27..9999-12-31"_s}, // end beyond 9999 is today
        {{PeriodPreset::Month}, day(2024, 2, 10), u"2024-02-01..2024-02-29"_s},
        {{PeriodPreset::Month}, day(2026, 12, 31), u"2026-12-01..2026-12-31"_s},
        {{PeriodPreset::Year}, day(2024, 2, 10), u"2024-01-01..2024-12-31"_s},
        {custom(day(2026, 3, 15), day(2026, 3, 1)), day(2026, 1, 1), u"2026-03-01..2026-03-15"_s},
        {custom(day(2026, 3, 1), day(2026, 3, 15)), day(2026, 1, 1), u"2026-03-01..2026-03-15"_s},
        {custom(std::nullopt, day(2026, 3, 5)), day(2026, 1, 1), u"2026-03-05..2026-03-05"_s},
        {custom(day(2026, 3, 5), std::nullopt), day(2026, 1, 1), u"2026-03-05..2026-03-05"_s},
        {custom(std::nullopt, std::nullopt), day(2026, 1, 1), u"none"_s},
        // Bounds count only for a custom range.
        {{PeriodPreset::Today, day(2020, 1, 1), day(2020, 2, 1)}, day(2026, 3, 5), u"2026-03-05..2026-03-05"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(describe(row.selection.range(row.today)), row.range)
            << enumRawValue(row.selection.preset).toStdString() << " on " << row.today.isoString().toStdString();
}

TEST(PeriodSelection, GermanLabels)
{
    // Month and year labels take their numbers from this date; the custom labels show only their
    // own bounds, and equal bounds shrink to a single date.
    const CalendarDate today = day(2026, 3, 5);
    const struct
    {
        PeriodSelection selection;
        QString label;
    } rows[] = {
        {PeriodSelection::all(), u"Gesamter Zeitraum"_s},
        {{PeriodPreset::Today}, u"Heute"_s},
        {{PeriodPreset::Week}, u"Diese Woche"_s},
        {{PeriodPreset::Month}, u"März 2026"_s},
        {{PeriodPreset::Year}, u"Jahr 2026"_s},
        {custom(day(2026, 3, 1), day(2026, 3, 15)), u"01.03.2026 – 15.03.2026"_s},
        {custom(day(2026, 3, 5), day(2026, 3, 5)), u"05.03.2026"_s},
        {custom(std::nullopt, std::nullopt), u"Von – Bis"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.selection.germanLabel(today), row.label);
    // The year is written without padding here, whereas the ISO text of year 1 above is filled up
    // to 0001.
    EXPECT_EQ(PeriodSelection{PeriodPreset::Month}.germanLabel(day(987, 12, 1)), u"Dezember 987"_s);
}

TEST(PeriodSelection, ComparesWithTheEarlierSpan)
{
    const struct
    {
        PeriodSelection selection;
        CalendarDate today;
        // Unlike range(), the current span of a preset ends at today: on Wednesday 4 March 2026
        // the week counts from Monday to Wednesday only. A custom range is not cut, even with
        // today on 1 January before it.
        QString current;
        // Presets step back one day, week, month or year, and a day the earlier month lacks
        // becomes its last one: 31 March 2026 is matched with 28 February, 29 February 2024 with
        // 28 February 2023. A custom range takes as many days directly before it, so 10 to 16
        // March gives 3 to 9 March.
        QString previous;
        QString label;
    } rows[] = {
        {{PeriodPreset::Today}, day(2026, 3, 1), u"2026-03-01..2026-03-01"_s, u"2026-02-28..2026-02-28"_s,
         u"Vergleich mit gestern"_s},
        {{PeriodPreset::Week}, day(2026, 3, 4), u"2026-03-02..2026-03-04"_s, u"2026-02-23..2026-02-25"_s,
         u"Bis heute, verglichen mit denselben Tagen der Vorwoche"_s},
        {{PeriodPreset::Month}, day(2026, 3, 31), u"2026-03-01..2026-03-31"_s, u"2026-02-01..2026-02-28"_s,
         u"1.–31. des Monats, verglichen mit 1.–28. des Vormonats"_s},
        {{PeriodPreset::Month}, day(2024, 3, 30), u"2024-03-01..2024-03-30"_s, u"2024-02-01..2024-02-29"_s,
         u"1.–30. des Monats, verglichen mit 1.–29. des Vormonats"_s},
        {{PeriodPreset::Month}, day(2026, 1, 15), u"2026-01-01..2026-01-15"_s, u"2025-12-01..2025-12-15"_s,
         u"1.–15. des Monats, verglichen mit 1.–15. des Vormonats"_s},
        {{PeriodPreset::Year}, day(2024, 2, 29), u"2024-01-01..2024-02-29"_s, u"2023-01-01..2023-02-28"_s,
         u"Bis 29.02.2024, verglichen mit demselben Zeitraum des Vorjahres"_s},
        {custom(day(2026, 3, 16), day(2026, 3, 10)), day(2026, 1, 1), u"2026-03-10..2026-03-16"_s,
         u"2026-03-03..2026-03-09"_s, u"Verglichen mit den 7 Tagen davor"_s},
        {custom(day(2026, 3, 1), std::nullopt), day(2026, 1, 1), u"2026-03-01..2026-03-01"_s,
         u"2026-02-28..2026-02-28"_s, u"Verglichen mit den 1 Tagen davor"_s},
    };
    for (const auto &row : rows) {
        const auto comparison = row.selection.comparison(row.today);
        // The lines below dereference the comparison, so the test has to stop here if there is
        // none.
        ASSERT_TRUE(comparison) << row.today.isoString().toStdString();
        EXPECT_EQ(describe(comparison->current), row.current);
        EXPECT_EQ(describe(comparison->previous), row.previous);
        EXPECT_EQ(comparison->label, row.label);
    }
}

TEST(PeriodSelection, NoComparisonWithoutARangeOrBeforeTheYearOne)
{
    const CalendarDate first = day(1, 1, 1);
    EXPECT_FALSE(PeriodSelection::all().comparison(day(2026, 3, 5)));
    EXPECT_FALSE(custom(std::nullopt, std::nullopt).comparison(day(2026, 3, 5)));
    EXPECT_FALSE(PeriodSelection{PeriodPreset::Today}.comparison(first));
    // This day is a Monday, so the week itself fits into the calendar and only the one before it
    // falls out.
    EXPECT_FALSE(PeriodSelection{PeriodPreset::Week}.comparison(first));
    EXPECT_FALSE(PeriodSelection{PeriodPreset::Month}.comparison(day(1, 1, 20)));
    EXPECT_FALSE(PeriodSelection{PeriodPreset::Year}.comparison(day(1, 6, 1)));
    // The range is valid, but the three days before it would lie ahead of the first day.
    EXPECT_FALSE(custom(first, day(1, 1, 3)).comparison(first));
}

JSONValue json(const char *text)
{
    return JsonReader::parse(text);
}

TEST(PeriodSelection, JsonLeavesAbsentBoundsOut)
{
    EXPECT_EQ(PeriodSelection::all().toJson(), json(R"({"preset":"all"})"));
    const PeriodSelection range = custom(day(2026, 3, 1), day(2026, 3, 15));
    EXPECT_EQ(range.toJson(), json(R"({"preset":"custom","from":"2026-03-01","to":"2026-03-15"})"));
    EXPECT_EQ(PeriodSelection::fromJson(range.toJson()), range);
    // Reading is more lenient than writing: a null bound counts as absent and the unknown member
    // "x" is ignored.
    EXPECT_EQ(PeriodSelection::fromJson(json(R"({"preset":"custom","from":null,"to":"2026-03-05","x":1})")),
              custom(std::nullopt, day(2026, 3, 5)));
    EXPECT_EQ(PeriodSelection::fromJson(json(R"({"preset":"week"})")), PeriodSelection{PeriodPreset::Week});
}

TEST(PeriodSelection, JsonRefusesUnknownPresetsAndBadBounds)
{
    const struct
    {
        const char *json;
        // The kind tells the failures apart: a missing key, a null, a wrong type, or the right
        // type with an unusable value. "Week" belongs to the last group because preset names are
        // matched by case.
        DecodingError::Kind kind;
    } rows[] = {
        {R"({"preset":"quarter"})", DecodingError::Kind::DataCorrupted},
        {R"({"preset":"Week"})", DecodingError::Kind::DataCorrupted},
        {R"({"from":"2026-03-01"})", DecodingError::Kind::KeyNotFound},
        {R"({"preset":null})", DecodingError::Kind::ValueNotFound},
        {R"({"preset":1})", DecodingError::Kind::TypeMismatch},
        {R"({"preset":"custom","from":"2026-02-30"})", DecodingError::Kind::DataCorrupted},
        {R"({"preset":"custom","to":20260301})", DecodingError::Kind::TypeMismatch},
    };
    for (const auto &row : rows) {
        try {
            PeriodSelection::fromJson(json(row.json));
            // Reached only if nothing was thrown; without it a wrongly accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "read " << row.json;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), row.kind) << row.json;
        }
    }
    // A bare string is refused even though it spells a valid preset, since the preset has to be a
    // member of an object.
    EXPECT_THROW(PeriodSelection::fromJson(JSONValue::fromString(u"all"_s)), DecodingError);
}

TEST(DayRange, OrdersItsDaysButJsonKeepsThemAsWritten)
{
    const DayRange range(day(2026, 3, 15), day(2026, 3, 1));
    EXPECT_EQ(range.start(), day(2026, 3, 1));
    EXPECT_EQ(range.end(), day(2026, 3, 15));
    // Both ends count: 15 − 1 + 1 = 15.
    EXPECT_EQ(range.dayCount(), 15);
    EXPECT_EQ(range.toJson(), json(R"({"start":"2026-03-01","end":"2026-03-15"})"));

    // Only the constructor sorts its days. A decoded range can therefore start after it ends, and
    // code that reads one must not rely on the order.
    const DayRange reversed = DayRange::fromJson(json(R"({"start":"2026-03-15","end":"2026-03-01"})"));
    EXPECT_EQ(reversed.start(), day(2026, 3, 15));
    EXPECT_EQ(reversed.end(), day(2026, 3, 1));
    EXPECT_THROW(DayRange::fromJson(json(R"({"start":"2026-03-15"})")), DecodingError);
    // A null day is refused here, unlike a null bound of a selection.
    EXPECT_THROW(DayRange::fromJson(json(R"({"start":"2026-03-15","end":null})")), DecodingError);
}

} // namespace
