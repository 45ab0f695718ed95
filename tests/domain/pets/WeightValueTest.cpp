/*
 * Tests how German weight texts become whole grams with a qualifier, and how grams are written
 * back as kilograms. Parsing is driven by a table in which nullopt means the text is refused,
 * while formatting and the raw qualifier names have tests of their own. The PrintTo overloads only
 * shape what gtest prints on failure.
 */
#include "domain/pets/WeightValue.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// gtest finds this by argument-dependent lookup, so it has to stand in the namespace of
// WeightValue and not in the unnamed one below.
void PrintTo(const WeightValue &value, std::ostream *out)
{
    *out << enumRawValue(value.qualifier).toStdString() << ' ' << value.minGrams << '-' << value.maxGrams;
}

namespace {

struct ParseRow
{
    const char16_t *text;
    std::optional<WeightValue> expected;
};

void PrintTo(const ParseRow &row, std::ostream *out)
{
    *out << QString::fromUtf16(row.text).toStdString();
}

constexpr auto exact = WeightQualifier::Exact;
constexpr auto approx = WeightQualifier::Approx;
constexpr auto range = WeightQualifier::Range;

class WeightParse : public testing::TestWithParam<ParseRow>
{
};

TEST_P(WeightParse, ReadsGermanWeightTexts)
{
    const auto &row = GetParam();
    EXPECT_EQ(WeightValue::parse(QString::fromUtf16(row.text)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeightParse,
    testing::Values(
        ParseRow{u"12", WeightValue{exact, 12000, 12000}},
        ParseRow{u"12,5 kg", WeightValue{exact, 12500, 12500}},
        ParseRow{u"12.5 kilo", WeightValue{exact, 12500, 12500}},
        ParseRow{u"  12 KG\n", WeightValue{exact, 12000, 12000}},
        ParseRow{u"7,25kilogramm", WeightValue{exact, 7250, 7250}},
        ParseRow{u"ca. 8", WeightValue{approx, 8000, 8000}},
        ParseRow{u"\u22488 kg", WeightValue{approx, 8000, 8000}},
        ParseRow{u"ungefaehr 8", WeightValue{approx, 8000, 8000}},
        ParseRow{u"Ungefähr\u00a0 8", WeightValue{approx, 8000, 8000}},
        ParseRow{u"10-12", WeightValue{range, 10000, 12000}},
        ParseRow{u"10 \u2013 12 kg", WeightValue{range, 10000, 12000}},
        ParseRow{u"10 bis 12", WeightValue{range, 10000, 12000}},
        ParseRow{u"10,5kg\u221212kg", WeightValue{range, 10500, 12000}},
        ParseRow{u"ca. 10-12 kg", WeightValue{range, 10000, 12000}},
        ParseRow{u"10-10", WeightValue{exact, 10000, 10000}},
        ParseRow{u"0,01", WeightValue{exact, 10, 10}},
        ParseRow{u"250", WeightValue{exact, 250000, 250000}},
        ParseRow{u"12-10", std::nullopt},
        ParseRow{u"0,005", std::nullopt},
        ParseRow{u"251", std::nullopt},
        ParseRow{u"0-12", std::nullopt},
        ParseRow{u"12 kg.", std::nullopt},
        ParseRow{u"12.000", WeightValue{exact, 12000, 12000}},
        ParseRow{u"1.234,5", std::nullopt},
        ParseRow{u"-5", std::nullopt},
        ParseRow{u"zwölf", std::nullopt},
        ParseRow{u"   ", std::nullopt}));

TEST(WeightParse, AbsentTextGivesNoWeight)
{
    EXPECT_EQ(WeightValue::parse(std::nullopt), std::nullopt);
}

TEST(WeightKilograms, WritesGermanDecimals)
{
    // Trailing zeros go but inner ones stay: 12050 is 12 kg and 050, written "12,05". INT64_MIN
    // has no positive counterpart in 64 bits, so simply negating it first would overflow.
    const std::pair<int64_t, QString> rows[] = {
        {12500, u"12,5"_s}, {12000, u"12"_s},   {12345, u"12,345"_s},
        {500, u"0,5"_s},    {12050, u"12,05"_s}, {10, u"0,01"_s},
        {0, u"0"_s},        {-1500, u"-1,5"_s},  {INT64_MIN, u"-9223372036854775,808"_s},
    };
    for (const auto &[grams, text] : rows)
        EXPECT_EQ(WeightValue::kilograms(grams), text) << grams;
}

TEST(WeightDisplay, ShowsQualifier)
{
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((WeightValue{exact, 12500, 12500}.germanDisplay()), u"12,5 kg"_s);
    EXPECT_EQ((WeightValue{approx, 8000, 8000}.germanDisplay()), u"ca. 8 kg"_s);
    EXPECT_EQ((WeightValue{range, 10500, 12000}.germanDisplay()), u"10,5\u201312 kg"_s);
}

TEST(WeightQualifierText, IsClosed)
{
    for (const auto qualifier : allWeightQualifiers)
        EXPECT_EQ(enumFromRawValue<WeightQualifier>(enumRawValue(qualifier)), qualifier);
    EXPECT_EQ(enumRawValue(WeightQualifier::Approx), u"approx"_s);
    // Matching is exact on case, and the display prefix "ca" is not a raw name.
    EXPECT_EQ(enumFromRawValue<WeightQualifier>(u"Exact"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<WeightQualifier>(u"ca"), std::nullopt);
}

} // namespace
