/*
 * Checks the visit list from stored row to shown cell: which texts appear, how rows fall into
 * sections and sort, what the context menu offers and writes, and how filter, selection and
 * overlay follow changes in the store. A typical test adds rows through the fixture, sets a filter
 * on listState if it needs one, and only then calls list(), which builds and shows the model on
 * first use. It then acts through the model, a menu entry or the repository, and compares table
 * texts, section titles or a record read back. Captions are compared word for word in German.
 */
#include "VisitListFixture.h"

#include "../lists/FilterBarFixtures.h"

#include "domain/trash/TrashGate.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitListKeptIndex.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableModel.h"
#include "repositories/QueryCounter.h"

#include "support/ModelStore.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** What one stored visit shows in the status, payment, amount and tip cells. */
struct StoredValuesCase
{
    QString status;
    std::optional<QString> payment;
    std::optional<qint64> amount;
    std::optional<qint64> tip;
    // In the order of the column loop in the test: status, payment, amount, tip.
    QStringList shown;
    // False for a missing method and for the stored text "none", but true for an unrecognised one
    // such as "crypto", because there a method was stated.
    bool paymentKnown;
    /** How the amount and tip cells read aloud. */
    QStringList spoken;
};

class VisitListStoredValues : public VisitListFixture, public testing::WithParamInterface<StoredValuesCase>
{
};

// A missing amount shows a dash and is spoken as "unbekannt", while a stored 0 shows "0,00 €".
// Mixing the two would turn an unknown price into a visit free of charge.
TEST_P(VisitListStoredValues, UnknownValuesAreKeptAndShownNeverZero)
{
    const StoredValuesCase &c = GetParam();
    const QUuid visit = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s),
                                     {.status = c.status, .payment = c.payment, .amountCents = c.amount,
                                      .tipCents = c.tip});
    const QModelIndex row = list().indexOf(visit);
    // Stops the test here if the visit is not listed, because the content of this row is
    // dereferenced further down.
    ASSERT_TRUE(row.isValid());
    QStringList shown;
    for (const VisitColumn column : {VisitColumn::Status, VisitColumn::Payment, VisitColumn::Amount, VisitColumn::Tip})
        shown.append(row.siblingAtColumn(VisitTableColumns::numberOf(column)).data().toString());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(VisitTableModel::contentOf(row)->paymentKnown, c.paymentKnown);
    QStringList spoken;
    for (const VisitColumn column : {VisitColumn::Amount, VisitColumn::Tip})
        spoken.append(row.siblingAtColumn(VisitTableColumns::numberOf(column)).data(Qt::AccessibleTextRole).toString());
    EXPECT_EQ(spoken, c.spoken);

    // A tag written through the menu leaves the stored texts as they were.
    const QList<MenuEntry> menu = list().contextMenu(QList<QUuid>{visit});
    // The entry is looked up by its titles, submenu first. It belongs to the menu list, which is
    // therefore kept in a local until after the trigger.
    const MenuEntry *red = filterBarEntry(menu, {u"Farbe"_s, u"Rot"_s});
    ASSERT_NE(red, nullptr);
    red->trigger(true);
    const std::optional<VisitRecord> stored = store.repository.visitRecord(visit);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status.rawValue(), c.status);
    // Both sides become an optional raw text, so "none" and a missing method stay apart here
    // although their cells read the same.
    EXPECT_EQ(stored->paymentMethod ? std::optional(stored->paymentMethod->rawValue()) : std::nullopt, c.payment);
    EXPECT_EQ(stored->amountCents, c.amount);
}

// Amounts are in cents: 4550 reads as "45,50 €" and -300 as "-3,00 €". The digit separators in
// 1'234'567'89 set the last two digits apart as cents, giving "1.234.567,89 €".
INSTANTIATE_TEST_SUITE_P(
    Cases, VisitListStoredValues,
    testing::Values(
        StoredValuesCase{u"completed"_s, u"cash"_s, 4550, 0,
                         {u"Abgeschlossen"_s, u"Bar"_s, u"45,50 €"_s, u"0,00 €"_s}, true,
                         {u"45,50 €"_s, u"0,00 €"_s}},
        StoredValuesCase{u"planned"_s, u"crypto"_s, std::nullopt, std::nullopt,
                         {u"Unbekannter Status (planned)"_s, u"Unbekannter Wert (crypto)"_s, u"–"_s, u"–"_s}, true,
                         {u"unbekannt"_s, u"unbekannt"_s}},
        // "none" is how some devices stored "no method": it reads as the filter and sort treat it.
        StoredValuesCase{u"noShow"_s, u"none"_s, 0, std::nullopt,
                         {u"Nicht erschienen"_s, u"Nicht angegeben"_s, u"0,00 €"_s, u"–"_s}, false,
                         {u"0,00 €"_s, u"unbekannt"_s}},
        StoredValuesCase{u"cancelled"_s, std::nullopt, -300, 1'234'567'89,
                         {u"Abgesagt"_s, u"Nicht angegeben"_s, u"-3,00 €"_s, u"1.234.567,89 €"_s}, false,
                         {u"-3,00 €"_s, u"1.234.567,89 €"_s}}));

