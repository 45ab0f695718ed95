/*
 * Tests the booking intake list from stored rows up to what the user sees: section counts,
 * filtered rows, empty states, context menus, navigation and reloads. Tests add bookings through
 * the fixture, whose list loads on first use, and later commits reach that list once the event
 * loop has run, hence the waits of zero milliseconds. Menu entries are run by their title and show
 * their effect in the navigation, the recorded windows or the menu failure. The last test needs no
 * store and checks the text and badges of a single row.
 */
#include "IntakeListFixture.h"

#include "features/MenuTitles.h"
#include "features/intake/IntakeRow.h"
#include "features/intake/IntakeRowListModel.h"
#include "support/ModelStore.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

using IntakeListModelTest = IntakeListFixture;

// Runs the entry with this title. If it is not there, the assertion leaves just this helper: the
// failure is recorded and the calling test goes on.
void runIntakeMenuEntry(const QList<MenuEntry> &entries, const QString &title)
{
    const MenuEntry *entry = menuEntry(entries, title);
    ASSERT_NE(entry, nullptr) << title.toStdString();
    entry->trigger(false);
}

// Booking 3 is linked and changed at its source, so it counts under both Changes and Done.
// Together with the dismissed booking 4 that makes two done, and the four counts add up to 5 for 4
// bookings.
TEST_F(IntakeListModelTest, SectionCountsCoverTheWholeSectionWhateverTheFilter)
{
    addBooking({.number = 1, .animalType = u"Hund"_s});
    addBooking({.number = 2, .state = u"needs_match"_s, .animalType = u"Katze"_s});
    addBooking({.number = 3, .state = u"linked"_s, .sourceChanged = true});
    addBooking({.number = 4, .state = u"dismissed"_s});

    // Watches the row model for inconsistent signals while the filter changes below; in this mode
    // a violation is logged as a warning and does not abort the run.
    QAbstractItemModelTester tester(&list().rowsModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(list().sectionTitle(IntakeSection::ToComplete), u"Zu ergänzen (0)"_s);
    EXPECT_EQ(list().sectionTitle(IntakeSection::ToAssign), u"Zuordnen (2)"_s);
    EXPECT_EQ(list().sectionTitle(IntakeSection::Changes), u"Änderungen / Probleme (1)"_s);
    EXPECT_EQ(list().sectionTitle(IntakeSection::Done), u"Erledigt (2)"_s);

    IntakeFilter filter;
    filter.species = IntakeFilter::Species::Dog;
    list().setFilter(filter);
    // The species filter leaves one row of the section, yet its title still says 2.
    EXPECT_EQ(rowNumbers(), (QList<qint64>{1}));
    EXPECT_EQ(list().sectionTitle(IntakeSection::ToAssign), u"Zuordnen (2)"_s);
    EXPECT_EQ(list().rowsModel().rowCount(), 1);
}

// All four bookings are waiting to be assigned, the section a new filter stands on, so the cases
// differ by period and state alone.
TEST_F(IntakeListModelTest, RowsFollowTheFilterInTheOverviewsOrder)
{
    // The clock stands a day after the test instant: 8 days back is outside "Letzte 7 Tage"; a
    // booking without start counts from its creation at the test instant.
    addBooking({.number = 1, .startAfter = -7 * 86'400});
    addBooking({.number = 2, .state = u"needs_match"_s, .startAfter = 3600});
    addBooking({.number = 3, .startAfter = std::nullopt});
    addBooking({.number = 4, .state = u"needs_match"_s, .startAfter = 3600});
    // The latest start comes first, and booking 4 leads booking 2 at the same start. Booking 3 has
    // no start and comes last, although its creation, which the period filter uses, is later than
    // the start of booking 1.
    EXPECT_EQ(rowNumbers(), (QList<qint64>{4, 2, 1, 3}));

    struct Case
    {
        IntakeFilter::Period period;
        QString state;
        QList<qint64> rows;
    };
    const Case cases[] = {
        {IntakeFilter::Period::Last7, {}, {4, 2, 3}},
        {IntakeFilter::Period::Last30, {}, {4, 2, 1, 3}},
        {IntakeFilter::Period::All, u"needs_match"_s, {4, 2}},
        {IntakeFilter::Period::All, u"NEEDS_MATCH"_s, {}},
        {IntakeFilter::Period::All, u"captured"_s, {1, 3}},
    };
    // Every case sets a whole new filter, so nothing carries over. With Last7, booking 1 drops out
    // at 8 days; with Last30 it is back.
    for (const Case &test : cases) {
        IntakeFilter filter;
        filter.period = test.period;
        filter.state = test.state;
        list().setFilter(filter);
        EXPECT_EQ(rowNumbers(), test.rows) << test.state.toStdString();
    }
}

// The choices for the state filter come from all bookings, not just from the chosen section:
// "linked" is listed beside states still to assign, and "needs_match", held by two bookings,
// appears once.
TEST_F(IntakeListModelTest, StatesAreEachOnceSortedAcrossSections)
{
    addBooking({.number = 1, .state = u"needs_match"_s});
    addBooking({.number = 2, .state = u"linked"_s});
    addBooking({.number = 3, .state = u"captured"_s});
    addBooking({.number = 4, .state = u"needs_match"_s});
    addBooking({.number = 5, .state = u"paused_by_server"_s});

    EXPECT_EQ(list().states(), (QStringList{u"captured"_s, u"linked"_s, u"needs_match"_s, u"paused_by_server"_s}));
    EXPECT_EQ(IntakeListModel::stateLabel(u"needs_match"_s), u"Zuordnung wählen"_s);
    // A state without a label of its own shows its raw text, so the user can still tell such
    // states apart.
    EXPECT_EQ(IntakeListModel::stateLabel(u"paused_by_server"_s), u"Unbekannter Zustand (paused_by_server)"_s);
}

// An empty list names its reason: no bookings at all, nothing in this section, or rows hidden by
// the filter. In the table {} means no booking and {{}} one default booking in state "captured"; a
// title of nullopt means that rows are shown.
TEST_F(IntakeListModelTest, EmptyStateExplainsEveryEmptyList)
{
    struct Case
    {
        const char *name;
        QList<ListBooking> bookings;
        IntakeSection section;
        IntakeFilter::Species species;
        std::optional<QString> title;
        QString symbol;
    };
    const Case cases[] = {
        {"no bookings", {}, IntakeSection::Done, IntakeFilter::Species::All, u"Noch keine Termine übernommen"_s,
         u"tray"_s},
        {"to complete", {{.state = u"linked"_s}}, IntakeSection::ToComplete, IntakeFilter::Species::All,
         u"Keine offenen Termine"_s, u"checkmark.circle"_s},
        {"to assign", {{.state = u"linked"_s}}, IntakeSection::ToAssign, IntakeFilter::Species::All,
         u"Nichts zuzuordnen"_s, u"checkmark.circle"_s},
        {"changes", {{.state = u"linked"_s}}, IntakeSection::Changes, IntakeFilter::Species::All,
         u"Keine Änderungen oder Probleme"_s, u"checkmark.circle"_s},
        {"done", {{}}, IntakeSection::Done, IntakeFilter::Species::All, u"Noch nichts erledigt"_s, u"tray"_s},
        {"filtered out", {{}}, IntakeSection::ToAssign, IntakeFilter::Species::Cat, u"Keine passenden Termine"_s,
         u"line.3.horizontal.decrease.circle"_s},
        {"rows", {{}}, IntakeSection::ToAssign, IntakeFilter::Species::All, std::nullopt, {}},
    };
    for (const Case &test : cases) {
        // Each case on a store of its own.
        RepositoryStore own;
        for (const ListBooking &booking : test.bookings)
            writeBooking(own.context(), booking);
        // No navigation is needed to work out an empty state. The model is declared after its
        // store and so is destroyed before it.
        IntakeListModel model(own.repository, nullptr, [] { return listNow(); });
        model.setShown(true);
        IntakeFilter filter;
        filter.section = test.section;
        filter.species = test.species;
        model.setFilter(filter);

        const std::optional<IntakeListModel::EmptyState> empty = model.emptyState();
        EXPECT_EQ(empty ? std::optional(empty->title) : std::nullopt, test.title) << test.name;
        EXPECT_EQ(empty ? empty->symbolName : QString(), test.symbol) << test.name;
    }
}

TEST_F(IntakeListModelTest, AFailedLoadShowsItsMessageOverTheLastRows)
{
    // This load has to succeed first, as its rows are the ones that must survive the failure
    // below.
    addBooking({.number = 1});
    EXPECT_EQ(rowNumbers(), (QList<qint64>{1}));

    // A damaged row, read while the context holds unsaved work, fails the whole overview.
    store.context().database().execute(u"UPDATE BookingIntake SET candidatesJSON = X'7B22'"_s);
    addClient(store.context(), u"Unsaved"_s);
    // Neither the SQL nor the unsaved client is a commit, so the list has to be told to read
    // again.
    list().reload();

    ASSERT_TRUE(list().loadError().has_value());
    // The error counts as an empty state even though the old rows are kept, which the last line of
    // the test checks.
    const std::optional<IntakeListModel::EmptyState> empty = list().emptyState();
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->title, u"Termineingang konnte nicht geladen werden"_s);
    EXPECT_EQ(empty->symbolName, u"exclamationmark.triangle"_s);
    EXPECT_EQ(empty->description, *list().loadError());
    EXPECT_FALSE(empty->description.isEmpty());
    EXPECT_EQ(rowNumbers(), (QList<qint64>{1}));
}

// Booking 1 is linked to a client and a pet, booking 2 is unlinked but changed at its source.
// Their menus share the first two entries and differ in what follows the separator.
TEST_F(IntakeListModelTest, MenuOffersTheVisibleLinkedCardsAndGesehenOnlyForAnUnansweredChange)
{
    QUuid anna;
    const QUuid bello = addClientAndPet(u"Anna"_s, u"Bello"_s, &anna);
    const QUuid linked = addBooking({.number = 1, .state = u"linked"_s, .clientID = anna, .petID = bello});
    const QUuid changed = addBooking({.number = 2, .sourceChanged = true});
    // With the pet in the trash, the linked booking still offers its client but has no entry for
    // the animal.
    addTrashEntry(store.context(), TrashRootType::Pet, bello);
    store.context().save();

    EXPECT_EQ(menuTitles(list().contextMenu(linked)),
              (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"-"_s, u"Kunde öffnen"_s,
                           u"Kunde in neuem Fenster öffnen"_s}));
    EXPECT_EQ(menuTitles(list().contextMenu(changed)),
              (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"-"_s, u"Gesehen"_s}));
    // Another route, two routes or an unknown booking: no menu.
    EXPECT_TRUE(list().contextMenu(QList<DetailRoute>{DetailRoute::pet(bello)}).isEmpty());
    // A menu belongs to exactly one booking, so two valid intake routes together give none.
    EXPECT_TRUE(list().contextMenu({DetailRoute::intake(linked), DetailRoute::intake(changed)}).isEmpty());
    EXPECT_TRUE(list().contextMenu(QUuid::createUuid()).isEmpty());

    list().acknowledge(changed);
    EXPECT_FALSE(list().menuFailure().has_value());
    // The list follows the stored decision in the next turn of the event loop; without this wait
    // the menu could still be built from the old overview.
    QTest::qWait(0);
    // With nothing left after it, the separator goes as well.
    EXPECT_EQ(menuTitles(list().contextMenu(changed)), (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s}));
    // The decision is stored but not yet answered, which the row shows as waiting.
    EXPECT_EQ(IntakeRow::content(*list().item(changed)).waiting, true);

    runIntakeMenuEntry(list().contextMenu(linked), u"Kunde in neuem Fenster öffnen"_s);
    EXPECT_EQ(windows, (QList<DetailRoute>{DetailRoute::client(anna)}));
}

