/*
 * Checks what the filter bar offers and writes, without any widget. A test starts from a
 * ListFilter, reads labels, menus and chips from a FilterBarModel or triggers one of its choices,
 * then compares the whole resulting filter with an expected one. Most tests use a harness whose
 * model has no store and keeps the filter itself; the others put a ListStateStore behind the model
 * and watch the signals of both sides. Tag numbers are shared: filterBarID(1) in a filter means
 * the definition numbered 1 in the common list. Setup has to come before a spy is created or
 * cleared, because the write counts cover the tested choice alone.
 */
#include "features/lists/FilterBarModel.h"

#include "features/lists/FilterBarFixtures.h"
#include "features/lists/ListStateStore.h"
#include "features/lists/ReturnChip.h"
#include "features/shared/navigation/MainNavigation.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString filterBarStoreKey = u"test.000000000000"_s;

/** The model over its own filter, with the writes counted. */
struct FilterBarHarness
{
    // The null pointer stands where a store would go, so the filter lives in the model. The start
    // filter goes through setFilter like any other change, and the spy is cleared afterwards so
    // that a test counts from zero.
    explicit FilterBarHarness(ListKind kind, const ListFilter &start = {})
        : model(kind, nullptr, filterBarToday())
    {
        model.setFilter(start);
        writes.clear();
    }

    // Must stay declared before the spy: members are built in declaration order, and the spy
    // connects to the model in its own initializer.
    FilterBarModel model;
    QSignalSpy writes{&model, &FilterBarModel::filterWritten};
};

// Each tag covers one case. Tag 1 has blanks and a line break around its name, which titles drop.
// Tag 2 is archived, tag 3 has only blanks for a name and shows as "Ohne Namen". Tag 4 is for pets
// alone, tag 5 is a flag for visits alone, and tag 6 is a marker valid in all three scopes.
QList<TagDefinitionRecord> filterBarDefinitions()
{
    return {
        filterBarTag(1, TagKindValue::Group, u"  Stammkunden \n"_s, {u"client"_s}),
        filterBarTag(2, TagKindValue::Group, u"Alt"_s, {u"client"_s}, true),
        filterBarTag(3, TagKindValue::Group, u"   "_s, {u"client"_s, u"pet"_s}),
        filterBarTag(4, TagKindValue::Group, u"Welpen"_s, {u"pet"_s}),
        filterBarTag(5, TagKindValue::Flag, u" Beißt "_s, {u"visit"_s}),
        filterBarTag(6, TagKindValue::Marker, u"Rot"_s, {u"client"_s, u"pet"_s, u"visit"_s}),
    };
}

/** Every condition set, for every list kind at once. */
ListFilter filterBarFullFilter()
{
    ListFilter filter;
    filter.query = u"Bello"_s;
    filter.species = SpeciesFilter::Cat;
    filter.period = PeriodSelection(PeriodPreset::Month);
    // Number 99 has no definition, so it stays in the filter but gets no chip. Tags 4 and 1 are
    // named in reverse of the order in which their chips are expected.
    filter.tags.groups = {filterBarID(4), filterBarID(1), filterBarID(99)};
    filter.tags.flags = {filterBarID(5)};
    filter.tags.markers = {filterBarID(6)};
    filter.ownerGroups = {filterBarID(1)};
    filter.includeInheritedFlags = true;
    filter.withoutVisits = true;
    filter.undatedOnly = true;
    // The value "weird" is no known status. It must still get a chip, otherwise the user could not
    // see or remove a condition that narrows the list.
    filter.statuses = {u"noShow"_s, u"cancelled"_s, u"weird"_s};
    filter.payments = {u"none"_s, u"card"_s};
    // Three states: true asks for visits with an amount, false for visits without one, and an
    // unset value asks for nothing. False is therefore a condition with a chip of its own.
    filter.amountKnown = false;
    filter.clientID = filterBarID(50);
    filter.petID = filterBarID(51);
    // Assigning a string sets the optional, which differs from leaving it unset. The set value
    // gives the chip "Leistung: Keine Leistung eingetragen"; only reset() takes the condition
    // away.
    filter.serviceKey = QString();
    filter.clientSort = ClientSort::CreatedAt;
    filter.petSort = PetSort::Owner;
    filter.grouping = VisitGroupingMode::None;
    return filter;
}

// Joins id and title into one text per chip, so a single list comparison checks ids, titles and
// order together, and a failure prints readable rows.
QStringList filterBarChipRows(const QList<FilterBarChip> &chips)
{
    QStringList rows;
    for (const FilterBarChip &chip : chips)
        rows.append(chip.id + u" | "_s + chip.title);
    return rows;
}

// Spells the id as the model does: "tag-" and the UUID in capitals without braces. Owner group
// chips carry the same UUID behind "owner-", which is why tests cut the first four characters off
// with mid(4).
QString filterBarTagChipID(int number)
{
    return u"tag-"_s + filterBarID(number).toString(QUuid::WithoutBraces).toUpper();
}