/** Sections by grouping over the same visits. */
struct SectionsCase
{
    VisitGroupingMode grouping;
    QStringList titles;
};

class VisitListSections : public VisitListFixture, public testing::WithParamInterface<SectionsCase>
{
protected:
    // Two visits for each of two pets, one of them undated, so that the groupings split the same
    // four visits differently. By date, 14 and 2 February share "Februar 2026 (2)" although they
    // belong to different pets; by pet or client there are two sections of two.
    void addVisits()
    {
        const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s, u"dog"_s, u"Pudel"_s);
        // Mia has no breed, so her section title falls back to the species and reads "Mia · Katze
        // · Bert", whereas Bello's names the breed "Pudel".
        const QUuid mia = addOwnerAndPet(u"Bert"_s, u"Mia"_s, u"cat"_s);
        addListVisit(bello, {.day = u"2026-02-14"_s});
        addListVisit(bello, {.day = u"2026-01-03"_s});
        addListVisit(mia, {.day = u"2026-02-02"_s});
        addListVisit(mia, {.day = std::nullopt});
    }
};

TEST_P(VisitListSections, TitlesWithCountsInTheirOrder)
{
    addVisits();
    ListFilter grouped;
    grouped.grouping = GetParam().grouping;
    // The grouping is in the list state before sectionTitles() creates the list, so the list
    // starts with it and needs no later switch.
    listState.setFilter(ListKind::Visits, grouped);
    EXPECT_EQ(sectionTitles(), GetParam().titles);
}

// By date the newest month comes first and the undated visits form the last section.
INSTANTIATE_TEST_SUITE_P(
    Groupings, VisitListSections,
    testing::Values(SectionsCase{VisitGroupingMode::Date,
                                 {u"Februar 2026 (2)"_s, u"Januar 2026 (1)"_s, u"Ohne Datum (1)"_s}},
                    SectionsCase{VisitGroupingMode::Pets,
                                 {u"Bello · Pudel · Anna (2)"_s, u"Mia · Katze · Bert (2)"_s}},
                    SectionsCase{VisitGroupingMode::Clients, {u"Anna (2)"_s, u"Bert (2)"_s}},
                    SectionsCase{VisitGroupingMode::None, {u"Alle Besuche (4)"_s}}));

/** A column sort in every grouping: the sections stay, the rows inside them follow the column. */
class VisitListColumnSort : public VisitListFixture, public testing::WithParamInterface<VisitGroupingMode>
{
};

