/*
 * Checks how visit rows are split into groups by month, pet or client, and how the visit table is
 * sorted by its columns. Most tests build a dataset, query its visits newest first, then sort or
 * group those rows and compare ids, titles, counts and service texts. Many do it twice, once
 * through the ListQuery functions and once through a VisitListIndex built from the same dataset,
 * and require equal results, so a change to one has to be made in the other too. Service texts
 * serve as names for the visits throughout.
 */
#include "ListTestData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ListTestData;

namespace visitGroupingTests {

/** "id|title|n" for each group: id, title and number of rows. */
QStringList outline(const QList<VisitRowGroup> &groups)
{
    QStringList lines;
    for (const VisitRowGroup &group : groups)
        lines.append(group.id + u'|' + group.title + u'|' + QString::number(group.rows.size()));
    return lines;
}

// Names the rows by their service text in row order. A visit without one appears as "-".
QStringList serviceTexts(const RowList<VisitRowModel> &rows)
{
    QStringList services;
    for (const VisitRowModel &row : rows)
        services.append(row.serviceText.value_or(u"-"_s));
    return services;
}

/** A visit of the pet with that service text, date and amount. */
struct GroupingData
{
    DatasetBuilder data;

    // The lambda captures by reference, so it relies on the builder running it before this call
    // returns. An amount left out stays unknown, which is not the same as 0.
    QUuid visit(const QUuid &pet, const QString &service, const std::optional<CalendarDate> &date,
                std::optional<qint64> amount = std::nullopt)
    {
        return data.visit(pet, date, [&](DatasetVisit &v) {
            v.serviceText = service;
            v.amountCents = amount;
        });
    }
};

// Turns the rows round through their positions: the position list is a copy that may be reversed,
// and picking makes a new list from it. The rows passed in keep their order.
RowList<VisitRowModel> reversed(const RowList<VisitRowModel> &rows)
{
    QList<int> positions = rows.positions();
    std::reverse(positions.begin(), positions.end());
    return rows.picking(positions);
}

} // namespace visitGroupingTests

using namespace visitGroupingTests;

// Months follow each other from newest to oldest, with the undated visits in a last group of their
// own.
TEST(VisitGrouping, ByMonthNewestFirstAndUndatedLast)
{
    GroupingData d;
    const QUuid pet = d.data.pet(d.data.client(u"Anna"_s), u"Bello"_s);
    d.visit(pet, u"Januar"_s, day(2025, 1, 31));
    d.visit(pet, u"undatiert"_s, std::nullopt);
    d.visit(pet, u"März früh"_s, day(2025, 3, 1));
    d.visit(pet, u"März spät"_s, day(2025, 3, 20));
    // A year of three digits shows the two formats: the id pads it to "0999-12", the title says
    // "Dezember 999".
    d.visit(pet, u"altes Jahr"_s, day(999, 12, 24));
    const CRMDataset built = d.data.build();

    const QList<VisitRowGroup> groups = groupsOf(built, VisitGroupingMode::Date);
    EXPECT_EQ(outline(groups), (QStringList{u"2025-03|März 2025|2"_s, u"2025-01|Januar 2025|1"_s,
                                            u"0999-12|Dezember 999|1"_s, u"undated|Ohne Datum|1"_s}));
    // The visits were added in the opposite order, so the order inside the month comes from the
    // dates.
    EXPECT_EQ(serviceTexts(groups[0].rows), (QStringList{u"März spät"_s, u"März früh"_s}));

    // The rows are sorted newest first whatever order they come in.
    const RowList<VisitRowModel> rows = ListQuery::visits(built, {}, testToday()).rows;
    // Whole groups are compared, including the rows in them, so reversed input may change neither
    // the groups nor the order inside them.
    EXPECT_EQ(ListQuery::group(reversed(rows), VisitGroupingMode::Date), groups);
    const VisitListIndex index(built);
    EXPECT_EQ(index.group(reversed(index.query({}, testToday()).rows), VisitGroupingMode::Date),
              groups);
}

