/*
 * Checks the statistics page model against a repository store, and the drill-down functions with
 * plain values. The page tests save visits and compare the figures, texts and list filters the
 * model gives back, with a clock fixed so that today is 1 March 2026. A new read is worked out on
 * the thread pool, so a test waits through computed() before it relies on fresh figures, while a
 * filter change is answered at once. The drill-down rows pair a function that builds a change with
 * one that writes the same change by hand into the expected filter.
 */
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/visits/VisitDraft.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/statistics/DatasetPageLoader.h"
#include "features/statistics/StatisticsPageModel.h"
#include "repositories/RepositoryStore.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Breakdown = StatisticsDrillDown::Breakdown;
using Counter = StatisticsDrillDown::Counter;
using Tile = StatisticsDrillDown::Tile;

CalendarDate statisticsDay(int year, int month, int day)
{
    // The optional is dereferenced unchecked, so callers must pass a day that exists; 30 February
    // would be undefined behaviour, not a failed test.
    return *CalendarDate::fromYearMonthDay(year, month, day);
}

class StatisticsPageModelTest : public testing::Test
{
protected:
    StatisticsPageModelTest()
    {
        // The client has to be stored before the pet, whose ownerID is the identifier createClient
        // returns. The pet is a dog, which is why a filter on cats finds none of the fixture's
        // visits.
        ClientDraft client;
        client.displayName = u"Anna Muster"_s;
        PetDraft pet;
        pet.ownerID = store.repository.createClient(client);
        pet.name = u"Bello"_s;
        pet.species = PetSpeciesValue::Dog;
        m_pet = store.repository.createPet(pet);
    }

    // Saves one visit of the fixture's pet. The amount is text as typed, with a decimal comma, and
    // left out it makes a visit whose amount is unknown rather than zero.
    void addVisit(std::optional<CalendarDate> day, VisitStatusValue status, const QString &amount = {})
    {
        VisitDraft draft;
        draft.petID = m_pet;
        draft.visitDate = day;
        draft.status = status;
        draft.amountText = amount;
        store.repository.createVisit(draft);
    }
    // Makes the model on first use, shows it and waits for its first figures. Visits saved before
    // the first call are therefore part of the first read, and visits saved after it cause another
    // one while the page is shown.
    StatisticsPageModel &page()
    {
        if (!m_page) {
            // m_page has to be set before computed() runs, because computed() calls page() again
            // and would otherwise recurse without end.
            m_page = std::make_unique<StatisticsPageModel>(store.repository, &listState, &navigation,
                                                           [] { return testInstant(7200); });
            m_page->setShown(true);
            computed();
        }
        return *m_page;
    }
    /** The figures of the newest read, whose index the thread pool makes. */
    const StatisticsResult &computed()
    {
        // Waiting turns the event loop until the model reports that it is done. A timeout is only
        // recorded as a failure, and the figures at hand are still returned.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page().isComputing(); }));
        return page().result();
    }

    RepositoryStore store;
    ListStateStore listState{u"test.statistics"_s, nullptr};
    MainNavigation navigation{SidebarSection::Statistics};

private:
    QUuid m_pet;
    // Declared last and so destroyed first, while the store, list state and navigation the model
    // was given still exist.
    std::unique_ptr<StatisticsPageModel> m_page;
};

TEST_F(StatisticsPageModelTest, AHiddenPageComputesNothingAfterASave)
{
    page();
    // The first showing accounts for this one computation; the later counts build on it.
    ASSERT_EQ(page().computeCount(), 1);
    addVisit(page().today(), VisitStatusValue::Completed, u"45,50"_s);
    // A new read is indexed on the thread pool, the figures of the last one staying meanwhile.
    EXPECT_TRUE(page().isComputing());
    // Still the figures from before the save, which held no visit.
    EXPECT_EQ(page().result().completed, 0);
    EXPECT_EQ(computed().completed, 1);
    EXPECT_EQ(page().computeCount(), 2);

    page().setShown(false);
    // Two saves while hidden leave the count at 2. Showing the page then makes one computation for
    // both, so the count ends at 3, and completed is 2 because the cancelled visit does not count.
    addVisit(page().today(), VisitStatusValue::Completed, u"10"_s);
    addVisit(page().today(), VisitStatusValue::Cancelled);
    EXPECT_EQ(page().computeCount(), 2);
    EXPECT_FALSE(page().isComputing());
    page().setShown(true);
    EXPECT_EQ(computed().completed, 2);
    EXPECT_EQ(page().computeCount(), 3);
}

