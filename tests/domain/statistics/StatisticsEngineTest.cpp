/*
 * Tests the statistics over a dataset of clients, pets, visits and tags: totals, bars over time,
 * breakdown rows, comparison with an earlier span, and data quality counts. Small datasets come
 * from DatasetBuilder and are computed through engineCompute(), which fixes the current day; some
 * tests call the engine's parts directly. The last two tests build one StatisticsIndex, ask it for
 * several filters, and compare its answers with the engine and with sums worked out in the test.
 */
#include "domain/lists/ListTestData.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/statistics/StatisticsIndex.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ListTestData;
using namespace Qt::StringLiterals;

namespace {

// Returns a change that is applied to a visit as it is added. The values are captured by copy,
// since the function object outlives this call.
std::function<void(DatasetVisit &)> engineAmount(std::optional<qint64> cents,
                                                 std::optional<qint64> tip = std::nullopt)
{
    return [cents, tip](DatasetVisit &visit) {
        visit.amountCents = cents;
        visit.tipCents = tip;
    };
}

// Takes the raw text rather than an enum value, so tests can also store statuses the program does
// not know.
std::function<void(DatasetVisit &)> engineStatus(const QString &raw)
{
    return [raw](DatasetVisit &visit) { visit.status = VisitStatus::fromRawValue(raw); };
}

StatisticsFilter engineFilter(PeriodSelection period, SpeciesFilter species = SpeciesFilter::All)
{
    return {period, species};
}

StatisticsFilter engineCustom(CalendarDate from, CalendarDate to)
{
    return engineFilter(PeriodSelection(PeriodPreset::Custom, from, to));
}

// Fixing the current day here keeps the presets, such as Month, on the same dates in each run.
StatisticsResult engineCompute(const CRMDataset &data, const StatisticsFilter &filter)
{
    return StatisticsEngine::compute(data, filter, testToday());
}

// The member pointer chooses which text of a row is read: the id by default, or the label.
// Comparing the resulting list checks both the content and the order of the rows.
QStringList engineRowTexts(const QList<StatisticsRow> &rows, QString StatisticsRow::*text = &StatisticsRow::id)
{
    QStringList texts;
    for (const StatisticsRow &row : rows)
        texts.append(row.*text);
    return texts;
}

TEST(StatisticsEngine, EmptySnapshotGivesEmptyFiguresOverThePeriodsBars)
{
    // The whole time of an empty dataset has no first or last day, so there is no range, no bar
    // and no comparison.
    EXPECT_EQ(engineCompute({}, engineFilter(PeriodSelection::all())), StatisticsResult{});

    struct Row
    {
        PeriodPreset preset;
        qsizetype bars;
        BucketGranularity granularity;
    };
    // The presets cover their full calendar period, not just the part up to today: the month has
    // 31 bars, including the days still to come.
    const Row rows[] = {
        {PeriodPreset::Today, 1, BucketGranularity::Day},
        {PeriodPreset::Week, 7, BucketGranularity::Day},
        {PeriodPreset::Month, 31, BucketGranularity::Day},
        {PeriodPreset::Year, 12, BucketGranularity::Month},
    };
    for (const Row &row : rows) {
        StatisticsResult result = engineCompute({}, engineFilter(PeriodSelection(row.preset)));
        EXPECT_EQ(result.range, PeriodSelection(row.preset).range(testToday()));
        EXPECT_EQ(result.granularity, row.granularity);
        ASSERT_EQ(result.buckets.size(), row.bars);
        // as_const keeps the loop from calling the non-const begin() of the list, which may detach
        // its shared data.
        for (const StatisticsBucket &bucket : std::as_const(result.buckets))
            EXPECT_EQ(bucket.completed, 0);
        ASSERT_TRUE(result.comparison);
        EXPECT_EQ(result.comparison->currentRevenue, KnownSum{});
        EXPECT_EQ(result.comparison->previousCompleted, 0);

        // Range, granularity, bars and comparison are the parts that depend on the period. Once
        // they are put back to their defaults, the rest must equal an empty result, which also
        // covers fields this test does not name.
        result.range.reset();
        result.granularity = BucketGranularity::Month;
        result.buckets.clear();
        result.comparison.reset();
        EXPECT_EQ(result, StatisticsResult{});
    }
}

TEST(StatisticsEngine, UndatedCompletedVisitCountsOnlyForTheWholeTime)
{
    DatasetBuilder data;
    const QUuid pet = data.pet(data.client(u"Anna"_s), u"Bello"_s);
    // Visits from the builder count as completed unless a change sets another status, so both of
    // these enter the revenue.
    data.visit(pet, std::nullopt, engineAmount(4500));
    data.visit(pet, day(2025, 3, 3), engineAmount(3000));
    const CRMDataset dataset = data.build();

    const StatisticsResult all = engineCompute(dataset, engineFilter(PeriodSelection::all()));
    EXPECT_EQ(all.visitsInScope, 2);
    EXPECT_EQ(all.completed, 2);
    EXPECT_EQ(all.undatedCompletedIncluded, 1);
    EXPECT_EQ(all.revenue, (KnownSum{7500, 2, 0, false}));
    EXPECT_EQ(all.quality.visitsWithoutDate, 1);
    // The dated visits span a single day and need one bar; the undated visit gets a bar of its own
    // at the end, without a range.
    ASSERT_EQ(all.buckets.size(), 2);
    EXPECT_EQ(all.buckets.last(), (StatisticsBucket{u"undated"_s, u"Ohne Datum"_s, std::nullopt,
                                                    KnownSum{4500, 1, 0, false}, 1}));

    const StatisticsResult month = engineCompute(dataset, engineFilter(PeriodSelection(PeriodPreset::Month)));
    EXPECT_EQ(month.visitsInScope, 1);
    // A bounded period cannot place an undated visit, so it is left out and reported as excluded.
    // The quality count still includes it, because the period does not narrow that figure.
    EXPECT_EQ(month.excludedUndated, 1);
    EXPECT_EQ(month.quality.visitsWithoutDate, 1);
    EXPECT_EQ(month.undatedCompletedIncluded, 0);
    EXPECT_EQ(month.revenue, (KnownSum{3000, 1, 0, false}));
    // The last bar is the last day of March, so no bar for undated visits follows it.
    EXPECT_EQ(month.buckets.last().id, u"2025-03-31"_s);
}

TEST(StatisticsEngine, BarWidthFollowsTheSpansLength)
{
    DatasetBuilder data;
    data.visit(data.pet(data.client(u"Anna"_s), u"Bello"_s), std::nullopt);
    const CRMDataset dataset = data.build();
    const CalendarDate start = day(2025, 1, 1);
    struct Row
    {
        qint64 days;
        BucketGranularity granularity;
    };
    // The rows stand on both sides of each switch: up to 31 days give daily bars, 32 to 186 weekly
    // ones, and from 187 on monthly ones.
    const Row rows[] = {{31, BucketGranularity::Day},
                        {32, BucketGranularity::Week},
                        {186, BucketGranularity::Week},
                        {187, BucketGranularity::Month}};
    for (const Row &row : rows) {
        // Both ends belong to the span, hence the minus one: 31 days from 1 January end on 31
        // January.
        const CalendarDate end = *CalendarDate::fromDayNumber(start.dayNumber() + row.days - 1);
        EXPECT_EQ(engineCompute(dataset, engineCustom(start, end)).granularity, row.granularity) << row.days;
    }

    // Without bounds a custom selection is the whole time: the undated visit counts.
    const StatisticsResult unbounded = engineCompute(dataset, engineFilter(PeriodSelection(PeriodPreset::Custom)));
    EXPECT_EQ(unbounded.range, std::nullopt);
    EXPECT_EQ(unbounded.excludedUndated, 0);
    EXPECT_EQ(unbounded.undatedCompletedIncluded, 1);
    // Without a range there is no period in which a client could be new, so the count stays zero.
    EXPECT_EQ(unbounded.firstVisitsInDataset, 0);
}

TEST(StatisticsEngine, EachVisitLandsInTheBarThatHoldsItsDay)
{
    // Bars are not clipped to the span, so days just outside it may still land in the edge bars.
    const DayRange span(day(2024, 12, 4), day(2025, 3, 2));
    DatasetBuilder data;
    const QUuid pet = data.pet(data.client(u"Anna"_s), u"Bello"_s);
    // One visit a day, reaching 40 days past either end. That is further than a week or month bar
    // can stick out beyond the span, so the edge bars are filled as completely as the inner ones.
    for (qint64 number = span.start().dayNumber() - 40; number <= span.end().dayNumber() + 40; ++number)
        data.visit(pet, CalendarDate::fromDayNumber(number), engineAmount(100));
    const QList<DatasetVisit> visits = data.build().visits().toList();

    for (const BucketGranularity granularity :
         {BucketGranularity::Day, BucketGranularity::Week, BucketGranularity::Month}) {
        const QList<StatisticsBucket> buckets = StatisticsEngine::buckets(visits, span, granularity, false);
        ASSERT_FALSE(buckets.isEmpty());
        // The first and last bar may begin earlier or end later than the span, but must not leave
        // a part of it uncovered.
        EXPECT_LE(buckets.first().range->start(), span.start());
        EXPECT_GE(buckets.last().range->end(), span.end());
        for (const StatisticsBucket &bucket : buckets) {
            EXPECT_EQ(bucket.id, bucket.range->start().isoString());
            // With one visit of 100 cents a day, a bar holds as many visits as it has days:
            // February 2025 has 28 visits and 2800 cents. A visit lost or counted in two bars
            // would break this.
            EXPECT_EQ(bucket.completed, bucket.range->dayCount()) << bucket.id.toStdString();
            EXPECT_EQ(bucket.revenue.cents, bucket.range->dayCount() * 100);
        }
    }
}

TEST(StatisticsEngine, BarsStartOnMondayOrTheFirstAndAreLabelledInGerman)
{
    // 12 March 2025 is a Wednesday, so the first weekly bar starts on Monday the 10th, before the
    // span itself.
    const QList<StatisticsBucket> weeks =
        StatisticsEngine::buckets({}, DayRange(day(2025, 3, 12), day(2025, 4, 30)), BucketGranularity::Week, true);
    ASSERT_FALSE(weeks.isEmpty());
    EXPECT_EQ(weeks.first().id, u"2025-03-10"_s);
    EXPECT_EQ(weeks.first().label, u"KW ab 10.03."_s);
    EXPECT_EQ(weeks.first().range, DayRange(day(2025, 3, 10), day(2025, 3, 16)));

    struct Row
    {
        CalendarDate day;
        BucketGranularity granularity;
        QString label;
    };
    // The day given need not be the first of its bar; the label finds the start itself. 5 March
    // leads to Monday 3 March, and 1 January 1970 leads back into December of the year before.
    const Row rows[] = {
        {day(2025, 3, 5), BucketGranularity::Day, u"05.03."_s},
        {day(2025, 3, 5), BucketGranularity::Week, u"KW ab 03.03."_s},
        {day(2025, 3, 5), BucketGranularity::Month, u"Mär 2025"_s},
        {day(1970, 1, 1), BucketGranularity::Week, u"KW ab 29.12."_s},
        {day(1800, 12, 24), BucketGranularity::Month, u"Dez 1800"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(StatisticsEngine::bucketLabel(row.day, row.granularity), row.label);
}

TEST(StatisticsEngine, MistypedYearCapsTheBarsAndStillCountsLaterVisits)
{
    DatasetBuilder data;
    const QUuid pet = data.pet(data.client(u"Anna"_s), u"Bello"_s);
    // One wrong year stretches the whole time over more than two centuries, which would take over
    // 2700 monthly bars.
    data.visit(pet, day(1800, 1, 15), engineAmount(1000));
    data.visit(pet, day(2025, 3, 1), engineAmount(2000));

    const StatisticsResult result = engineCompute(data.build(), engineFilter(PeriodSelection::all()));
    EXPECT_EQ(result.granularity, BucketGranularity::Month);
    ASSERT_EQ(result.buckets.size(), StatisticsEngine::maxBuckets);
    // From January 1800, 166 full years give 1992 months, and the eight up to August 1966 make
    // 2000, the size of the cap.
    EXPECT_EQ(result.buckets.last().id, u"1966-08-01"_s);
    qint64 inBars = 0;
    for (const StatisticsBucket &bucket : result.buckets)
        inBars += bucket.completed;
    // The visit of 2025 lies behind the last bar and shows in none. Totals and breakdowns do not
    // depend on the bars, so they still hold both visits; adding up the bars is therefore no
    // substitute for the total.
    EXPECT_EQ(inBars, 1);
    EXPECT_EQ(result.completed, 2);
    EXPECT_EQ(result.revenue.cents, 3000);
    EXPECT_EQ(result.byPet.first().completed, 2);
}

TEST(StatisticsEngine, ServiceRowsJoinWhitespaceVariantsButNotCase)
{
    DatasetBuilder data;
    const QUuid pet = data.pet(data.client(u"Anna"_s), u"Bello"_s);
    const auto service = [](std::optional<QString> text) {
        return [text](DatasetVisit &visit) { visit.serviceText = text; };
    };
    // Runs of blanks, tabs and line breaks shrink to one blank and the ends are trimmed, so this
    // text and the next one share a key. The third differs in case and remains a row of its own.
    data.visit(pet, day(2025, 3, 1), service(u"Baden  und\tSchneiden"_s));
    data.visit(pet, day(2025, 3, 2), service(u"Baden und Schneiden\n"_s));
    data.visit(pet, day(2025, 3, 3), service(u"baden und schneiden"_s));
    // A text of blanks only and an absent text both end up under the empty key, which is shown
    // with a label of its own.
    data.visit(pet, day(2025, 3, 4), service(u"  "_s));
    data.visit(pet, day(2025, 3, 5), service(std::nullopt));
    const CRMDataset dataset = data.build();

    const StatisticsResult result = engineCompute(dataset, engineFilter(PeriodSelection::all()));
    // No visit has an amount, so the number of visits decides first, and between the two rows with
    // two visits the label does: "Baden…" before "Keine…".
    EXPECT_EQ(engineRowTexts(result.byService),
              (QStringList{u"Baden und Schneiden"_s, u""_s, u"baden und schneiden"_s}));
    EXPECT_EQ(result.byService[1].label, u"Keine Leistung eingetragen"_s);
    EXPECT_EQ(result.byService[1].completed, 2);

    // The visit list reads the same key: a service row leads to exactly its visits.
    ListFilter filter;
    // The id of a service row is also the filter key of the visit list. Changing how one side
    // builds the key would make a row open the wrong visits.
    filter.serviceKey = result.byService.first().id;
    EXPECT_EQ(visitsOf(dataset, filter).rows.size(), 2);
}

TEST(StatisticsEngine, RowsSortByRevenueThenCountThenLabelThenID)
{
    const auto visitFor = [](const QString &key, std::optional<qint64> cents) {
        DatasetVisit visit;
        visit.serviceText = key;
        visit.amountCents = cents;
        return visit;
    };
    const auto keyOf = [](const DatasetVisit &visit) { return *visit.serviceText; };
    // b and c have labels equal but for case, so only the id separates them. d begins with an
    // umlaut, which must sort among the words with A and not behind z.
    const QHash<QString, QString> labels{{u"a"_s, u"beta"_s},  {u"b"_s, u"Alpha"_s}, {u"c"_s, u"alpha"_s},
                                         {u"d"_s, u"Äpfel"_s}, {u"e"_s, u"zeta"_s},  {u"f"_s, u"big"_s}};
    const auto labelOf = [&labels](const QString &key) { return labels.value(key); };
    // The three visits of e add up to 100, the revenue of a to d, so its higher count puts it
    // ahead of them. The second visit of f pushes its sum past the qint64 range.
    const QList<DatasetVisit> visits{visitFor(u"a"_s, 100), visitFor(u"b"_s, 100), visitFor(u"c"_s, 100),
                                     visitFor(u"d"_s, 100), visitFor(u"e"_s, 50),  visitFor(u"e"_s, 25),
                                     visitFor(u"e"_s, 25),
                                     visitFor(u"f"_s, std::numeric_limits<qint64>::max()),
                                     visitFor(u"f"_s, 1)};

    // Overflowed first, equal revenue by count, then by label ignoring case, then by id.
    EXPECT_EQ(engineRowTexts(StatisticsEngine::rows(visits, keyOf, labelOf, true)),
              (QStringList{u"f"_s, u"e"_s, u"b"_s, u"c"_s, u"d"_s, u"a"_s}));
    // With the last argument false the count leads: e has three visits, f two, and the others one
    // each, which leaves them in label order.
    EXPECT_EQ(engineRowTexts(StatisticsEngine::rows(visits, keyOf, labelOf, false)),
              (QStringList{u"e"_s, u"f"_s, u"b"_s, u"c"_s, u"d"_s, u"a"_s}));
}

TEST(StatisticsEngine, BreakdownsKeyAndLabelEachVisit)
{
    DatasetBuilder data;
    const QUuid anna = data.client(u"Anna"_s);
    // A name of white space only is treated as no name and shown as "Ohne Namen".
    const QUuid blank = data.client(u" \n"_s);
    const QUuid bello = data.pet(anna, u"Bello"_s, PetSpeciesValue::Dog);
    const QUuid mimi = data.pet(blank, u"Mimi"_s, PetSpeciesValue::Cat);
    // An absent method and the stored text "none" are different input, but must meet in the same
    // payment row.
    const auto paid = [](std::optional<QString> raw, qint64 cents) {
        return [raw, cents](DatasetVisit &visit) {
            visit.paymentMethod = raw ? std::optional(PaymentMethod::fromRawValue(*raw)) : std::nullopt;
            visit.amountCents = cents;
        };
    };
    // The cat earns more, the dog comes more often.
    data.visit(bello, day(2025, 3, 1), paid(u"cash"_s, 1000));
    data.visit(bello, day(2025, 3, 2), paid(u"none"_s, 1000));
    data.visit(bello, day(2025, 3, 3), paid(std::nullopt, 1000));
    data.visit(mimi, day(2025, 3, 4), paid(u"voucher"_s, 9000));
    // No pet is created under this id. The visit must not vanish from the breakdowns: it counts
    // under other species and gets rows with placeholder names for pet and client.
    const QUuid lost = testID(0xB0FF);
    data.visit(lost, day(2025, 3, 5), paid(u"card"_s, 500));

    const StatisticsResult result = engineCompute(data.build(), engineFilter(PeriodSelection::all()));
    // Species are ordered by number of visits, so the dog with three comes first although the cat
    // brought in 9000 cents against 3000. Payments, pets and clients are ordered by revenue.
    EXPECT_EQ(engineRowTexts(result.bySpecies), (QStringList{u"dog"_s, u"cat"_s, u"other"_s}));
    EXPECT_EQ(engineRowTexts(result.bySpecies, &StatisticsRow::label), (QStringList{u"Hunde"_s, u"Katzen"_s, u"Unbekannt / Sonstige"_s}));
    EXPECT_EQ(engineRowTexts(result.byPayment), (QStringList{u"voucher"_s, u"none"_s, u"cash"_s, u"card"_s}));
    EXPECT_EQ(result.byPayment[1].label, u"Nicht angegeben"_s);
    EXPECT_EQ(result.byPayment[1].completed, 2);
    EXPECT_EQ(result.byPayment[0].label, PaymentMethod::fromRawValue(u"voucher"_s).germanLabel());
    EXPECT_EQ(result.quality.completedWithoutPayment, 2);
    EXPECT_EQ(engineRowTexts(result.byPet, &StatisticsRow::label),
              (QStringList{u"Mimi · Ohne Namen"_s, u"Bello · Anna"_s, u"Ohne Namen · "_s}));
    EXPECT_EQ(result.byPet[1].id, uuidUpperText(bello));
    EXPECT_EQ(engineRowTexts(result.byClient, &StatisticsRow::label), (QStringList{u"Ohne Namen"_s, u"Anna"_s, u"Ohne Namen"_s}));
    EXPECT_EQ(result.byClient[1].id, uuidUpperText(anna));
    // Counts pets and not visits, so the dog with three visits is one. The visit without a pet
    // record adds one under Other.
    EXPECT_EQ(result.petsBySpecies,
              (QMap<SpeciesFilter, qint64>{{SpeciesFilter::Dog, 1}, {SpeciesFilter::Cat, 1}, {SpeciesFilter::Other, 1}}));
}

TEST(StatisticsEngine, StatusesAreCountedWithUnknownTextsAfterTheKnownOnes)
{
    DatasetBuilder data;
    const QUuid pet = data.pet(data.client(u"Anna"_s), u"Bello"_s);
    // "Completed" with a capital letter is not the known status "completed", so it is listed as
    // unknown and does not raise the number of completed visits.
    for (const QString &raw : {u"noShow"_s, u"zapped"_s, u"completed"_s, u"archived"_s, u"zapped"_s,
                               u"needsReview"_s, u"cancelled"_s, u"Completed"_s})
        data.visit(pet, day(2025, 3, 1), engineStatus(raw));

    const StatisticsResult result = engineCompute(data.build(), engineFilter(PeriodSelection::all()));
    QStringList ids;
    QList<qint64> counts;
    for (const StatusCount &status : result.statusCounts) {
        ids.append(status.id());
        counts.append(status.count);
    }
    // The known statuses come first in a fixed order. Unknown texts follow sorted by character
    // code, which puts the capital C before the small a.
    EXPECT_EQ(ids, (QStringList{u"needsReview"_s, u"completed"_s, u"cancelled"_s, u"noShow"_s, u"Completed"_s,
                                u"archived"_s, u"zapped"_s}));
    EXPECT_EQ(counts, (QList<qint64>{1, 1, 1, 1, 1, 1, 2}));
    // Counts visits and not distinct texts: Completed, archived and twice zapped make four.
    EXPECT_EQ(result.unknownStatus, 4);
    EXPECT_EQ(result.quality.unknownStatus, 4);
    EXPECT_EQ(result.completed, 1);
}

TEST(StatisticsEngine, GroupRowsCountEachVisitOnceInDefinitionOrder)
{
    DatasetBuilder data;
    const QUuid regulars = data.tag(TagKindValue::Group, u"Stammkunden"_s);
    const QUuid former = data.tag(TagKindValue::Group, u"  Alte Liste "_s);
    const QUuid unused = data.tag(TagKindValue::Group, u"Leer"_s);
    const QUuid flag = data.tag(TagKindValue::Flag, u"Beißt"_s);
    const QUuid anna = data.client(u"Anna"_s);
    const QUuid bello = data.pet(anna, u"Bello"_s);
    const QUuid tagged = data.visit(bello, day(2025, 3, 1), engineAmount(1000, 200));
    data.visit(bello, day(2025, 3, 2), engineAmount(std::nullopt));
    const QUuid other = data.visit(data.pet(data.client(u"Bert"_s), u"Rex"_s), day(2025, 3, 3), engineAmount(700));
    const QUuid cancelled = data.visit(bello, day(2025, 3, 4), engineStatus(u"cancelled"_s));
    // Anna's group covers both completed visits of her pet, and the next line gives the same group
    // to one of them directly. That visit must still count once, so the row shows two visits and
    // not three.
    data.assign(regulars, SectionOwner::client(anna));
    data.assign(regulars, SectionOwner::visit(tagged));
    data.assign(former, SectionOwner::visit(other));
    // This group hangs only on a cancelled visit, so it has no completed visit and gets no row.
    data.assign(unused, SectionOwner::visit(cancelled));
    // The pet's tag is a flag and not a group, so it must not appear among the group rows.
    data.assign(flag, SectionOwner::pet(bello));
    CRMDataset dataset = data.build();
    // A copy, so the definition can be archived and moved before the tag index is built anew from
    // it.
    QHash<QUuid, TagDefinitionRecord> definitions = dataset.tags().definitions();
    definitions[former].isArchived = true;
    // Puts this group in front although it earned less than the other, 700 against 1000 cents:
    // group rows follow the order of the definitions and not the revenue.
    definitions[former].sortIndex = -1;
    QList<TagAssignmentRecord> assignments;
    // The index hands out assignments by owner, while its constructor wants one flat list, so they
    // are gathered again here.
    for (const auto &[owner, tags] : dataset.tags().allOwners()) {
        for (const AppliedTag &tag : tags)
            assignments.append(tag.assignment);
    }
    dataset = CRMDataset(dataset.clients(), dataset.pets(), dataset.visits(), TagIndex(definitions, assignments));

    const QList<StatisticsRow> rows = engineCompute(dataset, engineFilter(PeriodSelection::all())).byGroup;
    // The name is trimmed and marked as archived. Missing amounts and tips are counted per row, as
    // the second visit without either shows in {1000, 1, 1, false}.
    EXPECT_EQ(rows, (QList<StatisticsRow>{
                        {uuidUpperText(former), u"Alte Liste (archiviert)"_s, 1, {700, 1, 0, false}, {0, 0, 1, false}},
                        {uuidUpperText(regulars), u"Stammkunden"_s, 2, {1000, 1, 1, false}, {200, 1, 1, false}}}));
}

TEST(StatisticsEngine, FirstVisitsCountClientsWhoseEarliestCompletedVisitIsInThePeriod)
{
    DatasetBuilder data;
    const QUuid newcomer = data.pet(data.client(u"Neu"_s), u"Bello"_s);
    data.visit(newcomer, day(2025, 3, 2));
    data.visit(newcomer, day(2025, 3, 9));
    // Earlier than the others but cancelled, so it does not make February this client's first
    // visit.
    data.visit(newcomer, day(2025, 2, 1), engineStatus(u"cancelled"_s));
    const QUuid regular = data.pet(data.client(u"Alt"_s), u"Rex"_s);
    data.visit(regular, day(2025, 3, 4));
    // The earliest visit is added last, so the order of entry must not decide which one is first.
    data.visit(regular, day(2024, 11, 4));
    // One client with two pets: the dog's visit on 1 March is the client's first, the cat's on 10
    // March no longer is.
    const QUuid switcher = data.client(u"Wechsel"_s);
    data.visit(data.pet(switcher, u"Hasso"_s, PetSpeciesValue::Dog), day(2025, 3, 1));
    data.visit(data.pet(switcher, u"Mimi"_s, PetSpeciesValue::Cat), day(2025, 3, 10));
    const CRMDataset dataset = data.build();

    struct Row
    {
        StatisticsFilter filter;
        qint64 expected;
    };
    // March has two new clients, Neu and Wechsel. Filtering for cats gives none, since the filter
    // looks at the species of the client's overall first visit and does not search for a first
    // visit among cats. Only the span from November also takes in Alt.
    const Row rows[] = {
        {engineFilter(PeriodSelection(PeriodPreset::Month)), 2},
        {engineFilter(PeriodSelection(PeriodPreset::Month), SpeciesFilter::Cat), 0},
        {engineFilter(PeriodSelection(PeriodPreset::Month), SpeciesFilter::Dog), 2},
        {engineFilter(PeriodSelection(PeriodPreset::Year)), 2},
        {engineCustom(day(2024, 11, 1), day(2025, 3, 31)), 3},
        {engineFilter(PeriodSelection::all()), 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(engineCompute(dataset, row.filter).firstVisitsInDataset, row.expected);
}

TEST(StatisticsEngine, SpeciesFilterScopesVisitsButNotTheUnknownSpeciesCount)
{
    DatasetBuilder data;
    const QUuid anna = data.client(u"Anna"_s);
    data.visit(data.pet(anna, u"Bello"_s, PetSpeciesValue::Dog), day(2025, 3, 1));
    data.visit(data.pet(anna, u"Mimi"_s, PetSpeciesValue::Cat), day(2025, 3, 2));
    data.visit(data.pet(anna, u"Hoppel"_s, PetSpecies::fromRawValue(u"rabbit"_s)), day(2025, 3, 3));
    // Undated: for a bounded period this visit is excluded, and it is reported as such only if its
    // species passes the filter.
    data.visit(data.pet(anna, u"Pieps"_s, PetSpeciesValue::Unknown), std::nullopt);
    data.visit(testID(0xB0FF), day(2024, 3, 3));
    const CRMDataset dataset = data.build();

    struct Row
    {
        StatisticsFilter filter;
        qint64 inScope;
        qint64 excludedUndated;
    };
    // Other takes in the rabbit, the pet of unknown species and the visit without a pet record,
    // three in all. In the month only the rabbit remains, and the undated visit is reported as
    // excluded.
    const Row rows[] = {
        {engineFilter(PeriodSelection::all()), 5, 0},
        {engineFilter(PeriodSelection(PeriodPreset::Month)), 3, 1},
        {engineFilter(PeriodSelection(PeriodPreset::Month), SpeciesFilter::Dog), 1, 0},
        {engineFilter(PeriodSelection::all(), SpeciesFilter::Other), 3, 0},
        {engineFilter(PeriodSelection(PeriodPreset::Month), SpeciesFilter::Other), 1, 1},
    };
    for (const Row &row : rows) {
        const StatisticsResult result = engineCompute(dataset, row.filter);
        EXPECT_EQ(result.visitsInScope, row.inScope);
        EXPECT_EQ(result.excludedUndated, row.excludedUndated);
        // Describes the whole dataset, so it must stay the same whichever period and species are
        // chosen.
        EXPECT_EQ(result.quality.petsWithUnknownSpecies, 2);
    }
}

TEST(StatisticsEngine, ComparisonSumsTheSpanSoFarAgainstTheEarlierSpan)
{
    DatasetBuilder data;
    const QUuid dog = data.pet(data.client(u"Anna"_s), u"Bello"_s, PetSpeciesValue::Dog);
    const QUuid cat = data.pet(data.client(u"Bert"_s), u"Mimi"_s, PetSpeciesValue::Cat);
    data.visit(dog, day(2025, 3, 10), engineAmount(2500));
    // Part of the month's revenue but not of the comparison, which takes only the days so far.
    // This is why 12400 and 2500 cents stand side by side below.
    data.visit(dog, day(2025, 3, 20), engineAmount(9900));
    data.visit(dog, day(2025, 2, 15), engineAmount(2000));
    // Completed without an amount: raises the earlier count to two and appears there as one
    // missing value, but adds no revenue.
    data.visit(dog, day(2025, 2, 5), engineAmount(std::nullopt));
    data.visit(dog, day(2025, 2, 14), engineStatus(u"noShow"_s));
    data.visit(cat, day(2025, 2, 1), engineAmount(5000));
    const CRMDataset dataset = data.build();

    const StatisticsResult result =
        engineCompute(dataset, engineFilter(PeriodSelection(PeriodPreset::Month), SpeciesFilter::Dog));
    ASSERT_TRUE(result.comparison);
    // Label and earlier span are taken from the period itself, so the test checks the figures and
    // not the wording.
    const PeriodComparison period = *PeriodSelection(PeriodPreset::Month).comparison(testToday());
    EXPECT_EQ(*result.comparison, (StatisticsComparison{period.label, period.previous, {2500, 1, 0, false},
                                                        {2000, 1, 1, false}, 1, 2}));
    EXPECT_EQ(result.revenue.cents, 12400);
    // From 2000 to 2500 cents is an increase of 500, a quarter of the earlier revenue.
    EXPECT_EQ(result.comparison->revenueChangePercent(), 25.0);
    EXPECT_FALSE(engineCompute(dataset, engineFilter(PeriodSelection::all())).comparison);
}

TEST(StatisticsIndex, OneIndexAgreesWithThePartsForEveryFilter)
{
    DatasetBuilder data;
    const QUuid regulars = data.tag(TagKindValue::Group, u"Stammkunden"_s);
    const QUuid cats = data.tag(TagKindValue::Group, u"Katzenfreunde"_s);
    const QUuid anna = data.client(u"Anna"_s);
    const QUuid bert = data.client(u"Bert"_s);
    const QUuid bello = data.pet(anna, u"Bello"_s, PetSpeciesValue::Dog);
    const QUuid mimi = data.pet(bert, u"Mimi"_s, PetSpeciesValue::Cat);
    const QUuid hoppel = data.pet(bert, u"Hoppel"_s, PetSpecies::fromRawValue(u"rabbit"_s));
    data.assign(regulars, SectionOwner::client(anna));
    data.assign(cats, SectionOwner::pet(mimi));
    // The visit carries one group directly and another through its pet, so it must show up in both
    // group rows.
    data.assign(regulars, SectionOwner::visit(data.visit(mimi, day(2025, 3, 2), engineAmount(3000, 100))));
    data.visit(bello, day(2025, 3, 1), engineAmount(1000, 200));
    data.visit(bello, day(2025, 2, 27), engineAmount(std::nullopt));
    data.visit(bello, day(2024, 11, 5), engineAmount(4000));
    data.visit(mimi, std::nullopt, engineAmount(500));
    data.visit(hoppel, day(2025, 1, 15), engineStatus(u"noShow"_s));
    data.visit(hoppel, day(2025, 3, 4), engineStatus(u"archiviert"_s));
    data.visit(testID(0xB0FF), day(2025, 3, 3), engineAmount(800));
    const CRMDataset dataset = data.build();
    // A single index answers all sixteen filters, so a result that depended on an earlier call
    // would show up as a difference.
    const StatisticsIndex index(dataset);

    for (const PeriodSelection &period :
         {PeriodSelection::all(), PeriodSelection(PeriodPreset::Month), PeriodSelection(PeriodPreset::Year),
          PeriodSelection(PeriodPreset::Custom, day(2025, 2, 20), day(2025, 3, 3))}) {
        for (const SpeciesFilter species :
             {SpeciesFilter::All, SpeciesFilter::Dog, SpeciesFilter::Cat, SpeciesFilter::Other}) {
            const StatisticsFilter filter{period, species};
            const StatisticsResult result = index.compute(filter, testToday());
            EXPECT_EQ(result, engineCompute(dataset, filter));

            const std::optional<DayRange> range = period.range(testToday());
            // Selects the completed visits independently of both computations, so a mistake they
            // had in common would not go unnoticed.
            QList<DatasetVisit> completed;
            for (const DatasetVisit &visit : dataset.visits()) {
                const auto pet = dataset.petsByID().constFind(visit.petID);
                // A visit whose pet is not found is treated as unknown species, which places it
                // under Other.
                const PetSpecies kind = pet != dataset.petsByID().cend() ? pet->species : PetSpeciesValue::Unknown;
                // Both ends of the range count. An undated visit passes only if there is no range
                // at all.
                if (visit.status == VisitStatusValue::Completed && speciesClassMatches(species, speciesClass(kind))
                    && (!range || (visit.date && range->start() <= *visit.date && *visit.date <= range->end())))
                    completed.append(visit);
            }
            EXPECT_EQ(result.completed, completed.size());
            EXPECT_EQ(result.byGroup, StatisticsEngine::groupRows(completed, dataset));
            // For the whole time the bars run over the full span of the selected visits and admit
            // undated ones; for a bounded period they follow the range and do not.
            EXPECT_EQ(result.buckets, StatisticsEngine::buckets(completed, range ? range : StatisticsEngine::fullSpan(completed),
                                                                result.granularity, !range));
            EXPECT_EQ(result.firstVisitsInDataset, StatisticsEngine::firstVisits(dataset, filter, range));
        }
    }
}

TEST(StatisticsIndex, BreakdownsAndSumsEqualThePlainComputationOverAVariedStore)
{
    // Clients of equal names and figures, missing and overflowing amounts, every status.
    DatasetBuilder data;
    QList<QUuid> pets;
    const PetSpecies kinds[] = {PetSpeciesValue::Dog, PetSpeciesValue::Cat, PetSpecies::fromRawValue(u"rabbit"_s)};
    // Clients have one to three pets each, 24 in all. Names repeat on purpose, so rows of equal
    // label must still be kept apart and ordered by id.
    for (int client = 0; client < 12; ++client) {
        const QUuid owner = data.client(client % 4 == 0 ? u"Meier"_s : u"Kunde "_s + QString::number(client % 5));
        for (int pet = 0; pet <= client % 3; ++pet)
            pets.append(data.pet(owner, client % 6 == 0 ? u"Bello"_s : u"Tier "_s + QString::number(pet),
                                 kinds[(client + pet) % 3]));
    }
    const QString statuses[] = {u"completed"_s, u"completed"_s, u"cancelled"_s, u"noShow"_s, u"zapped"_s};
    const QString payments[] = {u"cash"_s, u"card"_s, u"none"_s, u"voucher"_s};
    for (int i = 0; i < 240; ++i) {
        // Days stop at 28, so February is valid too. Even i fall in 2024 and odd ones in 2025, and
        // every seventeenth visit has no date.
        const std::optional<CalendarDate> date =
            i % 17 == 0 ? std::nullopt : std::optional(day(2024 + i % 2, 1 + i % 12, 1 + i % 28));
        // Since 7 and 24 share no factor, stepping by 7 reaches each pet, ten times over the 240
        // visits.
        data.visit(pets[(i * 7) % pets.size()], date, [&](DatasetVisit &visit) {
            visit.status = VisitStatus::fromRawValue(statuses[i % 5]);
            // Ranges from -1000 to 3000 cents, so negative and zero amounts occur as well.
            visit.amountCents = i % 11 == 0 ? std::nullopt : std::optional<qint64>(1000 * (i % 4) - 500 * (i % 3));
            // Visit 100 is completed, belongs to a dog and falls on 17 May 2024, inside the custom
            // period. Its amount overflows a sum that is already positive or becomes so by later
            // visits.
            if (i == 100)
                visit.amountCents = std::numeric_limits<qint64>::max();
            visit.tipCents = i % 3 == 0 ? std::nullopt : std::optional<qint64>(i % 5 * 100);
            visit.durationMinutes = i % 4 == 0 ? std::nullopt : std::optional<qint64>(30 + i % 3 * 15);
            visit.serviceText = i % 9 == 0 ? std::nullopt : std::optional(u"Schnitt "_s + QString::number(i % 4));
            if (i % 6 != 5)
                visit.paymentMethod = PaymentMethod::fromRawValue(payments[i % 4]);
        });
    }
    const CRMDataset dataset = data.build();
    const StatisticsIndex index(dataset);

    const PeriodSelection periods[] = {PeriodSelection::all(), PeriodSelection(PeriodPreset::Year),
                                       PeriodSelection(PeriodPreset::Custom, day(2024, 3, 1), day(2024, 9, 30))};
    for (const PeriodSelection &period : periods) {
        for (const SpeciesFilter species : {SpeciesFilter::All, SpeciesFilter::Dog, SpeciesFilter::Other}) {
            // Names period and species in a failure message, which the checks inside the loop
            // would not show by themselves.
            SCOPED_TRACE(period.germanLabel(testToday()).toStdString() + " " + std::to_string(int(species)));
            const StatisticsResult result = index.compute({period, species}, testToday());
            const std::optional<DayRange> range = period.range(testToday());
            QList<DatasetVisit> completed;
            KnownSum revenue;
            KnownSum tips;
            KnownSum duration;
            // An overflowed sum keeps the total it had before, so the result depends on the order
            // of adding. Walking the visits in the dataset's order is therefore part of the
            // expectation.
            for (const DatasetVisit &visit : dataset.visits()) {
                const auto pet = dataset.petsByID().constFind(visit.petID);
                // The pet is used without a check because each visit here was given an id from
                // pets.
                if (visit.status == VisitStatusValue::Completed
                    && speciesClassMatches(species, speciesClass(pet->species))
                    && (!range || (visit.date && range->start() <= *visit.date && *visit.date <= range->end()))) {
                    completed.append(visit);
                    revenue.add(visit.amountCents);
                    tips.add(visit.tipCents);
                    duration.add(visit.durationMinutes);
                }
            }
            EXPECT_EQ(result.revenue, revenue);
            EXPECT_EQ(result.tips, tips);
            EXPECT_EQ(result.duration, duration);

            // The plain rows of each breakdown, keyed and labelled as the index shows them.
            const auto plainRows = [&](const QList<StatisticsRow> &shown, auto key, bool byRevenue) {
                QHash<QString, QString> labels;
                for (const StatisticsRow &row : shown)
                    labels.insert(row.id, row.label);
                return StatisticsEngine::rows(completed, key, [&](const QString &id) { return labels.value(id); },
                                              byRevenue);
            };
            EXPECT_EQ(result.byClient, plainRows(result.byClient, [](const DatasetVisit &visit) {
                          return uuidUpperText(visit.clientID);
                      }, true));
            EXPECT_EQ(result.byPet, plainRows(result.byPet, [](const DatasetVisit &visit) {
                          return uuidUpperText(visit.petID);
                      }, true));
            EXPECT_EQ(result.byService, plainRows(result.byService, [](const DatasetVisit &visit) {
                          // Uses the engine's own key, so spellings that differ only in white
                          // space, and absent texts, are grouped alike on both sides.
                          return StatisticsEngine::serviceKey(visit.serviceText);
                      }, true));
            // False, given at the end of this call, orders by number of visits, as the species
            // rows are; the other breakdowns pass true.
            EXPECT_EQ(result.bySpecies, plainRows(result.bySpecies, [&](const DatasetVisit &visit) {
                          const SpeciesClass kind = speciesClass(dataset.petsByID().value(visit.petID).species);
                          if (kind == SpeciesClass::Dog)
                              return u"dog"_s;
                          return kind == SpeciesClass::Cat ? u"cat"_s : u"other"_s;
                      }, false));
        }
    }
}

} // namespace
