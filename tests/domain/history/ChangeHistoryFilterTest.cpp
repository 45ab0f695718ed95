/*
 * Checks which change history entries a filter keeps and when the filter counts as active. Each
 * table row pairs a filter with one entry, and the test asks the filter for a pass at a fixed now
 * and matches the entry against it. The entries come from two helpers, one for server entries and
 * one for local ones, so that a row states only what matters to it. A separate test covers the
 * start of a period across a clock change.
 */
#include "domain/history/ChangeHistoryFilter.h"
#include "domain/history/ChangeHistoryPresentation.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 10:15 in Berlin (CET) on 10 March 2025.
const QDateTime filterNow(QDate(2025, 3, 10), QTime(9, 15), QTimeZone::utc());

// Leaving out recordedAt gives the entry a server time equal to now; rows that need an entry
// without any time must pass nullopt for both.
ChangeHistoryEntry filterServerEntry(ChangeHistoryAction action, std::optional<QDateTime> changedAt,
                                     std::optional<QDateTime> recordedAt = filterNow)
{
    ChangeHistoryEntry entry;
    entry.id = u"server-1"_s;
    entry.source = ChangeHistoryEntry::ServerSource{1};
    entry.action = action;
    entry.area = ChangeHistoryArea::Pets;
    entry.deviceID = u"dev-a"_s;
    entry.deviceText = u"Empfang"_s;
    entry.changedAt = changedAt;
    entry.recordedAt = recordedAt;
    entry.title = u"Tier geändert"_s;
    entry.subject = u"Tier: Bello · Pudel"_s;
    // No other text set here contains "kunde", so the row that searches for it together with
    // "pudel" needs more than the subject to match.
    entry.related = {u"Kunde:   Anna"_s};
    // Comes last because it works on the filled entry and returns the one that the rows use.
    return ChangeHistoryPresentation::withDisplayTexts(std::move(entry));
}

ChangeHistoryEntry filterLocalEntry()
{
    // Built from a server entry and then changed: it has no server time, a local source and no
    // device, so only the special device value "local" can select it by device.
    ChangeHistoryEntry entry = filterServerEntry(ChangeHistoryAction::Create, filterNow, std::nullopt);
    entry.source = ChangeHistoryEntry::LocalSource{3, MutationState::Sending};
    entry.deviceID.reset();
    return entry;
}