// Reads every control from an empty filter with no definitions loaded. The "Kundengruppe" entry of
// the pet list is thus expected even when there is no group to choose.
TEST(FilterBarModel, ControlsFollowTheListKind)
{
    struct Row
    {
        ListKind kind;
        QString periodLabel;
        QString periodHelp;
        QStringList more;
        QString orderTitle;
        QStringList order;
    };
    // Clients and pets have no date of their own here, so their period label says that it means a
    // visit. The visit list filters its own date and shows the bare period. The tick marks the
    // default order or grouping.
    const QList<Row> rows{
        {ListKind::Clients, u"Besuch im Zeitraum: Gesamter Zeitraum"_s,
         u"Mindestens ein Besuch im Zeitraum (nicht das Anlegedatum der Karte)"_s,
         {u"Unbekannt / Sonstige Tierart"_s, u"Noch ohne Besuch"_s},
         u"Sortierung"_s,
         {u"✓ Name A–Z"_s, u"Name Z–A"_s, u"Letzter Besuch"_s, u"Erster erfasster Besuch"_s,
          u"Angelegt am (Karte)"_s}},
        {ListKind::Pets, u"Besuch im Zeitraum: Gesamter Zeitraum"_s,
         u"Mindestens ein Besuch im Zeitraum (nicht das Anlegedatum der Karte)"_s,
         {u"Unbekannt / Sonstige Tierart"_s, u"Noch ohne Besuch"_s, u"Flags inklusive Hinweise vom Kunden/Tier"_s,
          u"Kundengruppe"_s},
         u"Sortierung"_s,
         {u"✓ Tiername"_s, u"Besitzer"_s, u"Letzter Besuch"_s, u"Angelegt am (Karte)"_s}},
        {ListKind::Visits, u"Gesamter Zeitraum"_s, u"Zeitraum nach Besuchsdatum"_s,
         {u"Unbekannt / Sonstige Tierart"_s, u"Flags inklusive Hinweise vom Kunden/Tier"_s, u"Status"_s,
          u"Zahlungsart"_s, u"Betrag"_s, u"Nur ohne Besuchsdatum"_s},
         u"Gruppieren"_s,
         {u"✓ Datum"_s, u"Tiere"_s, u"Kunden"_s, u"Keine"_s}},
    };
    for (const Row &row : rows) {
        FilterBarHarness bar(row.kind);
        // Names the list kind in failure messages, since all three rows run through the same
        // expectations.
        SCOPED_TRACE(enumRawValue(row.kind).toStdString());
        EXPECT_EQ(bar.model.periodLabel(), row.periodLabel);
        EXPECT_EQ(bar.model.periodHelp(), row.periodHelp);
        EXPECT_EQ(filterBarTitles(bar.model.moreMenu()), row.more);
        EXPECT_EQ(bar.model.orderTitle(), row.orderTitle);
        EXPECT_EQ(filterBarTitles(bar.model.orderMenu()), row.order);
        // The period menu is the same for all kinds; only the label on its button differs.
        EXPECT_EQ(filterBarTitles(bar.model.periodMenu()),
                  (QStringList{u"✓ Gesamter Zeitraum"_s, u"Heute"_s, u"Diese Woche"_s, u"Dieser Monat"_s,
                               u"Dieses Jahr"_s, u"Von – Bis …"_s}));
        // The default sort order is not a condition, so a fresh bar has nothing to reset and no
        // chip.
        EXPECT_FALSE(bar.model.canReset());
        EXPECT_TRUE(bar.model.chips().isEmpty());
    }
}

// Looks into the nested menus: the chosen values carry a tick, and a stored id such as "none"
// appears under its readable title "Nicht angegeben".
TEST(FilterBarModel, VisitSubmenusOfferTheirValues)
{
    ListFilter filter;
    filter.statuses = {u"completed"_s};
    filter.payments = {u"none"_s};
    FilterBarHarness bar(ListKind::Visits, filter);
    // Kept in a local list because two lookups below search the same entries.
    const QList<MenuEntry> more = bar.model.moreMenu();
    EXPECT_EQ(filterBarTitles(filterBarEntry(more, {u"Status"_s})->children),
              (QStringList{u"Noch zu ergänzen"_s, u"✓ Abgeschlossen"_s, u"Abgesagt"_s, u"Nicht erschienen"_s}));
    EXPECT_EQ(filterBarTitles(filterBarEntry(more, {u"Zahlungsart"_s})->children),
              (QStringList{u"Bar"_s, u"Karte (EC)"_s, u"PayPal"_s, u"✓ Nicht angegeben"_s}));

    FilterBarHarness pets(ListKind::Pets);
    pets.model.setDefinitions(filterBarDefinitions());
    // Of the four group tags, those with the client scope appear: 1, 2 and 3, but not 4, although
    // the list shows pets. The archived tag 2 is titled plainly "Alt" here, while the tag menu of
    // the client list adds "(archiviert)".
    EXPECT_EQ(filterBarTitles(filterBarEntry(pets.model.moreMenu(), {u"Kundengruppe"_s})->children),
              (QStringList{u"Stammkunden"_s, u"Alt"_s, u"Ohne Namen"_s}));
    // Without definitions the submenu holds one placeholder line instead of being empty.
    FilterBarHarness empty(ListKind::Pets);
    EXPECT_EQ(filterBarTitles(filterBarEntry(empty.model.moreMenu(), {u"Kundengruppe"_s})->children),
              QStringList{u"(Keine Kundengruppen)"_s});
}