// Without grouping there is exactly one group, even for no rows at all. The other modes make a
// group only where there is a row for it, so no rows means no groups.
TEST(VisitGrouping, NoneMakesOneGroupEvenOfNothing)
{
    GroupingData d;
    const QUuid pet = d.data.pet(d.data.client(u"Anna"_s), u"Bello"_s);
    d.visit(pet, u"a"_s, day(2025, 1, 1));
    d.visit(pet, u"b"_s, std::nullopt);
    EXPECT_EQ(outline(groupsOf(d.data.build(), VisitGroupingMode::None)),
              QStringList{u"all|Alle Besuche|2"_s});

    ListFilter nothing;
    // Matches no visit, which gives empty input from a dataset that is not itself empty.
    nothing.query = u"nirgends"_s;
    EXPECT_EQ(outline(groupsOf(d.data.build(), VisitGroupingMode::None, nothing)),
              QStringList{u"all|Alle Besuche|0"_s});
    // Emptiness is tried in three ways for each mode: a filter that finds nothing, a dataset
    // without content, and an empty row list given to the grouping directly.
    for (const VisitGroupingMode mode :
         {VisitGroupingMode::Date, VisitGroupingMode::Pets, VisitGroupingMode::Clients}) {
        EXPECT_TRUE(groupsOf(d.data.build(), mode, nothing).isEmpty());
        EXPECT_TRUE(groupsOf(CRMDataset::empty(), mode).isEmpty());
        EXPECT_TRUE(ListQuery::group(RowList<VisitRowModel>(), mode).isEmpty());
    }
    EXPECT_EQ(outline(ListQuery::group(RowList<VisitRowModel>(), VisitGroupingMode::None)),
              QStringList{u"all|Alle Besuche|0"_s});
    // A default-constructed index must be usable as well and give the same single group.
    EXPECT_EQ(outline(VisitListIndex().group({}, VisitGroupingMode::None)),
              QStringList{u"all|Alle Besuche|0"_s});
}

// Pets whose titles would read the same get a suffix made of the first four digits of their id.
// Titles count as the same when they differ only in case or in blanks around the breed.
TEST(VisitGrouping, ByPetsTellsSameLookingPetsApart)
{
    GroupingData d;
    const QUuid meier = d.data.client(u"Meier"_s);
    // Takes the id prefix as a number because the suffix shows it: 0x3F2A becomes "Nr. 3F2A".
    const auto pet = [&](const QString &name, quint16 prefix, const QString &breed) {
        return d.data.pet(meier, name, PetSpeciesValue::Dog, [&](DatasetPet &p) {
            p.id = testID(prefix);
            p.breed = breed;
        });
    };
    // The pet with the highest prefix is added first and the one with the lowest last, so the
    // expected order cannot come from the order of adding.
    const QUuid second = pet(u"Bello"_s, 0x91C0, u"Pudel"_s);
    const QUuid first = pet(u"Bello"_s, 0x3F2A, u"Pudel"_s);
    // Small initial and leading blanks in the breed: still the same look as the other two, so it
    // has to be numbered with them.
    const QUuid third = pet(u"bello"_s, 0x0001, u"  Pudel"_s);
    const QUuid luna = pet(u"Luna"_s, 0x0002, u""_s);
    // No breed is set here, so the title falls back to the species, "Katze".
    const QUuid alma = d.data.pet(d.data.client(u""_s), u"Alma"_s, PetSpeciesValue::Cat);
    d.visit(second, u"zweiter"_s, day(2025, 3, 1));
    d.visit(first, u"erster"_s, day(2025, 2, 1));
    d.visit(third, u"dritter"_s, std::nullopt);
    d.visit(luna, u"Luna"_s, day(2025, 1, 1));
    d.visit(alma, u"Alma"_s, day(2025, 1, 2));
    d.visit(first, u"erster neu"_s, day(2025, 3, 5));

    const QList<VisitRowGroup> groups = groupsOf(d.data.build(), VisitGroupingMode::Pets);
    // Groups are ordered by title and, among those that look the same, by id: 0001, 3F2A, 91C0.
    // Luna has no double and so gets no number. The id of a group is the id of its pet, which
    // keeps the three apart even where titles agree.
    EXPECT_EQ(outline(groups),
              (QStringList{
                  uuidUpperText(alma) + u"|Alma · Katze · Ohne Namen|1"_s,
                  uuidUpperText(third) + u"|bello · Pudel · Meier · Nr. 0001|1"_s,
                  uuidUpperText(first) + u"|Bello · Pudel · Meier · Nr. 3F2A|2"_s,
                  uuidUpperText(second) + u"|Bello · Pudel · Meier · Nr. 91C0|1"_s,
                  uuidUpperText(luna) + u"|Luna · Hund · Meier|1"_s,
              }));
    // Both visits of this pet land in one group although visits of other pets were added between
    // them.
    EXPECT_EQ(serviceTexts(groups[2].rows), (QStringList{u"erster neu"_s, u"erster"_s}));
}

