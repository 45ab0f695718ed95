/*
 * Turns sums that were already gathered into change percentages and an average, and gives nothing
 * where the divisor would be zero or a sum has overflowed.
 */
#include "domain/statistics/StatisticsResult.h"

std::optional<double> StatisticsComparison::revenueChangePercent() const
{
    if (previousRevenue.cents <= 0 || currentRevenue.overflow || previousRevenue.overflow)
        return std::nullopt;
    const auto previous = static_cast<double>(previousRevenue.cents);
    return (static_cast<double>(currentRevenue.cents) - previous) / previous * 100.0;
}

std::optional<double> StatisticsComparison::completedChangePercent() const
{
    if (previousCompleted <= 0)
        return std::nullopt;
    const auto previous = static_cast<double>(previousCompleted);
    return (static_cast<double>(currentCompleted) - previous) / previous * 100.0;
}

std::optional<qint64> StatisticsResult::averageCents() const
{
    if (revenue.knownCount < 1 || revenue.overflow)
        return std::nullopt;
    // Integer division and its remainder, so no sum is too large to divide exactly.
    const qint64 count = revenue.knownCount;
    const qint64 quotient = revenue.cents / count;
    const qint64 remainder = revenue.cents % count;
    const qint64 rest = remainder < 0 ? -remainder : remainder;
    // Comparing with count - rest avoids doubling rest, which could overflow. For 5 cents over 2
    // visits the quotient is 2 and rest is 1; 1 < 1 is false, so the result is 3, and -5 over 2
    // gives -3.
    if (rest < count - rest)
        return quotient;
    return remainder < 0 ? quotient - 1 : quotient + 1;
}