// The singular belongs to exactly 1, so zero takes the plural: "0 Kunden". Large numbers are
// written without a thousands separator, as 1234 shows.
TEST(FilterBarModel, ResultTextUsesTheListsNoun)
{
    const QList<std::tuple<ListKind, int, QString>> rows{
        {ListKind::Clients, 1, u"1 Kunde"_s},  {ListKind::Clients, 0, u"0 Kunden"_s},
        {ListKind::Clients, 1234, u"1234 Kunden"_s}, {ListKind::Pets, 1, u"1 Tier"_s},
        {ListKind::Pets, 0, u"0 Tiere"_s},     {ListKind::Visits, 1, u"1 Besuch"_s},
        {ListKind::Visits, 2, u"2 Besuche"_s},
    };
    for (const auto &[kind, count, text] : rows) {
        FilterBarHarness bar(kind);
        // The second argument is the number of entries without a visit date, which plays no part
        // in this text.
        bar.model.setCounts(count, 0);
        EXPECT_EQ(bar.model.resultText(), text);
    }
}

// Counts and action are set before loading begins, so the button has every reason to show, and
// loading alone must hide it.
TEST(FilterBarModel, WhileLoadingTheCountSaysSoAndNoUndatedShortcutShows)
{
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        FilterBarHarness bar(kind);
        bar.model.setShowUndatedAction([] {});
        bar.model.setCounts(0, 3);
        bar.model.setLoading(true);
        EXPECT_EQ(bar.model.resultText(), u"wird geladen …"_s);
        EXPECT_FALSE(bar.model.showsUndatedButton());
        // Loading only covers the counts and does not discard them: afterwards the text starts
        // with "0 " again and the three undated entries bring the button back, with no second
        // setCounts.
        bar.model.setLoading(false);
        EXPECT_TRUE(bar.model.resultText().startsWith(u"0 "_s));
        EXPECT_TRUE(bar.model.showsUndatedButton());
    }
}

// A tag menu lists the definitions of its kind that are valid for the list's own scope. For
// clients that is groups 1, 2 and 3, while flag 5 belongs to visits and leaves the flag menu with
// its placeholder.
TEST(FilterBarModel, TagMenusOfferTheDefinitionsOfTheListsScope)
{
    FilterBarHarness clients(ListKind::Clients);
    clients.model.setDefinitions(filterBarDefinitions());
    EXPECT_EQ(clients.model.tagMenuLabel(TagKindValue::Group), u"Gruppen"_s);
    EXPECT_EQ(clients.model.tagMenuHelp(TagKindValue::Group),
              u"Kundengruppe: mehrere Werte = oder; zusammen mit anderen Filtern = und"_s);
    EXPECT_EQ(filterBarTitles(clients.model.tagMenu(TagKindValue::Group)),
              (QStringList{u"Stammkunden"_s, u"Alt (archiviert)"_s, u"Ohne Namen"_s}));
    EXPECT_EQ(filterBarTitles(clients.model.tagMenu(TagKindValue::Flag)),
              QStringList{u"(Keine Flags für Kunde-Karten)"_s});

    // Choosing adds; the label counts ids whatever their definitions.
    filterBarEntry(clients.model.tagMenu(TagKindValue::Group), {u"Alt (archiviert)"_s})->trigger(true);
    // Number 99 has no definition. The label counts both chosen ids and says 2, but the menu can
    // tick only the one it has a title for. The separator and "Auswahl aufheben" appear once
    // something is chosen.
    clients.model.toggleTag(filterBarID(99), TagKindValue::Group);
    EXPECT_EQ(clients.model.tagMenuLabel(TagKindValue::Group), u"Gruppen (2)"_s);
    EXPECT_EQ(filterBarTitles(clients.model.tagMenu(TagKindValue::Group)),
              (QStringList{u"Stammkunden"_s, u"✓ Alt (archiviert)"_s, u"Ohne Namen"_s, u"-"_s,
                           u"Auswahl aufheben"_s}));

    FilterBarHarness pets(ListKind::Pets);
    pets.model.setDefinitions(filterBarDefinitions());
    // The only flag among the definitions is for visits, so the pet list gets the placeholder too,
    // worded for its own cards.
    EXPECT_EQ(filterBarTitles(pets.model.tagMenu(TagKindValue::Flag)),
              QStringList{u"(Keine Flags für Tier-Karten)"_s});
    // No definitions are handed to this bar, so even marker 6, which is valid for visits, cannot
    // appear.
    FilterBarHarness visits(ListKind::Visits);
    EXPECT_EQ(filterBarTitles(visits.model.tagMenu(TagKindValue::Marker)),
              QStringList{u"(Keine Farbmarkierungen für Besuch-Karten)"_s});
    EXPECT_EQ(visits.model.tagMenuHelp(TagKindValue::Marker),
              u"Besuchsfarbe: mehrere Werte = oder; zusammen mit anderen Filtern = und"_s);

    // A selection whose definitions are gone can still be cleared.
    ListFilter gone;
    // Without the clearing entry this condition could not be removed from the menu, because the id
    // 98 has no line of its own to untick.
    gone.tags.flags = {filterBarID(98)};
    FilterBarHarness stale(ListKind::Pets, gone);
    EXPECT_EQ(filterBarTitles(stale.model.tagMenu(TagKindValue::Flag)),
              (QStringList{u"(Keine Flags für Tier-Karten)"_s, u"-"_s, u"Auswahl aufheben"_s}));
}

