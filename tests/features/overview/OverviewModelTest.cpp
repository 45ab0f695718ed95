/*
 * Checks what the start page's model computes from a real store: heading, four tiles, recent
 * visits, important flags and the shortcut that depends on them. Most tests fill the store first
 * and then call overview(), which builds and shows the model, so its first read already sees the
 * data. Later changes are driven by hiding and showing the model or by rechecking its clock. The
 * tile texts are tested separately on hand-made results, without a store.
 */
#include "OverviewFixture.h"

#include "domain/statistics/KnownSum.h"
#include "domain/statistics/StatisticsResult.h"
#include "features/statistics/DatasetPageLoader.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class OverviewModelTest : public OverviewFixture
{
protected:
    QStringList shortcutTitles()
    {
        QStringList titles;
        for (const OverviewModel::ShortcutItem &item : overview().shortcuts())
            titles.append(item.title);
        return titles;
    }
    // A visit without a service text yields an empty string rather than being skipped, so
    // positions in the list match the rows.
    QStringList recentServices()
    {
        QStringList services;
        for (const VisitRowModel &row : overview().recentVisits())
            services.append(row.serviceText.value_or(QString()));
        return services;
    }
};

// The titles without any flagged card, in display order. With flagged cards a seventh title
// follows these.
const QStringList overviewSixShortcuts{u"Alle Kunden"_s, u"Hunde"_s, u"Katzen"_s, u"Besuche dieser Woche"_s,
                                       u"Besuche ohne Datum"_s, u"Statistik"_s};

} // namespace

TEST_F(OverviewModelTest, AnEmptyStoreShowsZerosNoVisitsAndSixShortcuts)
{
    OverviewModel &model = overview();
    EXPECT_EQ(model.heading(), u"Tandor · März 2026"_s);
    EXPECT_EQ(model.loadError(), std::nullopt);
    EXPECT_EQ(model.tiles(),
              (QList<KPITileContent>{
                  {u"Abgeschlossene Besuche (Monat)"_s, u"0"_s, u"Abgesagt 0 · nicht erschienen 0"_s, {}},
                  {u"Erfasster Leistungsumsatz (Monat)"_s, u"0,00 €"_s, u"Kein Zahlungsabgleich"_s, {}},
                  {u"Erfasstes Trinkgeld (Monat)"_s, u"0,00 €"_s, u"Getrennt von den Leistungen"_s, {}},
                  {u"Kunden / Tiere (Monat)"_s, u"0 / 0"_s, u"Hunde 0 · Katzen 0"_s, {}}}));
    EXPECT_TRUE(model.recentVisits().isEmpty());
    EXPECT_EQ(model.importantFlagCount(), 0);
    EXPECT_EQ(shortcutTitles(), overviewSixShortcuts);
}

