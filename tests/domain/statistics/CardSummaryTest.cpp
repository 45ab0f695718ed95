/*
 * Tests the summary of a list of visits: number of completed ones, their latest date, sums of
 * amounts and tips, and the number of visits with another status. Each table row gives a list and
 * the complete expected result.
 */
#include "domain/dataset/DatasetVisit.h"
#include "domain/statistics/CardSummary.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each visit a new id, so two calls make two distinct visits even with equal values.
DatasetVisit summaryVisit(VisitStatus status, std::optional<CalendarDate> date,
                          std::optional<qint64> amount = std::nullopt,
                          std::optional<qint64> tip = std::nullopt)
{
    DatasetVisit visit;
    visit.id = QUuid::createUuid();
    visit.status = status;
    visit.date = date;
    visit.amountCents = amount;
    visit.tipCents = tip;
    return visit;
}

CalendarDate summaryDay(int month, int day)
{
    return *CalendarDate::fromYearMonthDay(2026, month, day);
}

TEST(CardSummary, CountsCompletedVisitsAndTheirKnownSums)
{
    const auto completed = VisitStatus(VisitStatusValue::Completed);
    // Listed twice below under one id, which must count as one visit.
    const DatasetVisit twice = summaryVisit(completed, summaryDay(3, 1), 4000, 500);
    struct Row
    {
        const char *name;
        QList<DatasetVisit> visits;
        CardSummary expected;
    };
    // A cancelled visit adds neither its amount nor its later date, only one to the last figure.
    // Completed visits without an amount or tip raise the missing count of that sum, as in {300,
    // 1, 1, false}.
    const Row rows[] = {
        {"empty", {}, {}},
        {"dated, undated and cancelled",
         {summaryVisit(completed, summaryDay(5, 2), 4500, 300), summaryVisit(completed, std::nullopt, 3000),
          summaryVisit(VisitStatusValue::Cancelled, summaryDay(6, 1), 9900, 900)},
         {2, summaryDay(5, 2), {7500, 2, 0, false}, {300, 1, 1, false}, 1}},
        {"latest date in any order",
         {summaryVisit(completed, summaryDay(4, 9)), summaryVisit(completed, summaryDay(7, 3)),
          summaryVisit(completed, summaryDay(1, 20))},
         {3, summaryDay(7, 3), {0, 0, 3, false}, {0, 0, 3, false}, 0}},
        {"listed twice counts once", {twice, twice}, {1, summaryDay(3, 1), {4000, 1, 0, false}, {500, 1, 0, false}, 0}},
        {"only to review and unknown",
         {summaryVisit(VisitStatusValue::NeedsReview, summaryDay(2, 2), 100),
          summaryVisit(VisitStatus::fromRawValue(u"archived"_s), std::nullopt)},
         {0, std::nullopt, {}, {}, 2}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CardSummary::summary(row.visits), row.expected) << row.name;
}

} // namespace