// Feeds the same full filter to each list and expects only the chips of conditions that list
// knows. The search text gets no chip on any of them.
TEST(FilterBarModel, ChipsFollowTheOrderOfConditionsPerList)
{
    // The order is species, period, tags, owner groups, inherited flags, missing visits or date,
    // then the visit details. Scope does not matter for chips: pet group 4 and visit flag 5 also
    // appear on the client list, since they are set in its filter. On the pet list, group 1
    // appears twice, as pet group and as owner group, and the different id prefixes keep the two
    // apart.
    const QList<std::pair<ListKind, QStringList>> rows{
        {ListKind::Clients,
         {u"species | Katzen"_s, u"period | Besuch im Zeitraum: März 2026"_s,
          filterBarTagChipID(1) + u" | Kundengruppe: Stammkunden"_s,
          filterBarTagChipID(4) + u" | Kundengruppe: Welpen"_s,
          filterBarTagChipID(5) + u" | Kundenhinweis: Beißt"_s, filterBarTagChipID(6) + u" | Kundenfarbe: Rot"_s,
          u"novisit | Noch ohne Besuch"_s}},
        {ListKind::Pets,
         {u"species | Katzen"_s, u"period | Besuch im Zeitraum: März 2026"_s,
          filterBarTagChipID(1) + u" | Tiergruppe: Stammkunden"_s, filterBarTagChipID(4) + u" | Tiergruppe: Welpen"_s,
          filterBarTagChipID(5) + u" | Tierhinweis: Beißt"_s, filterBarTagChipID(6) + u" | Tierfarbe: Rot"_s,
          u"owner-"_s + filterBarTagChipID(1).mid(4) + u" | Kundengruppe: Stammkunden"_s,
          u"inherited | inkl. Hinweise vom Kunden/Tier"_s, u"novisit | Noch ohne Besuch"_s}},
        {ListKind::Visits,
         {u"species | Katzen"_s, u"period | März 2026"_s,
          filterBarTagChipID(1) + u" | Besuchsgruppe: Stammkunden"_s,
          filterBarTagChipID(4) + u" | Besuchsgruppe: Welpen"_s,
          filterBarTagChipID(5) + u" | Besuchshinweis: Beißt"_s, filterBarTagChipID(6) + u" | Besuchsfarbe: Rot"_s,
          u"inherited | inkl. Hinweise vom Kunden/Tier"_s, u"undated | Ohne Besuchsdatum"_s,
          u"status-cancelled | Status: Abgesagt"_s, u"status-noShow | Status: Nicht erschienen"_s,
          u"status-weird | Status: Unbekannter Status (weird)"_s, u"pay-card | Zahlungsart: Karte (EC)"_s,
          u"pay-none | Zahlungsart: Nicht angegeben"_s, u"amount | Ohne Betrag"_s,
          u"client | Ein Kunde (aus Statistik)"_s, u"pet | Ein Tier (aus Statistik)"_s,
          u"service | Leistung: Keine Leistung eingetragen"_s}},
    };
    for (const auto &[kind, expected] : rows) {
        FilterBarHarness bar(kind, filterBarFullFilter());
        // Chip titles come from the definitions, and ids without one are left out, which is why 99
        // appears in none of the rows.
        bar.model.setDefinitions(filterBarDefinitions());
        EXPECT_EQ(filterBarChipRows(bar.model.chips()), expected);
    }

    // The flag's chip goes with its condition, the inherited one with the last flag.
    ListFilter inheritedOnly;
    // The switch only widens a flag condition. With no flag chosen it changes nothing, so a chip
    // for it would name a condition that has no effect.
    inheritedOnly.includeInheritedFlags = true;
    FilterBarHarness visits(ListKind::Visits, inheritedOnly);
    EXPECT_TRUE(visits.model.chips().isEmpty());
}