// The menu is built while the change is still unanswered and used after it has been answered, so
// the refusal has to come from the store and not from an entry that is no longer offered.
TEST_F(IntakeListModelTest, AGesehenRefusedByTheStoreBecomesTheMenuFailure)
{
    const QUuid changed = addBooking({.number = 2, .sourceChanged = true});
    const QList<MenuEntry> menu = list().contextMenu(changed);
    QSignalSpy failures(&list(), &IntakeListModel::menuFailureChanged);

    // Decided elsewhere while the menu stayed open: the second decision waits for the first.
    store.repository.decideIntake(changed, decisionTo(IntakeDecision::Action::Acknowledge));
    runIntakeMenuEntry(menu, u"Gesehen"_s);

    ASSERT_TRUE(list().menuFailure().has_value());
    EXPECT_FALSE(list().menuFailure()->isEmpty());
    // Counted before the dismissal, so this one signal belongs to the failure itself.
    EXPECT_EQ(failures.size(), 1);
    list().dismissMenuFailure();
    EXPECT_FALSE(list().menuFailure().has_value());
}

// Starts with another booking selected and a card already stacked, so that both the change of
// selection and the replaced stack can be seen.
TEST_F(IntakeListModelTest, OpeningALinkedCardSelectsTheBookingAndStacksTheCard)
{
    QUuid anna;
    const QUuid bello = addClientAndPet(u"Anna"_s, u"Bello"_s, &anna);
    const QUuid linked = addBooking({.number = 1, .state = u"linked"_s, .clientID = anna, .petID = bello});
    const QUuid other = addBooking({.number = 2});
    list().select(DetailRoute::intake(other));
    navigation.push(DetailRoute::pet(bello));

    runIntakeMenuEntry(list().contextMenu(linked), u"Kunde öffnen"_s);
    EXPECT_EQ(navigation.selection(), DetailRoute::intake(linked));
    // The pet's card pushed earlier is gone: opening a linked card replaces the stack and does not
    // add to it.
    EXPECT_EQ(navigation.detailPath(), (QList<DetailRoute>{DetailRoute::client(anna)}));

    // Again while selected: the stacked card changes, the selection stays.
    runIntakeMenuEntry(list().contextMenu(linked), u"Tier öffnen"_s);
    EXPECT_EQ(navigation.selection(), DetailRoute::intake(linked));
    EXPECT_EQ(navigation.detailPath(), (QList<DetailRoute>{DetailRoute::pet(bello)}));

    // Opening the booking itself selects it and empties the stack, so its own card is what
    // remains.
    runIntakeMenuEntry(list().contextMenu(other), u"Öffnen"_s);
    EXPECT_EQ(navigation.selection(), DetailRoute::intake(other));
    EXPECT_TRUE(navigation.detailPath().isEmpty());
}

