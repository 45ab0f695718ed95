/*
 * Tests a sum that keeps known and missing values apart, and the German texts made from it. The
 * expected figures read as total, known values, missing values and overflow.
 */
#include "domain/statistics/KnownSum.h"
#include "domain/statistics/KnownSumText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 knownSumMax = std::numeric_limits<qint64>::max();
constexpr qint64 knownSumMin = std::numeric_limits<qint64>::min();

KnownSum knownSumOf(std::initializer_list<std::optional<qint64>> values)
{
    KnownSum sum;
    for (const auto &value : values)
        sum.add(value);
    return sum;
}

TEST(KnownSum, CountsMissingValuesApartAndStopsAtOverflow)
{
    struct Row
    {
        const char *name;
        // An initializer_list only refers to its values. Written directly in the braces of rows,
        // they live as long as rows does; a list copied in from elsewhere would not keep its
        // values alive.
        std::initializer_list<std::optional<qint64>> values;
        KnownSum expected;
    };
    // An addition that overflows leaves the total as it was and sets the flag. Later values are
    // only counted: -5 does not lower the total again.
    const Row rows[] = {
        {"empty", {}, {0, 0, 0, false}},
        {"missing apart", {5, std::nullopt, 7}, {12, 2, 1, false}},
        {"negatives", {500, -800, std::nullopt}, {-300, 2, 1, false}},
        {"overflow keeps the total before", {knownSumMax, 1}, {knownSumMax, 2, 0, true}},
        {"after overflow only counts", {knownSumMax, 1, -5, std::nullopt}, {knownSumMax, 3, 1, true}},
        {"below the range", {knownSumMin + 1, -1, -1}, {knownSumMin, 3, 0, true}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(knownSumOf(row.values), row.expected) << row.name;
}

TEST(KnownSumText, AmountOrTooLargeAndTheMissingCount)
{
    struct Row
    {
        KnownSum sum;
        QString amount;
        QString missing;
    };
    // Amounts are in cents, so 123456 reads 1.234,56 €. A missing count of zero gives an empty
    // text.
    const Row rows[] = {
        {{}, u"0,00 €"_s, {}},
        {{123456, 3, 0, false}, u"1.234,56 €"_s, {}},
        {{-250, 1, 2, false}, u"-2,50 €"_s, u"2 ohne Angabe"_s},
        {{knownSumMax, 2, 1, true}, u"Summe zu groß"_s, u"1 ohne Angabe"_s},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(KnownSumText::amount(row.sum), row.amount);
        EXPECT_EQ(KnownSumText::missing(row.sum), row.missing);
    }
}

} // namespace