// Each row pairs a chip id with the one edit its removal may make. The whole filter is compared,
// so an unrelated field that changes along with it fails the row.
TEST(FilterBarModel, RemovingAChipDropsOnlyItsConditionInOneWrite)
{
    // Removing flag 5 empties the flags but leaves includeInheritedFlags set, although its chip
    // disappears as well. Removing group 1 keeps group 4 and the undefined 99. Removing the period
    // does not touch undatedOnly.
    const QList<std::pair<QString, std::function<void(ListFilter &)>>> rows{
        {u"species"_s, [](ListFilter &f) { f.species = SpeciesFilter::All; }},
        {u"period"_s, [](ListFilter &f) { f.period = PeriodSelection::all(); }},
        {filterBarTagChipID(5), [](ListFilter &f) { f.tags.flags.clear(); }},
        {filterBarTagChipID(1), [](ListFilter &f) { f.tags.groups.remove(filterBarID(1)); }},
        {u"inherited"_s, [](ListFilter &f) { f.includeInheritedFlags = false; }},
        {u"undated"_s, [](ListFilter &f) { f.undatedOnly = false; }},
        {u"status-noShow"_s, [](ListFilter &f) { f.statuses.remove(u"noShow"_s); }},
        {u"pay-none"_s, [](ListFilter &f) { f.payments.remove(u"none"_s); }},
        {u"amount"_s, [](ListFilter &f) { f.amountKnown.reset(); }},
        {u"client"_s, [](ListFilter &f) { f.clientID.reset(); }},
        {u"pet"_s, [](ListFilter &f) { f.petID.reset(); }},
        {u"service"_s, [](ListFilter &f) { f.serviceKey.reset(); }},
    };
    for (const auto &[id, change] : rows) {
        SCOPED_TRACE(id.toStdString());
        FilterBarHarness bar(ListKind::Visits, filterBarFullFilter());
        bar.model.setDefinitions(filterBarDefinitions());
        // Built anew for each row, so the edit of one row cannot leak into the next.
        ListFilter expected = filterBarFullFilter();
        change(expected);
        bar.model.removeChip(id);
        EXPECT_EQ(bar.writes.size(), 1);
        EXPECT_EQ(bar.model.filter(), expected);
    }

    // Owner groups and missing visits have no chip on the visit list, so their removal is checked
    // on a pet bar, one after the other on the same model.
    FilterBarHarness pets(ListKind::Pets, filterBarFullFilter());
    pets.model.setDefinitions(filterBarDefinitions());
    pets.model.removeChip(u"owner-"_s + filterBarTagChipID(1).mid(4));
    EXPECT_TRUE(pets.model.filter().ownerGroups.isEmpty());
    pets.model.removeChip(u"novisit"_s);
    EXPECT_FALSE(pets.model.filter().withoutVisits);
}

// A reset also clears the search text and conditions the current list does not show, such as owner
// groups on the client list. The two sort orders and the grouping survive on every kind, not just
// the one that belongs to the list.
TEST(FilterBarModel, ResetDropsEveryConditionAndKeepsOrderAndGrouping)
{
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        FilterBarHarness bar(kind, filterBarFullFilter());
        // Makes sure there is something to reset, as the checks after reset() would prove little
        // on an empty filter.
        ASSERT_TRUE(bar.model.canReset());
        bar.model.reset();
        ListFilter expected;
        expected.clientSort = ClientSort::CreatedAt;
        expected.petSort = PetSort::Owner;
        expected.grouping = VisitGroupingMode::None;
        EXPECT_EQ(bar.model.filter(), expected);
        EXPECT_EQ(bar.writes.size(), 1);
        // The kept sort orders differ from the defaults, yet canReset is false: order does not
        // count as a condition.
        EXPECT_FALSE(bar.model.canReset());
    }
}