TEST_P(VisitListColumnSort, SortsWithinEachSection)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    const QUuid mia = addOwnerAndPet(u"Bert"_s, u"Mia"_s, u"cat"_s);
    addListVisit(bello, {.day = u"2026-02-20"_s, .amountCents = 4000});
    addListVisit(bello, {.day = u"2026-02-10"_s, .amountCents = 0});
    addListVisit(bello, {.day = u"2026-02-05"_s});
    addListVisit(mia, {.day = u"2026-01-20"_s, .amountCents = 2500});
    addListVisit(mia, {.day = u"2026-01-10"_s, .amountCents = 900});
    // A second amount of 0 makes a tie with Bello's visit of 10 February. Ungrouped, the ascending
    // order is unknown, 0 (12 February), 0 (10 February), 900, 2500, 4000.
    addListVisit(mia, {.day = u"2026-02-12"_s, .amountCents = 0, .createdAfter = 5});
    ListFilter grouped;
    grouped.grouping = GetParam();
    listState.setFilter(ListKind::Visits, grouped);
    // Taken before any sort, as the measure for both comparisons below: sorting must neither move
    // a section nor change its count.
    const QStringList titles = sectionTitles();

    list().sortByColumn(VisitColumn::Amount);
    // A newly clicked column goes to the front in ascending order, and the date stays behind it,
    // newest first, to decide between equal values.
    EXPECT_EQ(list().sortOrder(), (QList<VisitColumnSort>{{VisitColumn::Amount, true}, {VisitColumn::Date, false}}));
    EXPECT_EQ(sectionTitles(), titles);
    // Inside every section: unknown first, then ascending; equal amounts newest first.
    for (const VisitRowGroup &group : list().groups()) {
        const QList<VisitRowModel> rows = group.rows.toList();
        // The check fails as soon as a row ranks before the one above it. Amount and date are
        // compared as one key, so a wrong order among equal amounts is caught too.
        EXPECT_TRUE(std::is_sorted(rows.cbegin(), rows.cend(), [](const VisitRowModel &a, const VisitRowModel &b) {
            return a.amountOrder() < b.amountOrder()
                || (a.amountOrder() == b.amountOrder() && ListQuery::visitNewestFirst(a, b));
        })) << group.title.toStdString();
    }

    // Clicked again, the same column turns round.
    list().sortByColumn(VisitColumn::Amount);
    EXPECT_EQ(list().sortOrder().first(), (VisitColumnSort{VisitColumn::Amount, false}));
    for (const VisitRowGroup &group : list().groups()) {
        const QList<VisitRowModel> rows = group.rows.toList();
        // Only the amounts are compared this time; the order among equal amounts is left open.
        EXPECT_TRUE(std::is_sorted(rows.cbegin(), rows.cend(), [](const VisitRowModel &a, const VisitRowModel &b) {
            return a.amountOrder() > b.amountOrder();
        }));
    }
    EXPECT_EQ(sectionTitles(), titles);
}

INSTANTIATE_TEST_SUITE_P(Groupings, VisitListColumnSort,
                         testing::Values(VisitGroupingMode::Date, VisitGroupingMode::Pets,
                                         VisitGroupingMode::Clients, VisitGroupingMode::None));

TEST_F(VisitListFixture, UngroupedTheDateColumnTurnsRoundWithUndatedFirst)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(bello, {.day = u"2026-02-20"_s, .service = u"neu"_s});
    addListVisit(bello, {.day = std::nullopt, .service = u"ohne"_s});
    addListVisit(bello, {.day = u"2025-11-02"_s, .service = u"alt"_s});
    ListFilter ungrouped;
    ungrouped.grouping = VisitGroupingMode::None;
    listState.setFilter(ListKind::Visits, ungrouped);
    EXPECT_EQ(columnTexts(VisitColumn::Service), (QStringList{u"neu"_s, u"alt"_s, u"ohne"_s}));
    // The list is already sorted by date, newest first, so a single click turns it round instead
    // of adding a new key. The undated visit takes part in the turn and moves from last to first.
    list().sortByColumn(VisitColumn::Date);
    EXPECT_EQ(columnTexts(VisitColumn::Service), (QStringList{u"ohne"_s, u"alt"_s, u"neu"_s}));
    EXPECT_EQ(columnTexts(VisitColumn::Date), (QStringList{u"Ohne Datum"_s, u"02.11.2025"_s, u"20.02.2026"_s}));
}

TEST_F(VisitListFixture, AServiceOfSeveralLinesShowsItsLinesSideBySideAndStaysStoredAsTyped)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    // In the second case the empty line, the line of spaces and the outer line breaks vanish and
    // the space after "Baden" is trimmed, which leaves two parts. The comma in the third case is
    // no line break, so that text stays whole.
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {{u"Baden\nSchneiden\nKrallen"_s, u"Baden · Schneiden · Krallen"_s},
                 {u"\nBaden \n\n  \r\nKrallen\n"_s, u"Baden · Krallen"_s},
                 {u"Baden, Schneiden"_s, u"Baden, Schneiden"_s}};
    QList<QUuid> visits;
    QStringList shown;
    for (int day = 0; day < int(std::size(cases)); ++day) {
        // The days run 23, 22, 21, so the newest-first order of the list matches the order of the
        // cases. The formula yields valid dates for up to four cases.
        visits.append(addListVisit(bello, {.day = u"2026-02-2%1"_s.arg(3 - day), .service = cases[day].stored}));
        shown.append(cases[day].shown);
    }
    EXPECT_EQ(columnTexts(VisitColumn::Service), shown);
    for (int day = 0; day < int(std::size(cases)); ++day)
        EXPECT_EQ(store.repository.visitRecord(visits[day])->serviceText, cases[day].stored);
}