// Feeds edited results straight into the static tileContents(), which reaches cases such as an
// overflowed sum without building a store for them.
TEST(OverviewTileTexts, Table)
{
    struct Row
    {
        const char *name;
        std::function<void(StatisticsResult &)> edit;
        // Position in the returned list: 0 completed visits, 1 revenue, 2 tips, 3 clients and
        // pets.
        int tile;
        QString value;
        QString note;
    };
    KnownSum overflowed;
    // The flag must win over the number: although cents holds a value, the tile is expected to
    // show the overflow text instead of an amount.
    overflowed.overflow = true;
    overflowed.cents = std::numeric_limits<qint64>::max();
    // In the second row 4550 cents and one unknown amount give 45,50 €, with the unknown one
    // counted only in the note. Unknown tips replace the usual note, whereas unknown revenue is
    // appended to it.
    const QList<Row> rows{
        {"counts", [](StatisticsResult &m) { m.completed = 12345; m.cancelled = 2; m.noShow = 1; }, 0,
         u"12345"_s, u"Abgesagt 2 · nicht erschienen 1"_s},
        {"revenue with one unknown amount",
         [](StatisticsResult &m) { m.revenue.add(4550); m.revenue.add(std::nullopt); }, 1, u"45,50 €"_s,
         u"Kein Zahlungsabgleich · 1 ohne Betrag"_s},
        {"revenue overflowed", [&](StatisticsResult &m) { m.revenue = overflowed; }, 1, u"Summe zu groß"_s,
         u"Kein Zahlungsabgleich"_s},
        {"tips with unknown ones",
         [](StatisticsResult &m) { m.tips.add(300); m.tips.add(std::nullopt); m.tips.add(std::nullopt); }, 2,
         u"3,00 €"_s, u"2 ohne Angabe"_s},
        {"tips overflowed", [&](StatisticsResult &m) { m.tips = overflowed; }, 2, u"Summe zu groß"_s,
         u"Getrennt von den Leistungen"_s},
        {"dogs and cats",
         [](StatisticsResult &m) {
             m.clients = 3;
             m.pets = 5;
             // The two pets of other species appear only in the total of 5, so the note's 2 and 1
             // do not add up to it.
             m.petsBySpecies = {{SpeciesFilter::Dog, 2}, {SpeciesFilter::Cat, 1}, {SpeciesFilter::Other, 2}};
         },
         3, u"3 / 5"_s, u"Hunde 2 · Katzen 1"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh result per row keeps one row's edits out of the next.
        StatisticsResult month;
        row.edit(month);
        const KPITileContent tile = OverviewModel::tileContents(month).at(row.tile);
        EXPECT_EQ(tile.value, row.value);
        EXPECT_EQ(tile.note, row.note);
        EXPECT_EQ(tile.comparison, std::nullopt);
    }
}

TEST_F(OverviewModelTest, TheMonthsFiguresComeFromTheStore)
{
    // A bird, so the pet is counted in 1 / 1 while dogs and cats both stay at 0.
    const QUuid odd = addOwnerAndPet(u"Anna Muster"_s, u"Piep"_s, u"bird"_s);
    // Completed but without an amount: it raises the visit count to 1 and the unknown amounts to
    // 1, and leaves revenue at 0,00 €.
    addListVisit(odd, {.day = u"2026-03-01"_s, .amountCents = std::nullopt});
    addListVisit(odd, {.day = u"2026-03-01"_s, .status = u"cancelled"_s});
    // One day before the month begins. If it leaked in, revenue would read 50,00 € and the count
    // 2.
    addListVisit(odd, {.day = u"2026-02-28"_s, .amountCents = 5000});
    OverviewModel &model = overview();
    const QList<KPITileContent> tiles = model.tiles();
    EXPECT_EQ(tiles[0].value, u"1"_s);
    EXPECT_EQ(tiles[0].note, u"Abgesagt 1 · nicht erschienen 0"_s);
    EXPECT_EQ(tiles[1].value, u"0,00 €"_s);
    EXPECT_EQ(tiles[1].note, u"Kein Zahlungsabgleich · 1 ohne Betrag"_s);
    EXPECT_EQ(tiles[3].value, u"1 / 1"_s);
    EXPECT_EQ(tiles[3].note, u"Hunde 0 · Katzen 0"_s);
}

TEST_F(OverviewModelTest, TheEightNewestDatedVisitsInTheVisitListsOrder)
{
    // The breed is padded with spaces and a line break so that trimmedBreed() has something to
    // remove.
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s, u"dog"_s, u"  Pudel\n"_s);
    // The day is padded to two digits, so 3 becomes 2026-02-03.
    for (int day = 1; day <= 10; ++day)
        addListVisit(bello, {.day = u"2026-02-%1"_s.arg(day, 2, 10, QChar(u'0')), .service = u"Tag %1"_s.arg(day)});
    // The newest records of all, but without a date; and a later creation first on one day.
    addListVisit(bello, {.day = std::nullopt, .service = u"ohne Datum"_s, .createdAfter = 900});
    addListVisit(bello, {.day = u"2026-02-09"_s, .service = u"Tag 9, später"_s, .createdAfter = 5});

    // Twelve visits are stored. The undated one is left out, and of the eleven dated ones days 3,
    // 2 and 1 fall beyond the limit of eight.
    EXPECT_EQ(recentServices(), (QStringList{u"Tag 10"_s, u"Tag 9, später"_s, u"Tag 9"_s, u"Tag 8"_s, u"Tag 7"_s,
                                             u"Tag 6"_s, u"Tag 5"_s, u"Tag 4"_s}));
    const VisitRowModel &first = overview().recentVisits().first();
    EXPECT_EQ(first.petName, u"Bello"_s);
    EXPECT_EQ(OverviewModel::trimmedBreed(first), u"Pudel"_s);
    EXPECT_EQ(first.ownerName, u"Anna Muster"_s);
}

TEST_F(OverviewModelTest, CardsWithAnImportantFlagCountOnceEach)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s);
    // Taking the first pet is enough because this test adds only one owner and pet.
    const QUuid anna = store.repository.dataset().pets().first().clientID;
    const QUuid visit = addListVisit(bello);
    const QUuid bites = flag(SectionOwner::pet(bello), u"Beißt"_s, true);
    const QUuid allergy = flag(SectionOwner::pet(bello), u"Allergie"_s, true);
    // Makes three important assignments on two cards: Bello carries both flags and Anna one. The
    // count of 2 below is of cards, while importantFlags() holds the flags' ids.
    store.repository.setTag(bites, SectionOwner::client(anna), true);
    flag(SectionOwner::visit(visit), u"Zahlt bar"_s, false);

    OverviewModel &model = overview();
    EXPECT_EQ(model.importantFlagCount(), 2);
    EXPECT_EQ(model.importantFlags(), (QSet<QUuid>{bites, allergy}));
    EXPECT_EQ(shortcutTitles(), overviewSixShortcuts + QStringList{u"Karten mit wichtigem Hinweis: 2"_s});
}