// Runs one user action per row and expects exactly one filterWritten, also where the action
// changes two fields. Two writes would let observers see a half-changed filter in between.
TEST(FilterBarModel, EveryChoiceIsOneWrite)
{
    struct Row
    {
        QString name;
        ListKind kind;
        // Edits the filter before the bar gets it; expect later edits a copy of that same filter,
        // so it names only the differences the action makes.
        std::function<void(ListFilter &)> start;
        std::function<void(FilterBarModel &)> act;
        std::function<void(ListFilter &)> expect;
    };
    // Builds an action that picks a menu entry by its path of titles. The inner lambda copies menu
    // and path, because it is stored in the row and runs long after this call has returned.
    const auto menuChoice = [](std::function<QList<MenuEntry>(FilterBarModel &)> menu, QStringList path) {
        return [menu, path](FilterBarModel &model) {
            // Read when the action runs, so the ticks reflect the row's start filter. The list
            // must outlive the entry pointer taken from it below.
            const QList<MenuEntry> entries = menu(model);
            const MenuEntry *entry = filterBarEntry(entries, path);
            // A failed assertion leaves only this lambda; the row's own expectations still run
            // afterwards.
            ASSERT_TRUE(entry);
            // Passes the state a click would lead to: a ticked entry is switched off, an unticked
            // one on.
            entry->trigger(!entry->checked);
        };
    };
    const auto more = [](FilterBarModel &model) { return model.moreMenu(); };
    const auto period = [](FilterBarModel &model) { return model.periodMenu(); };
    const auto groups = [](FilterBarModel &model) { return model.tagMenu(TagKindValue::Group); };
    // The rows centre on choices with side effects. Clearing a selection drops all three ids, the
    // undefined 99 included, in one write. "Unbekannt / Sonstige Tierart" replaces Dog when
    // switched on and falls back to All when switched off. "Ohne Betrag" turns true into false,
    // and a second choice leaves the amount unset.
    const QList<Row> rows{
        {u"clear a selection"_s, ListKind::Clients,
         [](ListFilter &f) { f.tags.groups = {filterBarID(1), filterBarID(2), filterBarID(99)}; },
         menuChoice(groups, {u"Auswahl aufheben"_s}), [](ListFilter &f) { f.tags.groups.clear(); }},
        {u"a preset ends undated only"_s, ListKind::Visits, [](ListFilter &f) { f.undatedOnly = true; },
         menuChoice(period, {u"Heute"_s}),
         [](ListFilter &f) {
             f.period = PeriodSelection(PeriodPreset::Today);
             // A dated period and "undated only" cannot both hold for a visit, so the preset
             // chosen last wins and ends the other condition.
             f.undatedOnly = false;
         }},
        {u"everything keeps undated only"_s, ListKind::Visits,
         [](ListFilter &f) {
             // "Gesamter Zeitraum" asks for no date, so it does not conflict with undated only and
             // leaves it on.
             f.undatedOnly = true;
             f.period = PeriodSelection(PeriodPreset::Week);
         },
         menuChoice(period, {u"Gesamter Zeitraum"_s}), [](ListFilter &f) { f.period = PeriodSelection::all(); }},
        {u"a preset drops the custom bounds"_s, ListKind::Pets,
         [](ListFilter &f) {
             // Only the first bound is given. The expected year selection is built without bounds,
             // so the 3 March must not be carried over.
             f.period = PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 3));
         },
         menuChoice(period, {u"Dieses Jahr"_s}), [](ListFilter &f) { f.period = PeriodSelection(PeriodPreset::Year); }},
        {u"undated only resets the period"_s, ListKind::Visits,
         [](ListFilter &f) { f.period = PeriodSelection(PeriodPreset::Week); },
         menuChoice(more, {u"Nur ohne Besuchsdatum"_s}),
         [](ListFilter &f) {
             f.undatedOnly = true;
             // The reverse of choosing a preset: undated only drops the period, in the same write.
             f.period = PeriodSelection::all();
         }},
        {u"leaving undated only keeps the period"_s, ListKind::Visits,
         [](ListFilter &f) {
             // Switching undated only off has no conflict to settle, so the stored period remains,
             // even a custom one without bounds.
             f.undatedOnly = true;
             f.period = PeriodSelection(PeriodPreset::Custom);
         },
         menuChoice(more, {u"Nur ohne Besuchsdatum"_s}), [](ListFilter &f) { f.undatedOnly = false; }},
        {u"a custom period keeps undated only"_s, ListKind::Visits, [](ListFilter &f) { f.undatedOnly = true; },
         [](FilterBarModel &model) {
             // Unlike the presets, a custom period set through setPeriod does not end undated
             // only. The bounds are given in reverse, 10 March before 3 March, and are expected
             // back in just that order.
             model.setPeriod(PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 10),
                                             CalendarDate::fromYearMonthDay(2026, 3, 3)));
         },
         [](ListFilter &f) {
             f.period = PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 10),
                                        CalendarDate::fromYearMonthDay(2026, 3, 3));
         }},
        {u"other species on"_s, ListKind::Clients, [](ListFilter &f) { f.species = SpeciesFilter::Dog; },
         menuChoice(more, {u"Unbekannt / Sonstige Tierart"_s}), [](ListFilter &f) { f.species = SpeciesFilter::Other; }},
        {u"other species off"_s, ListKind::Clients, [](ListFilter &f) { f.species = SpeciesFilter::Other; },
         menuChoice(more, {u"Unbekannt / Sonstige Tierart"_s}), [](ListFilter &f) { f.species = SpeciesFilter::All; }},
        {u"without amount replaces with amount"_s, ListKind::Visits, [](ListFilter &f) { f.amountKnown = true; },
         menuChoice(more, {u"Betrag"_s, u"Ohne Betrag"_s}), [](ListFilter &f) { f.amountKnown = false; }},
        {u"without amount off leaves no amount condition"_s, ListKind::Visits,
         [](ListFilter &f) { f.amountKnown = false; }, menuChoice(more, {u"Betrag"_s, u"Ohne Betrag"_s}),
         [](ListFilter &f) { f.amountKnown.reset(); }},
        {u"a status"_s, ListKind::Visits, [](ListFilter &) {}, menuChoice(more, {u"Status"_s, u"Abgesagt"_s}),
         [](ListFilter &f) { f.statuses = {u"cancelled"_s}; }},
        {u"no payment off"_s, ListKind::Visits, [](ListFilter &f) { f.payments = {u"none"_s, u"cash"_s}; },
         menuChoice(more, {u"Zahlungsart"_s, u"Nicht angegeben"_s}), [](ListFilter &f) { f.payments = {u"cash"_s}; }},
        {u"an owner group"_s, ListKind::Pets, [](ListFilter &) {},
         menuChoice(more, {u"Kundengruppe"_s, u"Stammkunden"_s}), [](ListFilter &f) { f.ownerGroups = {filterBarID(1)}; }},
        {u"a sort"_s, ListKind::Clients, [](ListFilter &) {},
         menuChoice([](FilterBarModel &model) { return model.orderMenu(); }, {u"Letzter Besuch"_s}),
         [](ListFilter &f) { f.clientSort = ClientSort::LastVisit; }},
        {u"a species segment"_s, ListKind::Pets, [](ListFilter &) {},
         [](FilterBarModel &model) { model.setSpecies(SpeciesFilter::Cat); },
         [](ListFilter &f) { f.species = SpeciesFilter::Cat; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        ListFilter start;
        // Present in every row and in its expected filter, so an action that loses the search text
        // fails.
        start.query = u"Mia"_s;
        row.start(start);
        FilterBarHarness bar(row.kind, start);
        bar.model.setDefinitions(filterBarDefinitions());
        row.act(bar.model);
        ListFilter expected = start;
        row.expect(expected);
        EXPECT_EQ(bar.model.filter(), expected);
        EXPECT_EQ(bar.writes.size(), 1);
    }
}

