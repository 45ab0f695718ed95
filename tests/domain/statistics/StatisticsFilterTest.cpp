/*
 * Pins the default statistics filter, the exact JSON text it encodes to, the round trip of a
 * custom period, and the DecodingError thrown for incomplete or unknown input.
 */
#include "domain/statistics/StatisticsFilter.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"

#include <gtest/gtest.h>

namespace {

JSONValue statisticsJson(const char *text)
{
    return JsonReader::parse(text);
}

TEST(StatisticsFilter, StartsWithThisMonthAndRoundTrips)
{
    const StatisticsFilter initial = StatisticsFilter::initial();
    EXPECT_EQ(initial.period, PeriodSelection(PeriodPreset::Month));
    EXPECT_EQ(initial.species, SpeciesFilter::All);
    EXPECT_EQ(JsonWriter::encode(initial.toJson()), R"({"period":{"preset":"month"},"species":"all"})");

    // The end date stays empty here, so the round trip also covers a custom period that has only a
    // start.
    const StatisticsFilter custom{
        PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 1), std::nullopt),
        SpeciesFilter::Other};
    EXPECT_EQ(StatisticsFilter::fromJson(custom.toJson()), custom);
    EXPECT_NE(qHash(custom), qHash(initial));
}

TEST(StatisticsFilter, RefusesAMissingKeyOrABadValue)
{
    // The first two texts lack one key each. The others keep both keys and spoil one value, so a
    // null period throws instead of falling back to the month preset.
    for (const char *text : {R"({"period":{"preset":"month"}})", R"({"species":"all"})",
                             R"({"period":{"preset":"month"},"species":"dogs"})",
                             R"({"period":{"preset":"decade"},"species":"all"})",
                             R"({"period":null,"species":"all"})"}) {
        EXPECT_THROW(StatisticsFilter::fromJson(statisticsJson(text)), DecodingError) << text;
    }
}

} // namespace