TEST_F(VisitListFixture, StatusChangeFromTheMenuForAnUndatedImportedVisit)
{
    const QUuid visit = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s),
                                     {.day = std::nullopt, .status = u"needsReview"_s, .imported = true});
    // Fetches the menu anew on each call, because its entries depend on the status at that moment.
    // A missing submenu gives an empty list, which fails the comparison instead of crashing. In
    // the titles, brackets mark the visit's current status.
    const auto statusItems = [this, visit] {
        const QList<MenuEntry> menu = list().contextMenu(QList<QUuid>{visit});
        const MenuEntry *submenu = filterBarEntry(menu, {u"Status ändern"_s});
        return submenu ? filterBarTitles(submenu->children) : QStringList();
    };
    EXPECT_EQ(statusItems(), (QStringList{u"(Noch zu ergänzen)"_s, u"Abgeschlossen"_s, u"Abgesagt"_s,
                                          u"Nicht erschienen"_s}));
    const QList<MenuEntry> menu = list().contextMenu(QList<QUuid>{visit});
    EXPECT_EQ(filterBarEntry(menu, {u"Status ändern"_s, u"Noch zu ergänzen"_s})->symbolName, u"checkmark"_s);

    // The menu is a temporary that lives to the end of this statement, long enough for the entry
    // found in it to be triggered.
    filterBarEntry(list().contextMenu(QList<QUuid>{visit}), {u"Status ändern"_s, u"Abgesagt"_s})->trigger(false);
    EXPECT_EQ(list().menuFailure(), std::nullopt);
    EXPECT_EQ(store.repository.visitRecord(visit)->status, VisitStatus(VisitStatusValue::Cancelled));
    // Changing the status must not give an undated visit a date.
    EXPECT_EQ(store.repository.visitRecord(visit)->visitDate, std::nullopt);
    EXPECT_EQ(columnTexts(VisitColumn::Status), QStringList{u"Abgesagt"_s});
    EXPECT_EQ(statusItems(), (QStringList{u"Noch zu ergänzen"_s, u"Abgeschlossen"_s, u"(Abgesagt)"_s,
                                          u"Nicht erschienen"_s}));
}

TEST_F(VisitListFixture, AnUnknownStatusChecksNoItemAndAFailedChangeIsReported)
{
    const QUuid visit = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s), {.status = u"planned"_s});
    const QList<MenuEntry> statusMenu = list().contextMenu(QList<QUuid>{visit});
    const MenuEntry *submenu = filterBarEntry(statusMenu, {u"Status ändern"_s});
    ASSERT_NE(submenu, nullptr);
    // "planned" matches none of the offered statuses, so no entry counts as the current one: all
    // can be chosen and none carries a check mark.
    for (const MenuEntry &item : submenu->children) {
        EXPECT_TRUE(item.enabled) << item.title.toStdString();
        EXPECT_TRUE(item.symbolName.isEmpty());
    }

    // The visit went elsewhere while the menu was open.
    const QList<MenuEntry> menu = list().contextMenu(QList<QUuid>{visit});
    store.repository.moveToTrash(TrashRootType::Visit, visit, TrashGate{});
    // Set up after the move to the trash, so that it counts only the failure of the menu entry.
    // That entry was built while the visit was still listed and still refers to it.
    QSignalSpy failures(&list(), &VisitListModel::menuFailureChanged);
    filterBarEntry(menu, {u"Status ändern"_s, u"Abgeschlossen"_s})->trigger(false);
    EXPECT_EQ(failures.count(), 1);
    EXPECT_TRUE(list().menuFailure());
}