// Checks the same promise through a store: one choice leads to one filterChanged from the store
// and one changed from the model.
TEST(FilterBarModel, StoreSeesOneChangePerChoice)
{
    ListStateStore store(filterBarStoreKey, nullptr);
    ListFilter start;
    start.tags.groups = {filterBarID(1), filterBarID(2)};
    start.undatedOnly = true;
    // Written before the model and the spies exist, so this change is not counted.
    store.setFilter(ListKind::Visits, start);
    FilterBarModel model(ListKind::Visits, &store, filterBarToday());
    QSignalSpy changes(&store, &ListStateStore::filterChanged);
    QSignalSpy shown(&model, &FilterBarModel::changed);

    // Removes two groups at once and still counts as one change. The next call alters both period
    // and undatedOnly, again as one, which gives 2 on each spy.
    model.clearTags(TagKindValue::Group);
    model.choosePeriod(PeriodPreset::Month);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(store.visits().tags.groups.isEmpty());
    EXPECT_EQ(store.visits().period.preset, PeriodPreset::Month);
    EXPECT_FALSE(store.visits().undatedOnly);
    // Other lists' changes are not this bar's.
    store.setFilter(ListKind::Clients, start);
    // The store has changed the client filter, but the model of the visit list must not repaint
    // for it, so its count stays at 2.
    EXPECT_EQ(shown.size(), 2);
}

// The segments cover all, dogs and cats. Any other species is chosen in the more menu, so exactly
// one of the two places shows it: with Other all three segments are dark and the menu entry is
// ticked.
TEST(FilterBarModel, OtherSpeciesLightsNoSegment)
{
    const QList<std::pair<SpeciesFilter, QList<bool>>> rows{
        {SpeciesFilter::All, {true, false, false}},
        {SpeciesFilter::Cat, {false, false, true}},
        {SpeciesFilter::Other, {false, false, false}},
    };
    for (const auto &[species, lit] : rows) {
        ListFilter filter;
        filter.species = species;
        FilterBarHarness bar(ListKind::Pets, filter);
        QList<bool> checked;
        QStringList titles;
        for (const FilterBarModel::SpeciesSegment &segment : bar.model.speciesSegments()) {
            checked.append(segment.checked);
            titles.append(segment.title);
        }
        EXPECT_EQ(titles, (QStringList{u"Alle"_s, u"Hunde"_s, u"Katzen"_s}));
        EXPECT_EQ(checked, lit);
        EXPECT_EQ(filterBarEntry(bar.model.moreMenu(), {u"Unbekannt / Sonstige Tierart"_s})->checked,
                  species == SpeciesFilter::Other);
    }
}

// Views of all lists lie together in the store, and each model shows, applies and deletes only
// those of its own kind.
TEST(FilterBarModel, SavedViewsBelongToTheirList)
{
    ListStateStore store(filterBarStoreKey, nullptr);
    ListFilter saved;
    saved.query = u"Bello"_s;
    saved.clientSort = ClientSort::NameDescending;
    saved.period = PeriodSelection(PeriodPreset::Month);
    store.setFilter(ListKind::Clients, saved);
    // Stores the client filter as it stands now. The second view belongs to the pets and must not
    // turn up in the client menu.
    store.saveView(u"Stamm & Co"_s, ListKind::Clients);
    store.saveView(u"Nur Tiere"_s, ListKind::Pets);

    FilterBarModel clients(ListKind::Clients, &store, filterBarToday());
    // The model trims the name, so the menu shows "Zweite" without blanks.
    clients.saveView(u"  Zweite  "_s);
    EXPECT_EQ(filterBarTitles(clients.viewsMenu()),
              (QStringList{u"Stamm & Co"_s, u"Zweite"_s, u"Ansicht löschen"_s, u"-"_s, u"Ansicht speichern …"_s}));
    EXPECT_EQ(store.savedViews().last().filter, saved);

    // Empties the live filter first, otherwise applying the view would change nothing and the
    // comparison would pass by itself.
    store.setFilter(ListKind::Clients, ListFilter());
    QSignalSpy writes(&clients, &FilterBarModel::filterWritten);
    filterBarEntry(clients.viewsMenu(), {u"Stamm & Co"_s})->trigger(false);
    EXPECT_EQ(writes.size(), 1);
    // A view restores the sort order along with the conditions, here the descending name order.
    EXPECT_EQ(store.clients(), saved);

    // The same title occurs twice in the menu, at the top to apply the view and under "Ansicht
    // löschen" to delete it; the path decides. One of the three stored views goes, leaving
    // "Zweite" and the pet view.
    filterBarEntry(clients.viewsMenu(), {u"Ansicht löschen"_s, u"Stamm & Co"_s})->trigger(false);
    EXPECT_EQ(clients.views().size(), 1);
    EXPECT_EQ(store.savedViews().size(), 2);

    FilterBarModel visits(ListKind::Visits, &store, filterBarToday());
    EXPECT_EQ(filterBarTitles(visits.viewsMenu()),
              (QStringList{u"(Noch keine gespeicherten Ansichten)"_s, u"-"_s, u"Ansicht speichern …"_s}));

    // With no store there is nowhere to save a view, and the save entry shows up in brackets,
    // unlike that of the visit bar above.
    FilterBarHarness withoutStore(ListKind::Clients);
    EXPECT_EQ(filterBarTitles(withoutStore.model.viewsMenu()),
              (QStringList{u"(Noch keine gespeicherten Ansichten)"_s, u"-"_s, u"(Ansicht speichern …)"_s}));
}