TEST_F(StatisticsPageModelTest, FilterChangesComputeFromTheKeptSnapshotAndClearTheSelection)
{
    addVisit(page().today(), VisitStatusValue::Completed, u"45,50"_s);
    // Guards the call to first() below. Today is the first day of the month, so the month's first
    // bar is the one that holds the visit.
    ASSERT_FALSE(computed().buckets.isEmpty());
    const QString bar = page().result().buckets.first().label;
    // A bar is selected by its label, not by its position.
    page().selectBucket(bar);
    EXPECT_EQ(page().selectionLine(), bar + u": 45,50 € · 1 Besuch(e)"_s);

    const int before = page().computeCount();
    page().setSpecies(SpeciesFilter::Cat);
    // From the kept index at once.
    EXPECT_FALSE(page().isComputing());
    // Checked without waiting: the count has already risen when setSpecies returns, unlike after a
    // save.
    EXPECT_EQ(page().computeCount(), before + 1);
    EXPECT_EQ(listState.statistics().species, SpeciesFilter::Cat);
    EXPECT_EQ(page().selectedBucket(), std::nullopt);
    // The only visit is a dog's, so none is left under the cat filter.
    EXPECT_EQ(page().result().completed, 0);

    // A change from elsewhere in the list state is followed the same way.
    StatisticsFilter all{PeriodSelection::all(), SpeciesFilter::All};
    listState.setStatistics(all);
    EXPECT_EQ(page().computeCount(), before + 2);
    EXPECT_EQ(page().result().completed, 1);
    // The whole time has no range to print and no earlier period to compare with, so both are
    // absent, not empty texts. A month without earlier visits differs: it has a comparison that
    // says there is no value.
    EXPECT_EQ(page().rangeText(), std::nullopt);
    EXPECT_EQ(page().tiles()[8].value, u"—"_s);
    EXPECT_EQ(page().tiles()[0].comparison, std::nullopt);
}

TEST_F(StatisticsPageModelTest, TileTextsOfAMonth)
{
    // Three completed visits, one of them without an amount, and one cancelled. The expected texts
    // follow from these: revenue is 40 + 20 = 60, and the average is 60 / 2 = 30 because the visit
    // without an amount is left out of the divisor.
    const CalendarDate today = statisticsDay(2026, 3, 1);
    addVisit(today, VisitStatusValue::Completed, u"40"_s);
    addVisit(today, VisitStatusValue::Completed, u"20"_s);
    addVisit(today, VisitStatusValue::Completed);
    addVisit(today, VisitStatusValue::Cancelled);
    // The visits were saved with a written-out day before the model existed. If the clock gave
    // another day, the range and period texts below would not fit, so the test stops here.
    ASSERT_EQ(page().today(), today);
    computed();

    EXPECT_EQ(page().periodLabel(), PeriodSelection(PeriodPreset::Month).germanLabel(today));
    EXPECT_EQ(page().rangeText(), u"01.03.2026 – 31.03.2026"_s);
    const QList<KPITileContent> tiles = page().tiles();
    ASSERT_EQ(tiles.size(), 9);
    EXPECT_EQ(tiles[0].value, u"60,00 €"_s);
    EXPECT_EQ(tiles[0].note, u"Summe der erfassten Besuchsbeträge, kein Zahlungsabgleich · 1 ohne Betrag"_s);
    EXPECT_EQ(tiles[0].comparison, page().result().comparison->label + u": kein Vergleichswert"_s);
    EXPECT_EQ(tiles[2].note, u"Bekannte Summe – ein Teil der Beträge/Trinkgelder ist unbekannt"_s);
    EXPECT_EQ(tiles[3].value, u"3"_s);
    EXPECT_EQ(tiles[3].note, u"Abgesagt 1 · nicht erschienen 0 · zu ergänzen 0"_s);
    // Animals are counted, not visits: one dog with three completed visits makes 1.
    EXPECT_EQ(tiles[5].note, u"Hunde 1 · Katzen 0 · Unbekannt 0"_s);
    EXPECT_EQ(tiles[6].value, u"30,00 €"_s);
    EXPECT_EQ(tiles[6].note, u"2 Besuch(e) mit bekanntem Betrag (0 € zählt mit)"_s);
    EXPECT_EQ(tiles[7].value, u"—"_s);
    EXPECT_EQ(tiles[7].note, u"0 von 3 Besuchen mit bekannter Dauer"_s);
}