TEST_F(VisitListFixture, NamesAndTextsStayText)
{
    // The spaces around the breed are there to be trimmed: title and pet cell show "Pudel & Mix".
    // The angle brackets and "&" in all these names must come through as typed, neither escaped
    // nor read as markup.
    const QUuid pet = addOwnerAndPet(u"Anna <i>&</i> Bert"_s, u"Bello & <b>Co</b>"_s, u"dog"_s, u" Pudel & Mix "_s);
    const QUuid visit = addListVisit(pet, {.service = u"Baden & <b>Schneiden</b>"_s});
    tagVisit(visit, TagKindValue::Flag, u"Beißt & <b>kratzt</b>"_s);
    ListFilter byPets;
    byPets.grouping = VisitGroupingMode::Pets;
    listState.setFilter(ListKind::Visits, byPets);

    EXPECT_EQ(sectionTitles(), QStringList{u"Bello & <b>Co</b> · Pudel & Mix · Anna <i>&</i> Bert (1)"_s});
    EXPECT_EQ(columnTexts(VisitColumn::Pet), QStringList{u"Bello & <b>Co</b> · Pudel & Mix"_s});
    EXPECT_EQ(columnTexts(VisitColumn::Owner), QStringList{u"Anna <i>&</i> Bert"_s});
    EXPECT_EQ(columnTexts(VisitColumn::Service), QStringList{u"Baden & <b>Schneiden</b>"_s});
    EXPECT_EQ(columnTexts(VisitColumn::Markers), QStringList{u"Beißt & <b>kratzt</b>"_s});
    // The menu keeps the name as it is; filling a menu makes its "&" text.
    EXPECT_NE(filterBarEntry(list().contextMenu(QList<QUuid>{visit}), {u"Flags"_s, u"Beißt & <b>kratzt</b>"_s}),
              nullptr);
    // In a Qt menu a single "&" marks the shortcut letter and is not shown, so it is doubled, but
    // only in the text handed to the menu.
    EXPECT_EQ(MenuEntry::menuText(u"Beißt & <b>kratzt</b>"_s), u"Beißt && <b>kratzt</b>"_s);
}

TEST_F(VisitListFixture, TheTreeModelHoldsTogetherThroughEveryReset)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(bello, {.day = u"2026-02-14"_s});
    addListVisit(bello, {.day = std::nullopt});
    // The tester follows the model's signals and checks its structure again after changes. In
    // Fatal mode a broken rule aborts the run, which is why the steps up to the last lines need no
    // expectations of their own.
    QAbstractItemModelTester tester(&list().tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const VisitGroupingMode grouping : {VisitGroupingMode::Pets, VisitGroupingMode::None, VisitGroupingMode::Date}) {
        // Starts from the current filter, so each round changes the grouping and nothing else.
        ListFilter filter = list().filter();
        filter.grouping = grouping;
        list().setFilter(filter);
        list().sortByColumn(VisitColumn::Owner);
    }
    // No visit matches "zzz", so the table goes from filled to empty and back, where rows left
    // over from the earlier state would show.
    list().setQuery(u"zzz"_s);
    list().setQuery(QString());
    saveVisit(addOwnerAndPet(u"Bert"_s, u"Mia"_s), 2025, 12, 1);
    // Date is the last grouping set above, so the first row is the visit of 14 February.
    // Cancelling it must leave it in its section, still counted as 1.
    store.repository.setVisitStatus(list().groups().first().rows.first().id, VisitStatusValue::Cancelled);
    EXPECT_EQ(sectionTitles(), (QStringList{u"Februar 2026 (1)"_s, u"Dezember 2025 (1)"_s, u"Ohne Datum (1)"_s}));
    // Section rows are headings: they hold no columns of their own and cannot be selected.
    const QModelIndex section = list().tableModel().index(0, 0);
    EXPECT_EQ(section.data(VisitTableModel::SectionRole), true);
    EXPECT_FALSE(list().tableModel().flags(section) & Qt::ItemIsSelectable);
    EXPECT_EQ(VisitTableModel::visitOf(section), std::nullopt);
}

TEST_F(VisitListFixture, OverlayByWhatIsMissing)
{
    const VisitListModel::Overlay noVisits{u"Noch keine Besuche"_s, u"calendar"_s,
                                           u"Ein Besuch wird immer einem bestehenden Tier zugeordnet."_s,
                                           u"Besuch erfassen"_s};
    // A search is active, but the store holds no visit at all. The overlay then still invites a
    // first visit instead of blaming the search.
    list().setQuery(u"Zebra"_s);
    EXPECT_EQ(list().overlay(), noVisits);
    QSignalSpy forms(&list(), &VisitListModel::formRequested);
    list().newVisit();
    ASSERT_EQ(forms.count(), 1);
    // A request without a visit id stands for a new visit; the instant is the one the fixture's
    // fixed clock returns.
    EXPECT_EQ(forms.first().first().value<VisitListModel::FormRequest>(),
              (VisitListModel::FormRequest{std::nullopt, testInstant(7200)}));

    saveVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s), 2026, 2, 14);
    // Now there is a visit but "Zebra" does not match it, so the overlay points to filter and
    // search and offers no button text of its own.
    EXPECT_EQ(list().overlay(), (VisitListModel::Overlay{u"Keine passenden Besuche"_s,
                                                          u"line.3.horizontal.decrease.circle"_s,
                                                          u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s,
                                                          std::nullopt}));
    list().setQuery(u"bel"_s);
    EXPECT_EQ(list().overlay(), std::nullopt);

    // A failed read shows its error, never an empty store.
    store.persistence.close();
    list().reload();
    // An assertion rather than an expectation, because the error text is dereferenced below as the
    // overlay's message.
    ASSERT_TRUE(list().loadError());
    EXPECT_EQ(list().overlay(), (VisitListModel::Overlay{u"Besuche konnten nicht geladen werden"_s,
                                                          u"exclamationmark.triangle"_s, *list().loadError(),
                                                          std::nullopt}));
    // Bello's visit was listed before the failed read; it must not stay on screen beneath the
    // error.
    EXPECT_EQ(list().tableModel().rowCount(), 0);
}