// Clients with equal names are kept apart by the group id alone. Unlike pets they get no number in
// the title.
TEST(VisitGrouping, ByClientsOrdersEqualNamesByIdWithoutSuffix)
{
    GroupingData d;
    // The larger id is added first, so that only sorting by id can put the other Meier in front.
    const QUuid later = d.data.client(u"Meier"_s, [](DatasetClient &c) { c.id = testID(0x0F00); });
    const QUuid earlier = d.data.client(u"meier"_s, [](DatasetClient &c) { c.id = testID(0x0100); });
    const QUuid anna = d.data.client(u"Anna"_s);
    // A name of blanks counts as missing; the group is titled and sorted as "Ohne Namen", after
    // Meier.
    const QUuid blank = d.data.client(u"  "_s);
    d.visit(d.data.pet(later, u"A"_s), u"spät"_s, day(2025, 3, 1));
    d.visit(d.data.pet(earlier, u"B"_s), u"früh"_s, day(2025, 3, 2));
    d.visit(d.data.pet(anna, u"C"_s), u"Anna"_s, std::nullopt);
    // A second pet of the same owner, so that the group of Anna has to gather visits across pets.
    const QUuid annaDog = d.data.pet(anna, u"D"_s);
    d.visit(annaDog, u"Anna neu"_s, day(2024, 1, 1));
    d.visit(d.data.pet(blank, u"E"_s), u"ohne"_s, day(2024, 1, 1));

    const QList<VisitRowGroup> groups = groupsOf(d.data.build(), VisitGroupingMode::Clients);
    EXPECT_EQ(outline(groups), (QStringList{uuidUpperText(anna) + u"|Anna|2"_s,
                                            uuidUpperText(earlier) + u"|meier|1"_s,
                                            uuidUpperText(later) + u"|Meier|1"_s,
                                            uuidUpperText(blank) + u"|Ohne Namen|1"_s}));
    // The dated visit of 2024 comes before the undated one, although it was added later.
    EXPECT_EQ(serviceTexts(groups[0].rows), (QStringList{u"Anna neu"_s, u"Anna"_s}));
}

