/*
 * Checks the figures derived from statistics sums: percentage change against an earlier period,
 * and the rounded average per known item. Both yield no value when the sums can't support one,
 * which the tables express as nullopt. The last test fixes the raw texts of the bucket
 * granularity.
 */
#include "domain/statistics/StatisticsResult.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 resultMax = std::numeric_limits<qint64>::max();
constexpr qint64 resultMin = std::numeric_limits<qint64>::min();

TEST(StatisticsComparison, ChangePercentOnlyAgainstAUsableEarlierFigure)
{
    struct Row
    {
        const char *name;
        KnownSum current;
        KnownSum previous;
        std::optional<double> expected;
    };
    // A percentage needs an earlier sum above zero and no overflow on either side. "up" works out
    // as (25000 - 20000) / 20000 = 25 percent.
    const Row rows[] = {
        {"earlier 0", {5000, 1, 0, false}, {}, std::nullopt},
        {"earlier negative", {5000, 1, 0, false}, {-100, 1, 0, false}, std::nullopt},
        {"up", {25000, 2, 0, false}, {20000, 2, 0, false}, 25.0},
        {"down", {15000, 2, 0, false}, {20000, 2, 0, false}, -25.0},
        {"current overflowed", {resultMax, 3, 0, true}, {20000, 2, 0, false}, std::nullopt},
        {"earlier overflowed", {100, 1, 0, false}, {resultMax, 3, 0, true}, std::nullopt},
    };
    const DayRange earlier(*CalendarDate::fromYearMonthDay(2025, 2, 1), *CalendarDate::fromYearMonthDay(2025, 2, 15));
    for (const Row &row : rows) {
        const StatisticsComparison comparison{{}, earlier, row.current, row.previous, 0, 0};
        EXPECT_EQ(comparison.revenueChangePercent(), row.expected) << row.name;
    }

    // Counts follow the same rule as revenue: 3 against 0 has no percentage, 3 against 4 gives
    // -1/4, or -25.
    StatisticsComparison counts{{}, earlier, {}, {}, 3, 0};
    EXPECT_EQ(counts.completedChangePercent(), std::nullopt);
    counts.previousCompleted = 4;
    EXPECT_EQ(counts.completedChangePercent(), -25.0);
}

TEST(StatisticsResult, AverageRoundsHalvesAwayFromZeroForEverySum)
{
    struct Row
    {
        KnownSum revenue;
        std::optional<qint64> expected;
    };
    // 1001 / 2 = 500.5 becomes 501, and -1001 / 2 becomes -501. The rows at the limits of qint64
    // rule out adding half the divisor before dividing, since that sum would overflow: resultMax /
    // 2 ends in 903.5 and must round to 904. The third member doesn't enter the divisor, as 1000
    // over 2 stays 500 with a 5 there. A known count of 0 gives no average.
    const Row rows[] = {
        {{1001, 2, 0, false}, 501},
        {{-1001, 2, 0, false}, -501},
        {{1000, 3, 0, false}, 333},
        {{2000, 3, 0, false}, 667},
        {{1000, 2, 5, false}, 500},
        {{resultMax, 2, 0, false}, 4611686018427387904},
        {{resultMin, 2, 0, false}, -4611686018427387904},
        {{resultMin + 1, 2, 0, false}, -4611686018427387904},
        {{resultMax, 1, 0, false}, resultMax},
        {{resultMax - 1, resultMax, 0, false}, 1},
        {{0, 0, 4, false}, std::nullopt},
        {{resultMax, 3, 0, true}, std::nullopt},
    };
    for (const Row &row : rows) {
        StatisticsResult result;
        result.revenue = row.revenue;
        EXPECT_EQ(result.averageCents(), row.expected) << row.revenue.cents << " / " << row.revenue.knownCount;
    }
}

TEST(BucketGranularity, ReadsOnlyItsExactRawTexts)
{
    EXPECT_EQ(enumFromRawValue<BucketGranularity>(u"week"), BucketGranularity::Week);
    EXPECT_EQ(enumFromRawValue<BucketGranularity>(u"Week"), std::nullopt);
    EXPECT_EQ(enumRawValue(BucketGranularity::Month), u"month"_s);
}

} // namespace