TEST_F(VisitListFixture, AKeystrokeOnlyAsksTheKeptIndexAndAHiddenListWaits)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(addOwnerAndPet(u"Bert"_s, u"Mia"_s));
    addListVisit(bello);
    // Creates the list and lets it read the store before the counter starts, so that first read is
    // not counted.
    list();
    QueryCounter reads(store.context());
    // Both "b" and "be" match Bello by its name and Mia by her owner Bert, so both visits stay
    // listed.
    list().setQuery(u"b"_s);
    list().setQuery(u"be"_s);
    // A space after the word lets the same visits through: the table is not reset.
    QSignalSpy resets(&list().tableModel(), &QAbstractItemModel::modelReset);
    list().setQuery(u"be "_s);
    EXPECT_EQ(resets.count(), 0);
    // "bel" no longer matches Bert, so Mia's row goes. This is the first change to the visible
    // rows since the spy began, hence exactly one reset.
    list().setQuery(u"bel"_s);
    EXPECT_EQ(resets.count(), 1);
    list().setQuery(u"be"_s);
    list().sortByColumn(VisitColumn::Pet);
    // Covers all the searches and the column sort above: they work on what the first read left in
    // memory.
    EXPECT_EQ(reads.selects(), 0);
    EXPECT_EQ(columnTexts(VisitColumn::Pet), (QStringList{u"Bello"_s, u"Mia"_s}));

    list().setShown(false);
    // The hidden list does not take up this save, so the next line still finds two rows. Showing
    // it again catches up, with the search "be" and the sort by pet still in force.
    saveVisit(bello, 2026, 2, 1);
    EXPECT_EQ(columnTexts(VisitColumn::Pet).size(), 2);
    list().setShown(true);
    EXPECT_EQ(columnTexts(VisitColumn::Pet), (QStringList{u"Bello"_s, u"Bello"_s, u"Mia"_s}));
}

TEST_F(VisitListFixture, ANewListTakesOverTheLastListsIndexOnlyWhileTheStoreStaysAtItsRevision)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(bello, {.service = u"Baden"_s});
    // The first shown list reads the store and leaves its index behind for the next one.
    list();
    EXPECT_TRUE(VisitListKeptIndex::holds(store.repository));
    // Builds a second list with the same store, state, navigation and clock as the fixture's. The
    // caller owns it, and in the comparisons below it is gone again once the statement ends.
    const auto newList = [this] {
        auto made = std::make_unique<VisitListModel>(store.repository, TrashSyncState::notYetKnown(), &listState,
                                                     &navigation, [] { return testInstant(7200); });
        made->setShown(true);
        return made;
    };
    // As the window makes the list anew each time the visits are opened.
    EXPECT_EQ(columnTexts(VisitColumn::Service, *newList()), QStringList{u"Baden"_s});

    // Saved while no list is shown: nothing is kept of the older revision, and the next list has the save.
    list().setShown(false);
    saveVisit(bello, 2026, 2, 1);
    EXPECT_FALSE(VisitListKeptIndex::holds(store.repository));
    // The saved visit has no service and shows a dash. It lies on 1 February, so it comes below
    // the visit of 14 February, the default day.
    EXPECT_EQ(columnTexts(VisitColumn::Service, *newList()), (QStringList{u"Baden"_s, u"–"_s}));
    EXPECT_TRUE(VisitListKeptIndex::holds(store.repository));
}