TEST_F(StatisticsPageModelTest, ComparisonTextSignsAndRounds)
{
    addVisit(statisticsDay(2026, 3, 1), VisitStatusValue::Completed, u"40"_s);
    // Guards the dereference in the next line. The label is then taken from the result, so that
    // only the sign, the rounding and the order of the parts are fixed here.
    ASSERT_TRUE(computed().comparison);
    const QString label = page().result().comparison->label;
    EXPECT_EQ(page().comparisonText(25.0), u"+25 % – "_s + label);
    // Rounded to the nearest whole number, not cut off: -12.6 becomes -13. A rise carries an
    // explicit plus sign.
    EXPECT_EQ(page().comparisonText(-12.6), u"-13 % – "_s + label);
    EXPECT_EQ(page().comparisonText(std::nullopt), label + u": kein Vergleichswert"_s);
}

TEST_F(StatisticsPageModelTest, AFailedReadShowsItsErrorOverTheFiguresOfAnEmptyStore)
{
    addVisit(page().today(), VisitStatusValue::Completed, u"45,50"_s);
    ASSERT_EQ(computed().completed, 1);
    // Hidden first, so that the next save starts no read. The store is then closed, and showing
    // the page makes the read that fails.
    page().setShown(false);
    addVisit(page().today(), VisitStatusValue::Completed, u"10"_s);
    store.persistence.close();
    page().setShown(true);
    ASSERT_TRUE(page().loadError());
    // The whole result is compared, so no figure of the earlier successful read, such as its one
    // completed visit, may remain beside the error.
    EXPECT_EQ(page().result(), StatisticsEngine::compute(CRMDataset::empty(), page().filter(), page().today()));
    EXPECT_EQ(page().tiles()[6].value, u"—"_s);
}

TEST_F(StatisticsPageModelTest, DrillDownWritesTheVisitFilterReturnAndSection)
{
    listState.setStatistics({PeriodSelection(PeriodPreset::Week), SpeciesFilter::Cat});
    // A search typed earlier in the visit list. The expected filter below has no query, so the
    // drill-down must replace the old filter and not merge into it.
    ListFilter typed;
    typed.query = u"Bello"_s;
    listState.setFilter(ListKind::Visits, typed);

    page().openTile(Tile::Completed);
    ListFilter expected;
    expected.period = PeriodSelection(PeriodPreset::Week);
    expected.species = SpeciesFilter::Cat;
    expected.statuses = {u"completed"_s};
    EXPECT_EQ(listState.visits(), expected);
    EXPECT_EQ(listState.returnSection(), SidebarSection::Statistics);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);

    // Puts section and return section back, so that the checks below cannot pass on what the first
    // drill-down left behind.
    navigation.selectSection(SidebarSection::Statistics, false);
    listState.setReturnSection(std::nullopt);
    page().openUnknownSpeciesPets();
    ListFilter pets;
    // Only the species is set: the page's week and its cat filter do not carry over to the pet
    // list, and no return section is written.
    pets.species = SpeciesFilter::Other;
    EXPECT_EQ(listState.pets(), pets);
    EXPECT_EQ(listState.returnSection(), std::nullopt);
    EXPECT_EQ(navigation.section(), SidebarSection::Pets);
}