// A preset is stored as a choice, not as fixed dates, so its texts depend on the day the model is
// given. Turning the day to 1 April moves label and chip from "März 2026" to "April 2026" with one
// changed signal and no new filter.
TEST(FilterBarModel, PeriodTextsFollowTheSalonDay)
{
    ListFilter filter;
    filter.period = PeriodSelection(PeriodPreset::Month);
    FilterBarHarness bar(ListKind::Visits, filter);
    EXPECT_EQ(bar.model.periodLabel(), u"März 2026"_s);
    QSignalSpy shown(&bar.model, &FilterBarModel::changed);
    bar.model.setToday(*CalendarDate::fromYearMonthDay(2026, 4, 1));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(bar.model.periodLabel(), u"April 2026"_s);
    // The period is the only condition set, so its chip is the first.
    EXPECT_EQ(bar.model.chips().first().title, u"April 2026"_s);
}

// The button shows only with at least one undated entry and an action to run: 0 entries with an
// action and 3 entries without one both hide it.
TEST(FilterBarModel, UndatedButtonNeedsEntriesAndAnAction)
{
    const QList<std::tuple<int, bool, bool>> rows{{0, true, false}, {3, false, false}, {1, true, true}};
    for (const auto &[count, withAction, shown] : rows) {
        FilterBarHarness bar(ListKind::Clients);
        int runs = 0;
        bar.model.setCounts(10, count);
        if (withAction)
            bar.model.setShowUndatedAction([&runs] { ++runs; });
        EXPECT_EQ(bar.model.showsUndatedButton(), shown);
        // Called even while the button is hidden. The action runs whenever there is one, also at a
        // count of 0, and without an action the call does nothing. The filter is not written in
        // either case.
        bar.model.showUndated();
        EXPECT_EQ(runs, withAction ? 1 : 0);
        EXPECT_EQ(bar.writes.size(), 0);
    }
    FilterBarHarness bar(ListKind::Pets);
    bar.model.setCounts(0, 7);
    EXPECT_EQ(bar.model.undatedText(), u"Ohne Besuchsdatum: 7"_s);
}

// Both models share one store with a return target, but only the visit list offers the way back.
TEST(FilterBarModel, ReturnLeadsBackOnlyFromTheVisitList)
{
    ListStateStore store(filterBarStoreKey, nullptr);
    store.setReturnSection(SidebarSection::Statistics);
    FilterBarModel visits(ListKind::Visits, &store, filterBarToday());
    FilterBarModel clients(ListKind::Clients, &store, filterBarToday());
    EXPECT_EQ(visits.returnSection(), SidebarSection(SidebarSection::Statistics));
    EXPECT_FALSE(clients.returnSection());

    ListFilter prefiltered;
    prefiltered.statuses = {u"noShow"_s};
    store.setFilter(ListKind::Visits, prefiltered);
    MainNavigation navigation(SidebarSection::Visits);
    // Opens a visit so that there is a selection for the return to clear.
    navigation.selectEntry(DetailRoute::visit(filterBarID(7)), false);
    // Starts with a value on purpose: if sectionChanged were not emitted, it would stay set and
    // the check below would fail.
    std::optional<SidebarSection> returnAtSwitch = SidebarSection::Statistics;
    QObject::connect(&navigation, &MainNavigation::sectionChanged, &navigation,
                     [&] { returnAtSwitch = store.returnSection(); });
    ReturnChip::returnTo(SidebarSection::Statistics, &store, &navigation);
    // The target is already cleared when the section switches, so listeners of the switch do not
    // see an outdated way back.
    EXPECT_FALSE(returnAtSwitch);
    EXPECT_EQ(navigation.section(), SidebarSection(SidebarSection::Statistics));
    EXPECT_FALSE(navigation.selection());
    // Going back leaves the visit filter alone; only the return target is used up.
    EXPECT_EQ(store.visits(), prefiltered);
    EXPECT_FALSE(visits.returnSection());
}

} // namespace