// Wall clock time in March 2025, the month of filterNow, so rows can be read directly against
// 10:15 on the 10th.
QDateTime berlin(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

// Starts from a default filter, so a row shows just the members it changes.
ChangeHistoryFilter filterWith(const std::function<void(ChangeHistoryFilter &)> &set)
{
    ChangeHistoryFilter filter;
    set(filter);
    return filter;
}

struct FilterCase
{
    // Becomes part of the test's name, so it must be unique among the rows and use only letters,
    // digits and underscores.
    const char *name;
    // The action Delete also keeps purges, whereas Purge as a filter keeps nothing, not even a
    // purge.
    ChangeHistoryFilter filter;
    ChangeHistoryEntry entry;
    // Stated apart from matches because the two can differ: a search of one line break counts as
    // active, unlike blanks and tabs, yet it holds no word that could drop an entry.
    bool active;
    bool matches;
};

class ChangeHistoryFilterCases : public testing::TestWithParam<FilterCase>
{
};

TEST_P(ChangeHistoryFilterCases, KeepOrDropTheEntry)
{
    const FilterCase &row = GetParam();
    EXPECT_EQ(row.filter.isActive(), row.active);
    // pass() turns now into the start of the period, and matches() takes that start along with the
    // entry.
    EXPECT_EQ(row.filter.matches(row.entry, row.filter.pass(filterNow)), row.matches);
}

const auto filterUpdate = ChangeHistoryAction::Update;
using FilterPeriod = ChangeHistoryFilter::Period;

// Time rows sit on the edges. With now at 10:15 on 10 March, seven days begin at 10:15 on 3 March:
// that second is kept and 10:14:59 is dropped. Today begins at 00:00. The change time decides
// where there is one, so the entry changed on 9 March at 23:59 is dropped although its server time
// is today; the purge has no change time and is placed by its server time of 08:00. An entry with
// neither time fails a period.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeHistoryFilterCases,
    testing::Values(
        FilterCase{"FreshFilter", {}, filterServerEntry(filterUpdate, std::nullopt, std::nullopt), false, true},
        FilterCase{"OnlyBlanksAndTabs", filterWith([](auto &f) { f.search = u" \t "_s; }),
                   filterServerEntry(filterUpdate, filterNow), false, true},
        FilterCase{"OnlyALineBreakIsSet", filterWith([](auto &f) { f.search = u"\n"_s; }),
                   filterServerEntry(filterUpdate, filterNow), true, true},
        FilterCase{"WordsInAnyOrder", filterWith([](auto &f) { f.search = u" PUDEL  kunde "_s; }),
                   filterServerEntry(filterUpdate, filterNow), true, true},
        FilterCase{"OneWordMissing", filterWith([](auto &f) { f.search = u"pudel katze"_s; }),
                   filterServerEntry(filterUpdate, filterNow), true, false},
        FilterCase{"DeleteKeepsPurges",
                   filterWith([](auto &f) { f.action = ChangeHistoryAction::Delete; }),
                   filterServerEntry(ChangeHistoryAction::Purge, std::nullopt), true, true},
        FilterCase{"PurgeKeepsNothing",
                   filterWith([](auto &f) { f.action = ChangeHistoryAction::Purge; }),
                   filterServerEntry(ChangeHistoryAction::Purge, std::nullopt), true, false},
        FilterCase{"OtherAction", filterWith([](auto &f) { f.action = ChangeHistoryAction::Create; }),
                   filterServerEntry(filterUpdate, filterNow), true, false},
        FilterCase{"OtherArea", filterWith([](auto &f) { f.area = ChangeHistoryArea::Clients; }),
                   filterServerEntry(filterUpdate, filterNow), true, false},
        FilterCase{"SameArea", filterWith([](auto &f) { f.area = ChangeHistoryArea::Pets; }),
                   filterServerEntry(filterUpdate, filterNow), true, true},
        FilterCase{"LocalDropsServerEntries", filterWith([](auto &f) { f.deviceID = u"local"_s; }),
                   filterServerEntry(filterUpdate, filterNow), true, false},
        FilterCase{"LocalKeepsLocalEntries", filterWith([](auto &f) { f.deviceID = u"local"_s; }),
                   filterLocalEntry(), true, true},
        FilterCase{"DeviceIgnoresCase", filterWith([](auto &f) { f.deviceID = u"DEV-A"_s; }),
                   filterServerEntry(filterUpdate, filterNow), true, true},
        FilterCase{"DeviceNeverMatchesLocal", filterWith([](auto &f) { f.deviceID = u"dev-a"_s; }),
                   filterLocalEntry(), true, false},
        FilterCase{"TodayDropsYesterdayEvening", filterWith([](auto &f) { f.period = FilterPeriod::today; }),
                   filterServerEntry(filterUpdate, berlin(9, 23, 59)), true, false},
        FilterCase{"TodayKeepsMidnight", filterWith([](auto &f) { f.period = FilterPeriod::today; }),
                   filterServerEntry(filterUpdate, berlin(10, 0, 0)), true, true},
        FilterCase{"SevenDaysKeepsTheBoundary", filterWith([](auto &f) { f.period = FilterPeriod::sevenDays; }),
                   filterServerEntry(filterUpdate, berlin(3, 10, 15)), true, true},
        FilterCase{"SevenDaysDropsASecondEarlier",
                   filterWith([](auto &f) { f.period = FilterPeriod::sevenDays; }),
                   filterServerEntry(filterUpdate, berlin(3, 10, 14, 59)), true, false},
        FilterCase{"PurgePlacedByItsServerTime",
                   filterWith([](auto &f) { f.period = FilterPeriod::today; }),
                   filterServerEntry(ChangeHistoryAction::Purge, std::nullopt, berlin(10, 8, 0)), true, true},
        FilterCase{"NoTimeFailsAPeriod", filterWith([](auto &f) { f.period = FilterPeriod::thirtyDays; }),
                   filterServerEntry(filterUpdate, std::nullopt, std::nullopt), true, false},
        FilterCase{"ThirtyDaysAlone", filterWith([](auto &f) { f.period = FilterPeriod::thirtyDays; }),
                   filterServerEntry(filterUpdate, berlin(1, 0, 0)), true, true}),
    [](const testing::TestParamInfo<FilterCase> &row) { return row.param.name; });

TEST(ChangeHistoryFilterPass, SevenDaysKeepTheWallClockAcrossTheClockChange)
{
    // Summer time begins on 30 March 2025: seven days before 12:00 CEST is 12:00 CET.
    ChangeHistoryFilter filter;
    filter.period = FilterPeriod::sevenDays;
    const QDateTime now(QDate(2025, 4, 2), QTime(12, 0), QTimeZone("Europe/Berlin"));
    // The start is 11:00 UTC and now is 10:00 UTC, so the span is 167 hours. Taking off 7 × 24
    // hours instead would give 11:00 on 26 March.
    EXPECT_EQ(filter.pass(now).start, QDateTime(QDate(2025, 3, 26), QTime(12, 0), QTimeZone("Europe/Berlin")));
    // Pins the text of the period names in both directions, so a changed spelling is noticed here.
    EXPECT_EQ(enumRawValue(FilterPeriod::sevenDays), u"sevenDays");
    EXPECT_EQ(enumFromRawValue<FilterPeriod>(u"thirtyDays"), FilterPeriod::thirtyDays);
}

} // namespace