TEST_F(StatisticsPageModelTest, WithoutListStateOrNavigationDrillDownsDoNothing)
{
    // Without a list state the model keeps the filter to itself: its own species changes while the
    // fixture's list state stays at the initial filter.
    StatisticsPageModel alone(store.repository, nullptr, &navigation, [] { return testInstant(7200); });
    alone.setShown(true);
    alone.setSpecies(SpeciesFilter::Dog);
    EXPECT_EQ(alone.filter().species, SpeciesFilter::Dog);
    EXPECT_EQ(listState.statistics(), StatisticsFilter::initial());
    alone.openTile(Tile::Revenue);
    alone.openUnknownSpeciesPets();
    EXPECT_EQ(navigation.section(), SidebarSection::Statistics);

    StatisticsPageModel lost(store.repository, &listState, nullptr, [] { return testInstant(7200); });
    // Without navigation nothing may be written either, or the visit list would be filtered
    // without being opened.
    lost.openTile(Tile::Revenue);
    EXPECT_EQ(listState.visits(), ListFilter());
}

// One row of the drill-down table. Both members are functions, so the drill-down runs inside the
// test and not while the rows are being listed. The trigger names the row in a failure.
struct DrillDownCase
{
    const char *trigger;
    std::function<StatisticsDrillDown::Change()> change;
    std::function<void(ListFilter &)> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrillDownCase; otherwise a failure prints the raw bytes of the row.
void PrintTo(const DrillDownCase &row, std::ostream *out)
{
    *out << row.trigger;
}

class StatisticsDrillDownTest : public testing::TestWithParam<DrillDownCase>
{
};

TEST_P(StatisticsDrillDownTest, BuildsTheVisitFilter)
{
    // Month and Dog differ from what several rows expect, which shows whether a change overrides
    // the page's values or keeps them. Fields a row leaves alone must stay at their defaults.
    const StatisticsFilter page{PeriodSelection(PeriodPreset::Month), SpeciesFilter::Dog};
    ListFilter expected;
    expected.period = page.period;
    expected.species = page.species;
    GetParam().expected(expected);
    EXPECT_EQ(StatisticsDrillDown::visitFilter(page, GetParam().change()), expected);
}

const QSet<QString> drillCompleted{u"completed"_s};
const QUuid drillID = QUuid::fromString(u"6f1c1f3e-2a4b-4c8d-9e0f-112233445566"_s);

// For lines that do lead somewhere: the result is dereferenced unchecked. A group line without an
// identifier gives no change and has its own test at the end.
StatisticsDrillDown::Change drillLine(Breakdown breakdown, const QString &id)
{
    return *StatisticsDrillDown::line(breakdown, id);
}

// With a date the bucket is the week from Monday 2 to Sunday 8 March 2026; without one it has no
// range.
StatisticsBucket drillBucket(bool dated)
{
    StatisticsBucket bucket;
    bucket.id = dated ? u"2026-03-02"_s : u"undated"_s;
    if (dated)
        bucket.range = DayRange(statisticsDay(2026, 3, 2), statisticsDay(2026, 3, 8));
    return bucket;
}

StatisticsResult drillUnknownStatuses()
{
    StatisticsResult result;
    // One known status and two raw values outside the known ones. The counter for unknown statuses
    // must name only the latter two.
    result.statusCounts = {{VisitStatusValue::Completed, 2}, {VisitStatus::fromRawValue(u"paused"_s), 1},
                           {VisitStatus::fromRawValue(u"moved"_s), 1}};
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, StatisticsDrillDownTest,
    testing::Values(
        DrillDownCase{"revenue tile", [] { return StatisticsDrillDown::tile(Tile::Revenue); },
                      [](ListFilter &f) { f.statuses = drillCompleted; }},
        DrillDownCase{"clients tile", [] { return StatisticsDrillDown::tile(Tile::Clients); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // The same visits as behind the revenue tile; only the grouping of the
                          // list differs.
                          f.grouping = VisitGroupingMode::Clients;
                      }},
        DrillDownCase{"pets tile", [] { return StatisticsDrillDown::tile(Tile::Pets); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.grouping = VisitGroupingMode::Pets;
                      }},
        DrillDownCase{"average tile", [] { return StatisticsDrillDown::tile(Tile::Average); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.amountKnown = true;
                      }},
        DrillDownCase{"week bucket", [] { return StatisticsDrillDown::bucket(drillBucket(true)); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // The bucket's own days replace the page's month.
                          f.period = PeriodSelection(PeriodPreset::Custom, statisticsDay(2026, 3, 2),
                                                     statisticsDay(2026, 3, 8));
                      }},
        DrillDownCase{"undated bucket", [] { return StatisticsDrillDown::bucket(drillBucket(false)); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // A visit without a date lies in no month, so the page's period has to
                          // give way to the whole time.
                          f.period = PeriodSelection::all();
                          f.undatedOnly = true;
                      }},
        DrillDownCase{"species line other", [] { return drillLine(Breakdown::Species, u"other"_s); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.species = SpeciesFilter::Other;
                      }},
        DrillDownCase{"species line unknown", [] { return drillLine(Breakdown::Species, u"fish"_s); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // An identifier that is no known species widens the filter to all
                          // animals instead of keeping the page's dogs.
                          f.species = SpeciesFilter::All;
                      }},
        DrillDownCase{"payment line", [] { return drillLine(Breakdown::Payment, u"card"_s); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.payments = {u"card"_s};
                      }},
        DrillDownCase{"client line", [] { return drillLine(Breakdown::Client, drillID.toString()); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // toString() writes the identifier in braces, so the line has to parse
                          // that form back to the same value.
                          f.clientID = drillID;
                      }},
        DrillDownCase{"pet line without id", [] { return drillLine(Breakdown::Pet, u"kein"_s); },
                      [](ListFilter &f) { f.statuses = drillCompleted; }},
        DrillDownCase{"service line", [] { return drillLine(Breakdown::Service, QString()); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.serviceKey = QString();
                      }},
        DrillDownCase{"group line", [] { return drillLine(Breakdown::Group, drillID.toString()); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.tags.groups = {drillID};
                      }},
        DrillDownCase{"status line", [] { return StatisticsDrillDown::status(u"noShow"_s); },
                      [](ListFilter &f) { f.statuses = {u"noShow"_s}; }},
        DrillDownCase{"visits without date",
                      [] { return StatisticsDrillDown::counter(Counter::VisitsWithoutDate, {}); },
                      [](ListFilter &f) {
                          // No status is set here, unlike in the rows for completed visits: a
                          // visit of whatever status can lack its date.
                          f.period = PeriodSelection::all();
                          f.undatedOnly = true;
                      }},
        DrillDownCase{"completed without amount",
                      [] { return StatisticsDrillDown::counter(Counter::CompletedWithoutAmount, {}); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          f.amountKnown = false;
                      }},
        DrillDownCase{"completed without payment",
                      [] { return StatisticsDrillDown::counter(Counter::CompletedWithoutPayment, {}); },
                      [](ListFilter &f) {
                          f.statuses = drillCompleted;
                          // A missing payment is filtered by a value of its own; an empty set
                          // would be the same as no payment filter.
                          f.payments = {u"none"_s};
                      }},
        DrillDownCase{"needs review", [] { return StatisticsDrillDown::counter(Counter::NeedsReview, {}); },
                      [](ListFilter &f) { f.statuses = {u"needsReview"_s}; }},
        DrillDownCase{"unknown status",
                      [] { return StatisticsDrillDown::counter(Counter::UnknownStatus, drillUnknownStatuses()); },
                      [](ListFilter &f) { f.statuses = {u"paused"_s, u"moved"_s}; }}));

TEST(StatisticsDrillDown, AGroupLineWithoutIdentifierDoesNothing)
{
    // Without an identifier there is no group to filter by, so no change is returned. A pet line
    // with the same text still gives one, limited to completed visits.
    EXPECT_FALSE(StatisticsDrillDown::line(Breakdown::Group, u"kein"_s).has_value());
}

} // namespace