TEST_F(VisitListFixture, StaleSelectionAndItsResetKeepingTheGrouping)
{
    // Here bello is the id of the visit, not of the pet as in most other tests.
    const QUuid bello = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s));
    addListVisit(addOwnerAndPet(u"Bert"_s, u"Mia"_s));
    ListFilter filter;
    filter.grouping = VisitGroupingMode::Clients;
    filter.statuses = {u"completed"_s};
    listState.setFilter(ListKind::Visits, filter);

    list().select(DetailRoute::visit(bello));
    EXPECT_FALSE(list().isSelectionStale());
    // The search hides Bello's visit while it stays selected, and that is what makes a selection
    // stale.
    list().setQuery(u"mia"_s);
    EXPECT_TRUE(list().isSelectionStale());
    list().resetFilter();
    EXPECT_FALSE(list().isSelectionStale());
    // The reset drops the search and the status condition; the grouping is no condition and
    // survives.
    EXPECT_EQ(list().filter(), filter.withoutConditions());
    EXPECT_EQ(list().filter().grouping, VisitGroupingMode::Clients);

    // Other routes, and a list without visits, are never stale.
    list().setQuery(u"mia"_s);
    navigation.selectEntry(DetailRoute::pet(QUuid::createUuid()), false);
    EXPECT_FALSE(list().isSelectionStale());
    // A random id is not in the list, while Mia's visit still is, so this selection counts as
    // stale.
    navigation.selectEntry(DetailRoute::visit(QUuid::createUuid()), false);
    EXPECT_TRUE(list().isSelectionStale());
    // After the failed reload the list holds no visits, so the same unknown selection is no longer
    // stale.
    store.persistence.close();
    list().reload();
    EXPECT_FALSE(list().isSelectionStale());
}

TEST_F(VisitListFixture, UndatedVisitsAreCountedAndShownOnRequest)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    addListVisit(bello, {.day = u"2026-03-01"_s, .status = u"cancelled"_s});
    addListVisit(bello, {.day = std::nullopt, .status = u"cancelled"_s});
    addListVisit(bello, {.day = std::nullopt, .status = u"completed"_s});
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Month);
    filter.statuses = {u"cancelled"_s};
    filter.query = u"bello"_s;
    listState.setFilter(ListKind::Visits, filter);
    // The one row is the dated cancelled visit. Of the two undated ones, the completed visit fails
    // the status condition, so only the other is counted as missing for lack of a date.
    EXPECT_EQ(list().result().rows.size(), 1);
    EXPECT_EQ(list().result().undatedCount, 1);

    QSignalSpy writes(&listState, &ListStateStore::filterChanged);
    list().showUndated();
    // The filter is written in two steps, each announced by its own signal; only the end state is
    // compared below.
    EXPECT_EQ(writes.count(), 2);
    ListFilter expected = filter;
    expected.undatedOnly = true;
    // The period has to give way, because a visit without a date lies in no period. Status and
    // search stay, so the section holds one visit and not two.
    expected.period = PeriodSelection::all();
    EXPECT_EQ(list().filter(), expected);
    EXPECT_EQ(sectionTitles(), QStringList{u"Ohne Datum (1)"_s});
}

TEST_F(VisitListFixture, SavedFormsAndDeletionsMoveTheSelection)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    const QUuid first = addListVisit(bello, {.day = u"2026-02-01"_s});
    const QUuid second = addListVisit(bello, {.day = u"2026-02-02"_s});

    // A new visit from the toolbar is selected once saved; an edit leaves the selection.
    list().formSaved({std::nullopt, testInstant()}, first);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(first));
    QSignalSpy forms(&list(), &VisitListModel::formRequested);
    filterBarEntry(list().contextMenu(QList<QUuid>{second}), {u"Bearbeiten …"_s})->trigger(false);
    ASSERT_EQ(forms.count(), 1);
    // The request is handed back to formSaved just as the menu sent it; the visit id inside tells
    // an edit from a new visit.
    const auto edit = forms.first().first().value<VisitListModel::FormRequest>();
    EXPECT_EQ(edit.visitID, second);
    list().formSaved(edit, second);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(first));

    // "Öffnen" selects; deleting another visit keeps the selection, deleting it clears it.
    filterBarEntry(list().contextMenu(QList<QUuid>{second}), {u"Öffnen"_s})->trigger(false);
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(second));
    TrashDeletionFlow &flow = list().deletion();
    // Deleting takes two steps: the menu entry leaves a request in the flow, and confirm() carries
    // it out. The request is asserted in between because it is dereferenced.
    filterBarEntry(list().contextMenu(QList<QUuid>{first}), {u"Besuch löschen …"_s})->trigger(false);
    ASSERT_TRUE(flow.request());
    flow.confirm(*flow.request());
    EXPECT_EQ(navigation.selection(), DetailRoute::visit(second));
    filterBarEntry(list().contextMenu(QList<QUuid>{second}), {u"Besuch löschen …"_s})->trigger(false);
    ASSERT_TRUE(flow.request());
    flow.confirm(*flow.request());
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_EQ(list().overlay()->title, u"Noch keine Besuche"_s);
}