// Several commits before the event loop runs are gathered into one reload. A hidden list skips its
// reloads and catches up when it is shown.
TEST_F(IntakeListModelTest, CommitsOfOneTurnMakeOneReloadAndAHiddenListReadsWhenShown)
{
    addBooking({.number = 1});
    // The call to list() makes and loads the list before the spy listens, so the first load is not
    // counted.
    QSignalSpy changes(&list(), &IntakeListModel::changed);
    for (int i = 0; i < 3; ++i)
        store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
            addBookingIntake(store.context(), 10 + i);
        });
    // Nothing has been read yet at this point; one turn later there is one signal and 1 + 3 = 4
    // items.
    EXPECT_EQ(changes.size(), 0);
    QTest::qWait(0);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(list().overview().items.size(), 4);

    // A hidden list reads nothing until it is shown again.
    list().setShown(false);
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        addBookingIntake(store.context(), 20);
    });
    QTest::qWait(0);
    EXPECT_EQ(list().overview().items.size(), 4);
    list().setShown(true);
    // Showing the list reads at once, without a turn of the event loop: the 4 items from before
    // plus the one committed while it was hidden.
    EXPECT_EQ(list().overview().items.size(), 5);
}

// Builds the item by hand to check the line of names, the badges with their order, and the texts
// for one and for several suggestions.
TEST(IntakeListRowTest, LinesAndBadgesOfARow)
{
    IntakeListItem item;
    item.record.sourceBookingID = 7;
    item.record.state = IntakeStateValue::NeedsMatch;
    item.record.sourceChanged = true;
    // The capital letter is deliberate: "Missing" is not the known value "missing", so the row
    // asks to check a deviation and does not claim that the booking was deleted.
    item.record.sourcePresence = u"Missing"_s;
    item.sections = {IntakeSection::ToAssign, IntakeSection::Changes};
    item.clientName = u"Anna & <b>Co</b>"_s;
    item.species = PetSpecies(PetSpeciesValue::Dog);
    item.proposedFacts.append(PetFactRecord{});
    // Two of the three are open, and those are the ones the badge counts: "2 Vorschläge".
    for (const QString &state : {u"open"_s, u"open"_s, u"accepted"_s}) {
        IntakeSuggestion suggestion;
        suggestion.state = state;
        item.record.suggestions.append(suggestion);
    }

    const IntakeRowContent content = IntakeRow::content(item);
    // The markup in the name stays as text, and the species follows after the dot.
    EXPECT_EQ(content.names, u"Anna & <b>Co</b> · Hund"_s);
    EXPECT_FALSE(content.waiting);
    QStringList badges;
    for (const IntakeRowContent::Badge &badge : content.badges)
        badges.append(badge.text);
    EXPECT_EQ(badges, (QStringList{u"Zuordnung wählen"_s, u"geändert"_s, u"2 Vorschläge"_s, u"Abweichung prüfen"_s}));
    EXPECT_EQ(content.badges.first().tone, StatusTone::Attention);
    EXPECT_EQ(IntakeRow::suggestionText(1), u"1 Vorschlag"_s);

    // In its exact spelling the value gives the badge for a booking deleted in the calendar, again
    // in last place.
    item.record.sourcePresence = u"missing"_s;
    EXPECT_EQ(IntakeRow::badges(item).constLast().text, u"im Kalender gelöscht"_s);
    EXPECT_TRUE(IntakeRow::namesLine(IntakeListItem{}).isEmpty());
}

} // namespace