TEST_F(OverviewModelTest, AFailedReadKeepsTheLastFiguresUntilTheNextGoodOne)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s);
    const QUuid visit = addListVisit(bello, {.day = u"2026-03-01"_s, .amountCents = 4000});
    OverviewModel &model = overview();
    const QList<KPITileContent> before = model.tiles();
    ASSERT_EQ(before[0].value, u"1"_s);

    // A save while hidden, and the next read fails.
    model.setShown(false);
    // The save comes while the page is hidden, so it is the next showing that has to read, and
    // that read meets the damaged visit.
    saveVisit(bello, 2026, 3, 1);
    damageUnsaved(visit);
    model.setShown(true);
    ASSERT_TRUE(model.loadError());
    EXPECT_FALSE(model.loadError()->isEmpty());
    // Still the figures from before the save. The second visit must not show up in part, neither
    // in the tiles nor in the recent rows.
    EXPECT_EQ(model.tiles(), before);
    EXPECT_EQ(model.recentVisits().size(), 1);

    // Coming back to the page reads again.
    repairUnsaved(visit);
    // No further save happens here, so a failed read must not count as up to date: showing the
    // page again has to retry it.
    model.setShown(false);
    model.setShown(true);
    EXPECT_EQ(model.loadError(), std::nullopt);
    EXPECT_EQ(model.tiles()[0].value, u"2"_s);
    EXPECT_EQ(model.recentVisits().size(), 2);
}

TEST_F(OverviewModelTest, ANewMonthMovesHeadingAndFiguresTogether)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s);
    addListVisit(bello, {.day = u"2026-03-31"_s});
    // 21:30 UTC is 23:30 in Berlin's summer time, still 31 March. It is set before overview() so
    // that the model's first read uses it.
    now = QDateTime(QDate(2026, 3, 31), QTime(21, 30), QTimeZone::utc());
    OverviewModel &model = overview();
    EXPECT_EQ(model.heading(), u"Tandor · März 2026"_s);
    EXPECT_EQ(model.tiles()[0].value, u"1"_s);

    // An hour later it is half past midnight in Berlin: 1 April.
    now = now.addSecs(3600);
    // Assigning to the time alone notifies nobody. The recheck makes the loader's clock compare
    // the day again.
    model.loader().clock().recheck();
    EXPECT_EQ(model.heading(), u"Tandor · April 2026"_s);
    EXPECT_EQ(model.today(), *CalendarDate::fromYearMonthDay(2026, 4, 1));
    EXPECT_EQ(model.tiles()[0].value, u"0"_s);
}

TEST_F(OverviewModelTest, AHiddenOverviewComputesNothingAfterASave)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s);
    OverviewModel &model = overview();
    // Attached after the model was first shown, so that first computation is not counted.
    QSignalSpy computed(&model, &OverviewModel::changed);
    model.setShown(false);
    saveVisit(bello, 2026, 3, 1);
    EXPECT_EQ(computed.size(), 0);
    EXPECT_EQ(model.tiles()[0].value, u"0"_s);

    model.setShown(true);
    EXPECT_EQ(computed.size(), 1);
    EXPECT_EQ(model.tiles()[0].value, u"1"_s);
    // Shown again without a change: nothing to do.
    model.setShown(false);
    model.setShown(true);
    EXPECT_EQ(computed.size(), 1);
}

TEST_F(OverviewModelTest, TheImportantFlagsShortcutListsTheClientsWithAnyOfThem)
{
    const QUuid bello = addOwnerAndPet(u"Anna Muster"_s, u"Bello"_s);
    const QUuid bites = flag(SectionOwner::pet(bello), u"Beißt"_s, true);
    const QUuid unused = flag(SectionOwner::pet(bello), u"Allergie"_s, true);
    // Takes the flag off the card but keeps its definition. The expected filter still contains it,
    // so the shortcut goes by the important flags that exist, not by those in use.
    store.repository.setTag(unused, SectionOwner::pet(bello), false);
    flag(SectionOwner::pet(bello), u"Zahlt bar"_s, false);

    overview().runShortcut(OverviewModel::Shortcut::ImportantFlags);
    ListFilter flagged;
    flagged.tags.flags = {bites, unused};
    EXPECT_EQ(listState.clients(), flagged);
    // Unlike the shortcuts that lead to visits, this one leaves the return section alone.
    EXPECT_EQ(listState.returnSection(), SidebarSection::Statistics);
    EXPECT_EQ(navigation.section(), SidebarSection::Clients);
}