TEST_F(VisitListFixture, ASelectionTrashedElsewhereIsClearedNotStale)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    const QUuid visit = addListVisit(bello);
    // Keeps the list from running empty. A list without visits is never stale, so the check below
    // would prove nothing without this second visit.
    addListVisit(bello, {.day = u"2026-01-01"_s});
    list().select(DetailRoute::visit(visit));
    store.repository.moveToTrash(TrashRootType::Visit, visit, TrashGate{});
    // No reload is asked for: the shown list follows the change in the repository by itself and
    // clears the selection.
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_FALSE(list().isSelectionStale());
    EXPECT_EQ(sectionTitles(), QStringList{u"Januar 2026 (1)"_s});
}

TEST_F(VisitListFixture, MenuOnlyForOneListedVisitAndQuickTagsNameTheDay)
{
    const QUuid bello = addOwnerAndPet(u"Anna"_s, u"Bello"_s);
    const QUuid dated = addListVisit(bello, {.day = u"2025-03-03"_s});
    const QUuid undated = addListVisit(bello, {.day = std::nullopt});
    EXPECT_TRUE(list().contextMenu(QList<QUuid>{}).isEmpty());
    EXPECT_TRUE(list().contextMenu(QList<QUuid>{dated, undated}).isEmpty());
    EXPECT_TRUE(list().contextMenu(QList<QUuid>{QUuid::createUuid()}).isEmpty());
    // The search hides the visit, and a visit that is not listed gets no menu even though it is
    // still stored.
    list().setQuery(u"zzz"_s);
    EXPECT_TRUE(list().contextMenu(QList<QUuid>{dated}).isEmpty());
    list().setQuery(QString());

    EXPECT_EQ(filterBarTitles(list().contextMenu(QList<QUuid>{dated})),
              (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"Bearbeiten …"_s, u"Status ändern"_s, u"-"_s,
                           u"Farbe"_s, u"Flags"_s, u"Gruppe"_s, u"-"_s, u"Besuch löschen …"_s}));
    QList<QuickTagRequest> quickTags;
    // The lambda holds a reference to the local quickTags while the connection lasts as long as
    // the list, so requests may only be raised within this test body.
    QObject::connect(&list(), &VisitListModel::quickTagRequested, &list(),
                     [&quickTags](const QuickTagRequest &request) { quickTags.append(request); });
    filterBarEntry(list().contextMenu(QList<QUuid>{undated}), {u"Flags"_s, u"Neues Flag …"_s})->trigger(false);
    filterBarEntry(list().contextMenu(QList<QUuid>{dated}), {u"Gruppe"_s, u"Neue Gruppe …"_s})->trigger(false);
    EXPECT_EQ(quickTags,
              (QList<QuickTagRequest>{{TagKindValue::Flag, SectionOwner::visit(undated), u"Besuch ohne Datum"_s},
                                      {TagKindValue::Group, SectionOwner::visit(dated), u"Besuch 03.03.2025"_s}}));

    // No colour to clear writes nothing.
    const qint64 revision = store.repository.revision();
    filterBarEntry(list().contextMenu(QList<QUuid>{dated}), {u"Farbe"_s, u"Keine Farbe"_s})->trigger(false);
    EXPECT_EQ(store.repository.revision(), revision);
    EXPECT_EQ(list().menuFailure(), std::nullopt);
}

TEST_F(VisitListFixture, WithoutTheWindowTheFilterAndSelectionAreTheListsOwn)
{
    const QUuid visit = addListVisit(addOwnerAndPet(u"Anna"_s, u"Bello"_s));
    // With null for list state and navigation, the model has to hold its filter and selection
    // itself.
    VisitListModel own(store.repository, TrashSyncState::notYetKnown(), nullptr, nullptr);
    own.setShown(true);
    own.setQuery(u"bello"_s);
    own.select(DetailRoute::visit(visit));
    EXPECT_EQ(own.selection(), DetailRoute::visit(visit));
    EXPECT_EQ(own.filter().query, u"bello"_s);
    // The fixture's list state and navigation exist alongside and must stay untouched: nothing the
    // separate list does may reach them.
    EXPECT_EQ(listState.visits(), ListFilter());
    EXPECT_EQ(navigation.selection(), std::nullopt);
}

} // namespace