// Grouping can keep the order of a sorted table inside each group instead of going back to newest
// first. Which groups there are, and their order, must not depend on that choice.
TEST(VisitGrouping, KeepsTheCallersOrderInsideTheGroupsWhenAsked)
{
    GroupingData d;
    const QUuid anna = d.data.client(u"Anna"_s);
    const QUuid bello = d.data.pet(anna, u"Bello"_s);
    const QUuid luna = d.data.pet(anna, u"Luna"_s);
    // The amounts are chosen so that order by amount and order by date disagree within March.
    d.visit(bello, u"März 40"_s, day(2025, 3, 1), 4'000);
    d.visit(luna, u"Januar 10"_s, day(2025, 1, 5), 1'000);
    d.visit(bello, u"März 10"_s, day(2025, 3, 9), 1'000);
    d.visit(luna, u"März ohne"_s, day(2025, 3, 3));
    d.visit(bello, u"Januar 90"_s, day(2025, 1, 9), 9'000);
    d.visit(luna, u"undatiert 20"_s, std::nullopt, 2'000);
    const CRMDataset built = d.data.build();
    const VisitListIndex index(built);
    // The flag says whether the column ascends; false puts the largest amount first.
    const QList<VisitColumnSort> byAmount{{VisitColumn::Amount, false}};

    const RowList<VisitRowModel> pureSorted =
        ListQuery::sortedForTable(ListQuery::visits(built, {}, testToday()).rows, byAmount);
    const RowList<VisitRowModel> sorted = index.sortedForTable(index.query({}, testToday()).rows, byAmount);
    // The two visits of 1'000 tie and stay newest first, 9 March before 5 January. The unknown
    // amount comes last when descending.
    EXPECT_EQ(serviceTexts(sorted), (QStringList{u"Januar 90"_s, u"März 40"_s, u"undatiert 20"_s,
                                                 u"März 10"_s, u"Januar 10"_s, u"März ohne"_s}));
    // The pure function and the index must agree before their groups are compared, since each is
    // then fed its own sorted rows.
    EXPECT_EQ(sorted, pureSorted);

    // Runs through every mode in the list, so a mode added there is checked without a change here.
    for (const VisitGroupingMode mode : allVisitGroupingModes) {
        const QList<VisitRowGroup> kept = index.group(sorted, mode, ListQuery::GroupRows::AsGiven);
        const QList<VisitRowGroup> newest = index.group(sorted, mode);
        EXPECT_EQ(kept, ListQuery::group(pureSorted, mode, ListQuery::GroupRows::AsGiven));
        EXPECT_EQ(newest, ListQuery::group(pureSorted, mode));
        // The same groups, titles and order; only the rows inside follow the table.
        ASSERT_EQ(outline(kept), outline(newest));
        // Derives the expected order independently of the grouping: walk the sorted table once and
        // keep the rows whose id is in this group.
        for (qsizetype g = 0; g < kept.size(); ++g) {
            QStringList inTableOrder;
            for (const VisitRowModel &row : sorted) {
                if (std::any_of(kept[g].rows.begin(), kept[g].rows.end(),
                                [&](const VisitRowModel &r) { return r.id == row.id; }))
                    inTableOrder.append(row.serviceText.value_or(QString()));
            }
            EXPECT_EQ(serviceTexts(kept[g].rows), inTableOrder);
        }
    }
    const QList<VisitRowGroup> months = index.group(sorted, VisitGroupingMode::Date, ListQuery::GroupRows::AsGiven);
    EXPECT_EQ(outline(months), (QStringList{u"2025-03|März 2025|3"_s, u"2025-01|Januar 2025|2"_s,
                                            u"undated|Ohne Datum|1"_s}));
    // By amount the March visits run 4'000, 1'000, unknown. Newest first, as checked next, they
    // run 9, 3 and 1 March.
    EXPECT_EQ(serviceTexts(months[0].rows), (QStringList{u"März 40"_s, u"März 10"_s, u"März ohne"_s}));
    EXPECT_EQ(serviceTexts(index.group(sorted, VisitGroupingMode::Date)[0].rows),
              (QStringList{u"März 10"_s, u"März ohne"_s, u"März 40"_s}));
}

// One pet can have visits under different clients, so the rows of its group may disagree about the
// owner in the title. The newest row decides, wherever it stands in the group.
TEST(VisitGrouping, AGroupTakesItsTitleFromItsNewestRowInEitherOrder)
{
    GroupingData d;
    const QUuid first = d.data.client(u"Zacharias"_s);
    const QUuid pet = d.data.pet(first, u"Bello"_s);
    d.visit(pet, u"beim alten Halter"_s, day(2024, 1, 1));
    const QUuid renamed = d.data.client(u"Anna"_s);
    // Only this visit is moved to the other client; the pet itself still belongs to Zacharias. The
    // owner shown in a row therefore comes from the visit.
    d.data.visit(pet, day(2025, 1, 1), [&](DatasetVisit &v) {
        v.clientID = renamed;
        v.serviceText = u"beim neuen Halter"_s;
        v.amountCents = 1;
    });
    const CRMDataset built = d.data.build();
    const VisitListIndex index(built);
    // Ascending dates put the newest row last, so under AsGiven a title taken from the first row
    // would name Zacharias.
    const RowList<VisitRowModel> oldestFirst =
        index.sortedForTable(index.query({}, testToday()).rows, {{VisitColumn::Date, true}});
    ASSERT_EQ(serviceTexts(oldestFirst), (QStringList{u"beim alten Halter"_s, u"beim neuen Halter"_s}));
    for (const auto order : {ListQuery::GroupRows::NewestFirst, ListQuery::GroupRows::AsGiven}) {
        const QList<VisitRowGroup> groups = index.group(oldestFirst, VisitGroupingMode::Pets, order);
        // Both visits have the same pet id, so the different owners must not split the group. It
        // also guards the access to groups[0].
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].title, u"Bello · Hund · Anna"_s);
        EXPECT_EQ(groups, ListQuery::group(oldestFirst, VisitGroupingMode::Pets, order));
    }
}

TEST(VisitTableOrder, UnknownAmountsSortApartFromStoredNegativeOnes)
{
    GroupingData d;
    const QUuid pet = d.data.pet(d.data.client(u"Anna"_s), u"Bello"_s);
    d.visit(pet, u"minus eins"_s, day(2025, 1, 1), -1);
    d.visit(pet, u"unbekannt alt"_s, day(2025, 1, 2));
    d.visit(pet, u"null"_s, day(2025, 1, 3), 0);
    d.visit(pet, u"minus hundert"_s, day(2025, 1, 4), -100);
    d.visit(pet, u"unbekannt neu"_s, day(2025, 1, 5));
    // The two ends of the range also rule out comparing by subtraction, which would overflow here.
    d.visit(pet, u"viel"_s, day(2025, 1, 6), std::numeric_limits<qint64>::max());
    d.visit(pet, u"ganz wenig"_s, day(2025, 1, 7), std::numeric_limits<qint64>::min());
    const CRMDataset built = d.data.build();
    const VisitListIndex index(built);
    const RowList<VisitRowModel> rows = index.query({}, testToday()).rows;

    // Sorts through the index, checks the result against the pure function and returns the service
    // texts, so each expectation below covers both.
    const auto sortedBy = [&](const QList<VisitColumnSort> &keys) {
        const RowList<VisitRowModel> sorted = index.sortedForTable(rows, keys);
        EXPECT_EQ(sorted, ListQuery::sortedForTable(ListQuery::visits(built, {}, testToday()).rows, keys));
        return serviceTexts(sorted);
    };
    // Equal keys (the two unknown amounts) stay newest first in both directions.
    EXPECT_EQ(sortedBy({{VisitColumn::Amount, true}}),
              (QStringList{u"unbekannt neu"_s, u"unbekannt alt"_s, u"ganz wenig"_s, u"minus hundert"_s,
                           u"minus eins"_s, u"null"_s, u"viel"_s}));
    EXPECT_EQ(sortedBy({{VisitColumn::Amount, false}}),
              (QStringList{u"viel"_s, u"null"_s, u"minus eins"_s, u"minus hundert"_s, u"ganz wenig"_s,
                           u"unbekannt neu"_s, u"unbekannt alt"_s}));
    // No visit has a tip, so all keys are equal and the newest visit, that of 7 January, stays
    // first.
    EXPECT_EQ(sortedBy({{VisitColumn::Tip, false}}).first(), u"ganz wenig"_s);

    // The rows are newest first, 7 January at index 0, so index 6 is 1 January and index 2 is 5
    // January.
    const VisitRowModel &minusOne = rows[6];
    const VisitRowModel &unknown = rows[2];
    // Makes sure the two indices still point at the intended visits, should the data above change.
    ASSERT_EQ(minusOne.amountCents, -1);
    ASSERT_FALSE(unknown.amountCents.has_value());
    EXPECT_EQ(minusOne.amountKey(), unknown.amountKey()); // the display key cannot tell them apart
    // Negative means the first argument sorts before the second in ascending order.
    EXPECT_LT(ListQuery::compareVisitColumn(unknown, minusOne, VisitColumn::Amount), 0);
    // Used as a strict "comes before" test: true one way round and false the other. Descending,
    // the stored -1 goes before the unknown amount.
    EXPECT_TRUE(ListQuery::visitTableOrder(minusOne, unknown, {{VisitColumn::Amount, false}}));
    EXPECT_FALSE(ListQuery::visitTableOrder(unknown, minusOne, {{VisitColumn::Amount, false}}));
}

// Covers the columns that sort by date or by shown text, several keys at once, and no key. Each
// service text begins with the number of its visit, which makes the expected lists easy to follow.
TEST(VisitTableOrder, DatesTextsAndSeveralKeys)
{
    GroupingData d;
    const QUuid anna = d.data.client(u"anna"_s);
    const QUuid zoe = d.data.client(u"Zoë"_s);
    const QUuid bello = d.data.pet(anna, u"Bello"_s);
    const QUuid aeffchen = d.data.pet(zoe, u"Äffchen"_s);
    const QUuid other = d.data.pet(zoe, u"affe"_s);
    // Visits 1, 4 and 5 share the pet Bello, and 2, 3 and 4 share a day, so nearly every column
    // has ties to resolve.
    d.data.visit(bello, std::nullopt, [](DatasetVisit &v) { v.serviceText = u"1 undatiert"_s; });
    d.data.visit(aeffchen, day(2025, 1, 1), [](DatasetVisit &v) {
        v.serviceText = u"2 Äffchen"_s;
        v.paymentMethod = PaymentMethodValue::Paypal;
        v.status = VisitStatusValue::NoShow;
    });
    d.data.visit(other, day(2025, 1, 1), [](DatasetVisit &v) {
        v.serviceText = u"3 affe"_s;
        // A stored "none" has to sort with the visits that have no payment method at all.
        v.paymentMethod = PaymentMethod::fromRawValue(u"none"_s);
    });
    d.data.visit(bello, day(2025, 1, 1), [](DatasetVisit &v) {
        v.serviceText = u"4 bello"_s;
        v.paymentMethod = PaymentMethodValue::Cash;
        // A status that is not recognized sorts by the text shown for it, which begins with
        // "Unbekannter Status".
        v.status = VisitStatus::fromRawValue(u"archiviert"_s);
    });
    const QUuid tag = d.data.tag(TagKindValue::Group, u"VIP"_s);
    d.data.assign(tag, SectionOwner::visit(d.data.visit(bello, day(2024, 5, 5), [](DatasetVisit &v) {
        v.serviceText = u"5 markiert"_s;
    })));
    const CRMDataset built = d.data.build();
    const VisitListIndex index(built);
    const RowList<VisitRowModel> rows = index.query({}, testToday()).rows;
    const auto sortedBy = [&](const QList<VisitColumnSort> &keys) {
        const RowList<VisitRowModel> sorted = index.sortedForTable(rows, keys);
        EXPECT_EQ(sorted, ListQuery::sortedForTable(ListQuery::visits(built, {}, testToday()).rows, keys));
        return serviceTexts(sorted);
    };
    // The order of the query is what ties fall back to below. Within one day it is the reverse of
    // adding: 4, 3, 2.
    const QStringList newestFirst = serviceTexts(rows);
    EXPECT_EQ(newestFirst,
              (QStringList{u"4 bello"_s, u"3 affe"_s, u"2 Äffchen"_s, u"5 markiert"_s, u"1 undatiert"_s}));
    // Undated first ascending, last descending; same days stay newest first in both.
    EXPECT_EQ(sortedBy({{VisitColumn::Date, true}}),
              (QStringList{u"1 undatiert"_s, u"5 markiert"_s, u"4 bello"_s, u"3 affe"_s, u"2 Äffchen"_s}));
    EXPECT_EQ(sortedBy({{VisitColumn::Date, false}}),
              (QStringList{u"4 bello"_s, u"3 affe"_s, u"2 Äffchen"_s, u"5 markiert"_s, u"1 undatiert"_s}));
    // German order ignoring case: Äffchen before affe, equal names stay newest first.
    EXPECT_EQ(sortedBy({{VisitColumn::Pet, true}}),
              (QStringList{u"2 Äffchen"_s, u"3 affe"_s, u"4 bello"_s, u"5 markiert"_s, u"1 undatiert"_s}));
    // The second key matters only where the owners are equal: Zoë comes first with affe before
    // Äffchen. The three visits of anna tie on both keys and stay newest first.
    EXPECT_EQ(sortedBy({{VisitColumn::Owner, false}, {VisitColumn::Pet, false}}),
              (QStringList{u"3 affe"_s, u"2 Äffchen"_s, u"4 bello"_s, u"5 markiert"_s, u"1 undatiert"_s}));
    // Bar, Karte (EC), Nicht angegeben (three), PayPal.
    EXPECT_EQ(sortedBy({{VisitColumn::Payment, true}}),
              (QStringList{u"4 bello"_s, u"3 affe"_s, u"5 markiert"_s, u"1 undatiert"_s, u"2 Äffchen"_s}));
    // Abgeschlossen (three), Nicht erschienen, Unbekannter Status (archiviert).
    EXPECT_EQ(sortedBy({{VisitColumn::Status, true}}),
              (QStringList{u"3 affe"_s, u"5 markiert"_s, u"1 undatiert"_s, u"2 Äffchen"_s, u"4 bello"_s}));
    // Only one visit has a tag, so descending order must bring it to the top.
    EXPECT_EQ(sortedBy({{VisitColumn::Markers, false}}).first(), u"5 markiert"_s);
    EXPECT_EQ(sortedBy({{VisitColumn::Service, false}}).first(), u"5 markiert"_s);
    // No keys at all leave the rows as they came.
    EXPECT_EQ(sortedBy({}), newestFirst);
}

// Digits in a text compare as a number, so 9 comes before 10 and 10 before 100. Compared character
// by character, "10" and "100" would both come before "9". The small initial of "paket 9" also
// shows that case is ignored.
TEST(VisitTableOrder, TextColumnsOrderRunsOfDigitsByValue)
{
    GroupingData d;
    const QUuid client = d.data.client(u"Kundin 10"_s);
    // Pet and service carry the same number in each visit, so one expected list serves both
    // columns.
    d.visit(d.data.pet(client, u"Bello 10"_s), u"Paket 10"_s, day(2025, 1, 3));
    d.visit(d.data.pet(d.data.client(u"Kundin 9"_s), u"Bello 9"_s), u"paket 9"_s, day(2025, 1, 2));
    // Belongs to "Kundin 10" as well, so the owner column has a tie between this visit and the
    // first one.
    d.visit(d.data.pet(client, u"Bello 100"_s), u"Paket 100"_s, day(2025, 1, 1));
    const CRMDataset built = d.data.build();
    const VisitListIndex index(built);
    const RowList<VisitRowModel> rows = index.query({}, testToday()).rows;
    const QStringList byValue{u"paket 9"_s, u"Paket 10"_s, u"Paket 100"_s};
    for (const VisitColumn column : {VisitColumn::Service, VisitColumn::Pet, VisitColumn::Owner}) {
        const RowList<VisitRowModel> sorted = index.sortedForTable(rows, {{column, true}});
        EXPECT_EQ(sorted, ListQuery::sortedForTable(ListQuery::visits(built, {}, testToday()).rows,
                                                    {{column, true}}));
        // The owner has only two distinct values, so for that column just the first place, that of
        // "Kundin 9", is checked.
        if (column != VisitColumn::Owner)
            EXPECT_EQ(serviceTexts(sorted), byValue);
        else
            EXPECT_EQ(serviceTexts(sorted).first(), u"paket 9"_s);
    }
}
