/*
 * Tests the main window's split view: which columns a section shows, how wide they are, and how
 * sidebar, list and card follow one shared navigation and list state. Most tests change the
 * navigation, click a widget or alter the store, then read the result from the view, its model or
 * the repository. The column rules are checked on the model's static functions without a window,
 * the rest on a view over an open session. Counts in the sidebar settle on an event loop turn, so
 * those tests process events before reading them.
 */
#include "app/CardColumn.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/SettingsPage.h"
#include "app/SidebarView.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "domain/trash/TrashGate.h"
#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryView.h"
#include "features/clients/ClientListView.h"
#include "features/intake/IntakeListView.h"
#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableView.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/tags/TagManagementRow.h"
#include "features/organisation/tags/TagManagementView.h"
#include "features/session/AppDependencies.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/settings/SettingsOverviewModel.h"
#include "features/shared/navigation/CardPathView.h"
#include "features/shared/navigation/DetailRouteView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/overview/OverviewModel.h"
#include "features/overview/OverviewView.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/statistics/StatisticsView.h"
#include "features/trash/SidebarBottomBlock.h"
#include "features/trash/SidebarTrashButton.h"
#include "features/trash/TrashRow.h"
#include "features/trash/TrashView.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include "SessionFixture.h"
#include "features/ViewShots.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

using S = SidebarSection;
using Layout = MainSplitModel::Layout;

// No test here stores an entry under these ids, so they exercise selection, cards and layout
// without data. The pet's id is also borrowed as a visit id where a visit route is needed.
const DetailRoute clientRoute = DetailRoute::client(QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const DetailRoute petRoute = DetailRoute::pet(QUuid::fromString(u"11111111-2222-4333-8444-555555555555"));

// Gives a readable text even when the widget is null or no placeholder, so a wrong column shows up
// as a failed comparison and not as a crash.
QString titleOf(QWidget *widget)
{
    const auto *placeholder = qobject_cast<ContentUnavailableView *>(widget);
    return placeholder ? placeholder->title() : u"(no placeholder)"_s;
}

// Opens a fresh session and a split view on the clients section for each test. The view is not
// shown here, so tests that click or measure must size and show it themselves.
class MainSplitViewTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, because the model below takes its dependencies from the open
        // session's state.
        openSession();
        view = std::make_unique<MainSplitView>(
            new MainSplitModel(StoreDisplayInfo{StoreEnvironment::Development, u"/tmp/x"_s},
                               session->state().dependencies(), S::Clients, session.get()),
            [this](const DetailRoute &route) { opened.append(route); });
    }
    MainNavigation &navigation() { return view->model().navigation(); }

    std::unique_ptr<MainSplitView> view;
    // Collects the routes that the view asks to open in a window of their own, in the order of the
    // requests.
    QList<DetailRoute> opened;
};

// Walks through every section, so a newly added one counts as a full page here until it is named
// in the list condition below.
TEST(MainSplitModel, ListSectionsAndNoSectionShowListAndCardTheRestFullPages)
{
    EXPECT_EQ(MainSplitModel::layoutFor(std::nullopt), Layout::ListAndCard);
    for (S section : S::allCases()) {
        const bool list = section == S::Clients || section == S::Pets || section == S::Visits
            || section == S::BookingIntake;
        EXPECT_EQ(MainSplitModel::layoutFor(section), list ? Layout::ListAndCard : Layout::FullPage)
            << qPrintable(section.rawValue());
    }
}

// The empty entry stands for a window without a chosen section, which has columns too and must
// obey the same width rules.
QList<std::optional<S>> everySectionAndNone()
{
    QList<std::optional<S>> sections{std::nullopt};
    for (S section : S::allCases())
        sections.append(section);
    return sections;
}

QString nameOf(std::optional<S> section)
{
    return section ? section->rawValue() : u"(none)"_s;
}

// Dividers lie only between columns: three columns have two, two have one. Their pixels must come
// off the window width before the columns share the rest.
int dividersOf(qsizetype columns)
{
    return int(columns - 1) * MainSplitModel::dividerWidth;
}

// Adds up the minimum widths and dividers per section. If the sum exceeded the smallest content
// width, no distribution could satisfy all columns at once.
TEST(MainSplitModel, EverySectionsMinimumsFitTheSmallestWindow)
{
    for (const std::optional<S> section : everySectionAndNone()) {
        int sum = 0;
        const QList<MainSplitModel::Column> columns = MainSplitModel::columnsFor(section);
        for (const MainSplitModel::Column &column : columns)
            sum += column.width.minimum;
        EXPECT_LE(sum + dividersOf(columns.size()), RootView::minimumContentSize.width())
            << qPrintable(nameOf(section));
    }
}

// Covers each section with and without a selected entry, because the selection decides whether a
// card column takes part. The widths must fill the available room exactly and respect each
// column's minimum, even when the wished widths are far larger than the window.
TEST_F(MainSplitViewTest, AtTheSmallestWindowEveryColumnKeepsItsMinimum)
{
    const int window = RootView::minimumContentSize.width();
    for (const std::optional<S> section : everySectionAndNone()) {
        for (const bool selected : {false, true}) {
            navigation().selectSection(section, true);
            if (selected)
                navigation().selectEntry(clientRoute, false);
            // Read after the selection is set, since the number of shown columns also decides how
            // many dividers are subtracted.
            const QList<MainSplitModel::Column> columns = view->model().shownColumns();
            const int available = window - dividersOf(columns.size());
            // As the window opens, and after the user dragged the sidebar and list far too wide.
            for (const bool dragged : {false, true}) {
                if (dragged)
                    view->model().keepDraggedWidths(QList<int>(columns.size(), 2000), 1);
                const QList<int> widths = view->model().columnWidths(available);
                // Stops the test on a mismatch, because the loop below indexes both lists with the
                // same position.
                ASSERT_EQ(widths.size(), columns.size());
                EXPECT_EQ(std::accumulate(widths.cbegin(), widths.cend(), 0), available)
                    << qPrintable(nameOf(section));
                for (qsizetype index = 0; index < columns.size(); ++index)
                    EXPECT_GE(widths[index], columns[index].width.minimum) << qPrintable(nameOf(section));
            }
        }
    }
}

// One case of the width table. The number of widths is also the number of shown columns, from
// which the test derives the dividers.
struct WidthRow
{
    S section;
    bool selected;
    int window;
    QList<int> widths;
};

// Traces the order in which columns give way. With clients at 1180, two dividers leave 1178:
// sidebar 210 and list 380, and the card gets the remaining 588. At 900, 898 are left: the card
// stops at 380 and the list shrinks to 308. With visits at 900 the list cannot go below 320, so
// only then does the sidebar drop, to 198.
TEST_F(MainSplitViewTest, ANarrowWindowTakesWidthFromTheRightmostColumnFirst)
{
    const WidthRow rows[] = {
        {S::Clients, true, 1180, {210, 380, 588}},
        // The visit table's ideal leaves the card at its minimum in the default window.
        {S::Visits, true, 1180, {210, 588, 380}},
        {S::Clients, true, 900, {210, 308, 380}},
        {S::Visits, true, 900, {198, 320, 380}},
        {S::Statistics, false, 900, {210, 689}},
        // Without a selection there is no card: the list takes its room.
        {S::Visits, false, 900, {210, 689}},
        {S::Clients, false, 1280, {210, 1069}},
    };
    for (const WidthRow &row : rows) {
        // Changing the section also drops the entry chosen by an earlier row, but the first row
        // starts in the section already shown, where nothing was selected yet.
        navigation().selectSection(row.section, false);
        if (row.selected)
            navigation().selectEntry(clientRoute, false);
        const int available = row.window - dividersOf(row.widths.size());
        EXPECT_EQ(view->model().columnWidths(available), row.widths) << qPrintable(row.section.rawValue());
    }
}

// In a list section the card column exists all the time and is merely hidden without a selection,
// unlike in a full page section, where there is none.
TEST_F(MainSplitViewTest, TheCardColumnShowsOnlyWhileAnEntryIsSelected)
{
    navigation().selectSection(S::Visits, false);
    view->resize(RootView::minimumContentSize);
    view->show();
    QSplitter *splitter = view->splitter();
    ASSERT_NE(view->cardColumn(), nullptr);
    EXPECT_FALSE(view->cardColumn()->isVisible());
    // Only one divider is subtracted, since the one beside the hidden card takes no room.
    EXPECT_EQ(splitter->sizes().at(1), RootView::minimumContentSize.width() - MainSplitModel::sidebarWidth.ideal
                                           - MainSplitModel::dividerWidth);

    navigation().selectEntry(DetailRoute::visit(petRoute.id()), false);
    EXPECT_TRUE(view->cardColumn()->isVisible());
    // The divider that comes back with the card may take its pixel from either side.
    EXPECT_NEAR(splitter->sizes().at(2), MainSplitModel::cardColumnWidth.minimum, 1);

    navigation().selectEntry(std::nullopt, true);
    EXPECT_FALSE(view->cardColumn()->isVisible());
    // A hidden column must report zero width, or its old size would be missing from the list.
    EXPECT_EQ(splitter->sizes().at(2), 0);
}

// Sidebar and list each keep the width the user dragged, across sections with different columns.
// The card has no kept width; it takes what is left over.
TEST_F(MainSplitViewTest, DraggedWidthsOutliveSectionChanges)
{
    view->resize(MainWindow::defaultSize);
    view->show();
    QSplitter *splitter = view->splitter();
    // Setting sizes in code does not make QSplitter emit splitterMoved, so the helper emits it
    // itself, as a real drag would. The divider number counts from 1: 1 lies right of the sidebar,
    // 2 right of the list.
    const auto drag = [splitter](const QList<int> &sizes, int divider) {
        splitter->setSizes(sizes);
        Q_EMIT splitter->splitterMoved(splitter->sizes().constFirst(), divider);
    };
    navigation().selectEntry(clientRoute, false);
    drag({210, 450, 518}, 2);
    navigation().selectSection(S::Statistics, false);
    EXPECT_EQ(splitter->sizes().constFirst(), MainSplitModel::sidebarWidth.ideal);

    // The full page has two columns, so 919 is the page's width. It must not replace the 450 kept
    // for the list.
    drag({260, 919}, 1);
    navigation().selectSection(S::Pets, false);
    navigation().selectEntry(petRoute, false);
    // Joins both drags: sidebar 260 from the second, list 450 from the first, and 1178 - 260 - 450
    // = 468 for the card.
    EXPECT_EQ(splitter->sizes(), (QList<int>{260, 450, 468}));
    EXPECT_EQ(view->model().keptWidth(MainSplitModel::ColumnRole::Card), std::nullopt);

    // A list narrower than the visit table's minimum widens to it there.
    drag({260, 310, 608}, 2);
    navigation().selectSection(S::Visits, false);
    navigation().selectEntry(DetailRoute::visit(petRoute.id()), false);
    // The kept 310 is raised to 320 and the card pays for it: 1178 - 260 - 320 = 598.
    EXPECT_EQ(splitter->sizes(), (QList<int>{260, 320, 598}));
}

// Follows one client from the store through list, selection and card, then into the trash. It
// shows that the list shares the window's navigation and list state instead of keeping its own.
TEST_F(MainSplitViewTest, TheClientsSectionListsTheStoresClientsForTheWindow)
{
    CRMRepository &repository = view->model().dependencies()->repository();
    const QUuid anna = repository.createClient({u"Anna Muster"_s, u"Köln"_s, {}, {}});
    // Size and visibility come before the click, because the row's rectangle is only meaningful
    // once the list is laid out.
    view->resize(MainWindow::defaultSize);
    view->show();
    auto *list = qobject_cast<ClientListView *>(view->mainColumn());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->list()->model()->rowCount(), 1);

    // The list selects through the window's navigation, and its filter is the window's.
    const QRect row = list->list()->visualRect(list->list()->model()->index(0, 0));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(navigation().selection(), DetailRoute::client(anna));
    ASSERT_NE(view->cardColumn()->pathView(), nullptr);
    EXPECT_EQ(view->cardColumn()->pathView()->card()->route(), DetailRoute::client(anna));
    ViewShots::shoot(*view, u"main-window-clients"_s, false);
    // Set on the list's model and read from the window's list state, which proves that both are
    // the same filter.
    list->model().setQuery(u"Kö"_s);
    EXPECT_EQ(view->model().listState().clients().query, u"Kö"_s);

    // A client trashed elsewhere leaves neither its selection nor its card behind.
    repository.moveToTrash(TrashRootType::Client, anna, TrashGate{});
    EXPECT_EQ(navigation().selection(), std::nullopt);
    EXPECT_EQ(view->cardColumn()->pathView(), nullptr);
    // The query is still set here, yet the text speaks of an empty store: with no clients at all,
    // the filter is not the reason for the empty list.
    EXPECT_EQ(list->overlay()->title(), u"Noch keine Kunden"_s);
}

// The same path as for clients, but through a table. A visit hangs on a pet and the pet on an
// owner, so the three are created in that order, each passing its id to the next.
TEST_F(MainSplitViewTest, TheVisitsSectionListsTheStoresVisitsForTheWindow)
{
    CRMRepository &repository = view->model().dependencies()->repository();
    const QUuid anna = repository.createClient({u"Anna Muster"_s, u"Köln"_s, {}, {}});
    PetDraft pet;
    pet.ownerID = anna;
    pet.name = u"Bello"_s;
    VisitDraft visit;
    visit.petID = repository.createPet(pet);
    visit.visitDate = CalendarDate::fromYearMonthDay(2026, 2, 14);
    visit.serviceText = u"Baden"_s;
    const QUuid bath = repository.createVisit(visit);
    navigation().selectSection(S::Visits, false);
    view->resize(MainWindow::defaultSize);
    view->show();
    auto *list = qobject_cast<VisitListView *>(view->mainColumn());
    ASSERT_NE(list, nullptr);
    // Looks the visit up by its id and not by a fixed row, so the test does not depend on how the
    // table arranges its rows.
    const QModelIndex row = list->model().indexOf(bath, 2);
    ASSERT_TRUE(row.isValid());

    // The table selects through the window's navigation, and its filter is the window's.
    QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {}, list->table()->visualRect(row).center());
    EXPECT_EQ(navigation().selection(), DetailRoute::visit(bath));
    ASSERT_NE(view->cardColumn()->pathView(), nullptr);
    EXPECT_EQ(view->cardColumn()->pathView()->card()->route(), DetailRoute::visit(bath));
    ViewShots::shoot(*view, u"main-window-visits"_s, false);
    list->model().setQuery(u"bel"_s);
    EXPECT_EQ(view->model().listState().visits().query, u"bel"_s);

    repository.moveToTrash(TrashRootType::Visit, bath, TrashGate{});
    // Checked without an event loop turn, so the selection has to be gone by the time the
    // repository call returns.
    EXPECT_EQ(navigation().selection(), std::nullopt);
    EXPECT_EQ(list->overlay()->title(), u"Noch keine Besuche"_s);
}

// Checks the badge and the list from the same stored booking, then makes the count fail to see
// that the old number stays.
TEST_F(MainSplitViewTest, TheBookingIntakeSectionListsBookingsAndTheBadgeCountsThem)
{
    CRMRepository &repository = view->model().dependencies()->repository();
    StoreContext &context = view->model().dependencies()->persistence().context();
    QUuid booking;
    // The commit body runs before the call returns, so the id it writes into the captured variable
    // is ready for the checks below.
    repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        booking = *addBookingIntake(context, 4711)->id();
    });
    // The sidebar counts once per turn of the event loop.
    QApplication::processEvents();
    EXPECT_EQ(view->model().sidebar().intakeBadge(), 1);

    navigation().selectSection(S::BookingIntake, false);
    view->resize(MainWindow::defaultSize);
    view->show();
    auto *list = qobject_cast<IntakeListView *>(view->mainColumn());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(view->cardColumn(), nullptr);
    ASSERT_EQ(list->list()->model()->rowCount(), 1);
    const QRect row = list->list()->visualRect(list->list()->model()->index(0, 0));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(navigation().selection(), DetailRoute::intake(booking));
    ViewShots::shoot(*view, u"main-window-intake"_s, false);

    // A read that fails keeps the last count; a damaged row read with unsaved work fails it.
    context.database().execute(u"UPDATE BookingIntake SET candidatesJSON = X'7B22'"_s);
    // Stays unsaved on purpose, as the failing read needs pending work in the context.
    addClient(context, u"Unsaved"_s);
    view->model().refresh();
    // Still 1: falling to 0 would tell the user that no booking is waiting, although the count is
    // merely unknown.
    EXPECT_EQ(view->model().sidebar().intakeBadge(), 1);
    // Throws the unsaved client away, so no pending work is left at the end of the test.
    context.rollback();
}

// Without a section the window keeps the list and card layout, and both columns fall back to a
// placeholder that tells the user what to do.
TEST_F(MainSplitViewTest, WithoutSectionTheColumnsAskToChoose)
{
    navigation().selectSection(std::nullopt, true);
    EXPECT_EQ(titleOf(view->mainColumn()), u"Bereich auswählen"_s);
    ASSERT_NE(view->cardColumn(), nullptr);
    EXPECT_EQ(view->cardColumn()->placeholder()->title(), u"Nichts ausgewählt"_s);
    EXPECT_EQ(view->cardColumn()->placeholder()->description(), u"Wählen Sie links einen Eintrag aus."_s);
}

// Going to a full page and back must not bring the old card back: the selection ends with the
// section change.
TEST_F(MainSplitViewTest, AFullPageSectionDropsTheCardColumnAndTheSelection)
{
    navigation().selectSection(S::Visits, false);
    navigation().selectEntry(DetailRoute::visit(petRoute.id()), false);
    navigation().selectSection(S::Statistics, false);
    // Null and not just hidden, so code that reaches for the card column has to check it first in
    // full page sections.
    EXPECT_EQ(view->cardColumn(), nullptr);
    const auto *statistics = qobject_cast<StatisticsView *>(view->mainColumn());
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->windowTitle(), u"Statistik"_s);

    navigation().selectSection(S::Visits, false);
    ASSERT_NE(view->cardColumn(), nullptr);
    // The column is there again, but without a card stack, since no entry is selected.
    EXPECT_EQ(view->cardColumn()->pathView(), nullptr);
}

// A shortcut on the overview acts on the window itself: it changes the section and sets the filter
// in the shared list state before the pets list is read.
TEST_F(MainSplitViewTest, TheOverviewIsAFullPageOverTheWindowsNavigationAndListState)
{
    navigation().selectSection(S::Overview, false);
    auto *overview = qobject_cast<OverviewView *>(view->mainColumn());
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(view->cardColumn(), nullptr);

    // Leaves the overview section, which replaces the main column; the overview pointer is not
    // used after this call.
    overview->model().runShortcut(OverviewModel::Shortcut::Dogs);
    EXPECT_EQ(navigation().section(), S::Pets);
    EXPECT_EQ(view->model().listState().pets().species, SpeciesFilter::Dog);
}

// The selected entry is the bottom of the stack and pushed routes lie above it. Going back removes
// the top one until the path is empty and the selected card shows again.
TEST_F(MainSplitViewTest, TheCardColumnShowsTheSelectionsStackAndGoesBack)
{
    navigation().selectEntry(clientRoute, false);
    CardPathView *stack = view->cardColumn()->pathView();
    // Everything below goes through this pointer, so the test ends here if the selection produced
    // no card stack.
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->card()->route(), clientRoute);

    // A card link inside the main window pushes onto the main navigation.
    NavigationEnvironment::Values environment = NavigationEnvironment::of(stack->card());
    EXPECT_FALSE(environment.cardWindowPush);
    environment.mainNavigation->push(petRoute);
    EXPECT_EQ(stack->card()->route(), petRoute);
    // The back bar comes with the pushed card.
    EXPECT_TRUE(stack->hasBackBar());

    Q_EMIT stack->backRequested();
    EXPECT_EQ(stack->card()->route(), clientRoute);
    EXPECT_TRUE(navigation().detailPath().isEmpty());

    // Opening a window leaves the navigation alone and only reaches the callback given to the view
    // in the fixture.
    environment.openWindow(petRoute);
    EXPECT_EQ(opened, QList<DetailRoute>{petRoute});
}

// A click inside a column may replace that very column. Deleting it at once would pull the sender
// away while its signal still runs, so the deletion has to wait until control is back in the event
// loop.
TEST_F(MainSplitViewTest, AColumnThatChangesTheSectionFromItsOwnSignalOutlivesThatSignal)
{
    // QPointer turns null when its widget is destroyed, so it can be asked about the column at any
    // later time.
    QPointer<QWidget> list = view->mainColumn();
    bool aliveInItsSignal = false;
    QObject::connect(list, &QObject::objectNameChanged, list, [&] {
        navigation().selectSection(S::Pets, false);
        aliveInItsSignal = !list.isNull();
    });
    // Emits objectNameChanged synchronously, so the section changes while this call is still on
    // the stack. The signal stands for any signal a column might send.
    list->setObjectName(u"list"_s);

    EXPECT_TRUE(aliveInItsSignal);
    EXPECT_NE(view->mainColumn(), list.data());
    // Deferred deletions are requested by type here; without running them, the old column would
    // still exist at the last check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
}

// The session also records that no section is chosen, so an empty choice is stored and does not
// leave the former section in place.
TEST_F(MainSplitViewTest, EverySectionChangeIsRememberedByTheSession)
{
    navigation().selectSection(S::Pets, false);
    EXPECT_EQ(session->lastSection(), S::Pets);
    navigation().selectSection(std::nullopt, true);
    EXPECT_EQ(session->lastSection(), std::nullopt);
}

// The trash is a section without a row in the sidebar list; its button sits in the block below.
// Exactly one of the two shows the current choice, so choosing the trash clears the list's current
// row.
TEST_F(MainSplitViewTest, TheSidebarChoosesSectionsAndTheTrashEntry)
{
    SidebarView *sidebar = view->sidebar();
    const SidebarModel &rows = view->model().sidebar();
    EXPECT_EQ(rows.sectionAt(sidebar->list()->currentIndex().row()), S::Clients);

    // Emits the list's signal directly, so the sidebar needs no layout and the view need not be
    // shown.
    Q_EMIT sidebar->list()->clicked(rows.index(rows.rowOf(S::Settings)));
    EXPECT_EQ(navigation().section(), S::Settings);

    sidebar->bottomBlock()->trashButton()->click();
    EXPECT_EQ(navigation().section(), S::Trash);
    EXPECT_TRUE(sidebar->bottomBlock()->trashButton()->isChecked());
    EXPECT_FALSE(sidebar->list()->currentIndex().isValid());
    EXPECT_NE(qobject_cast<TrashView *>(view->mainColumn()), nullptr);

    // Focus entering the list gives it a current row; that is no choice of a section.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(sidebar->list(), &focusIn);
    EXPECT_EQ(navigation().section(), S::Trash);
}

// Button, model and page have to agree on the number of trashed entries, both after trashing and
// after restoring one.
TEST_F(MainSplitViewTest, TheSidebarCountsWhatTheTrashPageLists)
{
    StoreContext &context = view->model().dependencies()->persistence().context();
    ClientMO *anna = addClient(context, u"Anna Muster"_s);
    // Ids are taken before anything is trashed; the repository calls below work with ids and not
    // with the objects.
    const QUuid client = *anna->id();
    const QUuid pet = *addPet(anna, u"Bello"_s)->id();
    context.save();
    view->show();
    SidebarTrashButton *button = view->sidebar()->bottomBlock()->trashButton();
    EXPECT_EQ(button->badgeText(), QString());

    CRMRepository &repository = view->model().dependencies()->repository();
    // The pet goes first and becomes an entry of its own. Trashing its owner afterwards adds a
    // second entry and does not swallow the first, hence 2.
    repository.moveToTrash(TrashRootType::Pet, pet, TrashGate{});
    repository.moveToTrash(TrashRootType::Client, client, TrashGate{});
    QApplication::processEvents();
    EXPECT_EQ(view->model().trashCount(), 2);
    EXPECT_EQ(button->badgeText(), u"2"_s);
    EXPECT_EQ(button->accessibleName(), u"Papierkorb, 2 gelöschte Einträge"_s);

    button->click();
    auto *page = qobject_cast<TrashView *>(view->mainColumn());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->rows().size(), 2);
    page->rows().first()->restoreButton()->click();
    QApplication::processEvents();
    // Restoring one of two entries leaves 1, which also switches the spoken name from plural to
    // singular.
    EXPECT_EQ(view->model().trashCount(), 1);
    EXPECT_EQ(button->accessibleName(), u"Papierkorb, 1 gelöschter Eintrag"_s);
    EXPECT_EQ(page->rows().size(), 1);
}

// Showing the view refreshes the model exactly once. After the store is closed, the next refresh
// must end in a defined state with an error and not with stale or invented numbers.
TEST_F(MainSplitViewTest, RefreshesOnShowAndFallsBackWhenTheStoreIsGone)
{
    QSignalSpy refreshed(&view->model(), &MainSplitModel::refreshed);
    view->show();
    EXPECT_EQ(refreshed.count(), 1);

    session->state().dependencies()->persistence().close();
    view->model().refresh();
    EXPECT_FALSE(view->model().hasShopData());
    // The number alone looks like an empty trash; only the error beside it tells the two cases
    // apart, so readers of the count must look at both.
    EXPECT_EQ(view->model().trashCount(), 0);
    // An unread count does not pass for an empty trash.
    EXPECT_TRUE(view->model().trashCountError().has_value());
    EXPECT_EQ(view->sidebar()->bottomBlock()->trashButton()->badgeText(), u"?"_s);
}

// Name and scopes are set after the insert and not saved here, so a test that needs them in the
// store saves the context itself. Scopes are one text with commas between the names.
TagDefinitionMO *defineTag(MainSplitView &view, const QString &kind, const QString &name,
                           const QString &scopes)
{
    TagDefinitionMO *definition =
        addTagDefinition(view.model().dependencies()->persistence().context(), kind);
    definition->setName(name);
    definition->setScopes(scopes);
    return definition;
}

// Reads the rows as the user sees them, from top to bottom, so header, error and group rows can be
// compared in one go.
QStringList sidebarTexts(const SidebarModel &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts.append(rows.index(row).data().toString());
    return texts;
}

// Pins and shown rows are two different things. A pin whose tag is missing or is no group stays in
// the list state but gets no row, while an archived group is still shown.
TEST_F(MainSplitViewTest, PinnedGroupsAppearUnderTheirHeaderAndStayPinnedWhenGone)
{
    ListStateStore &listState = view->model().listState();
    EXPECT_EQ(NavigationEnvironment::of(view->mainColumn()).listState, &listState);
    const SidebarModel &rows = view->model().sidebar();
    // Taken before anything is pinned, so this number is the row where the group part starts
    // later.
    const int sections = rows.rowCount();

    const QUuid stamm = *defineTag(*view, u"group"_s, u" Stammkunden "_s, u"client"_s)->id();
    TagDefinitionMO *archived = defineTag(*view, u"group"_s, u"Früher"_s, u"pet"_s);
    archived->setIsArchived(true);
    const QUuid flag = *defineTag(*view, u"flag"_s, u"Beißt"_s, u"pet"_s)->id();
    const QUuid missing = QUuid::createUuid();
    for (const QUuid &id : {*archived->id(), missing, flag, stamm})
        listState.togglePin(id);

    // Of four pins only two are shown: the unknown id and the flag drop out. The name appears
    // without the blanks around it in the store.
    EXPECT_EQ(sidebarTexts(rows).mid(sections),
              (QStringList{u"Gruppen"_s, u"Früher"_s, u"Stammkunden"_s}));
    EXPECT_EQ(rows.index(sections + 2).data(SidebarModel::GroupIdRole).toUuid(), stamm);
    EXPECT_EQ(rows.index(sections + 2).data(Qt::ToolTipRole).toString(),
              u"Schnellfilter: Stammkunden"_s);
    // All four pins survive, so a group that is missing now can reappear once its tag does.
    EXPECT_EQ(listState.pinnedGroups().size(), 4);

    // A failed read keeps the groups last read and says why they may be out of date.
    session->state().dependencies()->persistence().close();
    view->model().refresh();
    const QStringList shown = sidebarTexts(rows).mid(sections);
    // Header, error and two groups make four. The error pushes the groups down by one, which moves
    // the second from offset 2 to offset 3.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], u"Gruppen"_s);
    EXPECT_TRUE(shown[1].startsWith(u"Gruppen konnten nicht gelesen werden: "_s)) << shown[1].toStdString();
    EXPECT_TRUE(rows.index(sections + 1).data(SidebarModel::ErrorRole).toBool());
    // Without flags the error row can be neither selected nor enabled, so it never acts as a
    // filter.
    EXPECT_EQ(rows.index(sections + 1).flags(), Qt::NoItemFlags);
    EXPECT_EQ(shown.mid(2), (QStringList{u"Früher"_s, u"Stammkunden"_s}));
    EXPECT_EQ(rows.groupAt(sections + 3)->id, stamm);
    EXPECT_EQ(listState.pinnedGroups().size(), 4);
    view->resize(1000, 700);
    view->show();
    ViewShots::shoot(*view->sidebar(), u"sidebar-groups-error"_s, false);
}

// The tag page reached through the settings works on the window's own list state, so unpinning
// there changes the sidebar too. The rest checks the way back to the overview, by button and by
// sidebar.
TEST_F(MainSplitViewTest, TheSettingsSectionOpensOrganisationOverTheWindowsListState)
{
    const QUuid stamm = *defineTag(*view, u"group"_s, u"Stammkunden"_s, u"client"_s)->id();
    view->model().dependencies()->persistence().context().save();
    ListStateStore &listState = view->model().listState();
    listState.togglePin(stamm);

    navigation().selectSection(S::Settings, false);
    auto *settings = qobject_cast<SettingsPage *>(view->mainColumn());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(view->cardColumn(), nullptr);
    EXPECT_EQ(settings->organisationEntry()->label().title(), u"Organisation"_s);
    // The page is built when its card is clicked, so it is null before that.
    EXPECT_EQ(settings->organisationPage(), nullptr);

    settings->organisationEntry()->click();
    TagManagementView *page = settings->organisationPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(settings->currentWidget()->findChild<TagManagementView *>(), page);
    ASSERT_EQ(page->rows().size(), 1);
    page->rows().first()->button(TagManagementRow::pinButton)->click();
    EXPECT_TRUE(listState.pinnedGroups().isEmpty());

    settings->backButton()->click();
    EXPECT_EQ(settings->currentIndex(), 0);

    // Choosing "Einstellungen" in the sidebar again returns from a sub-page to the overview.
    view->show();
    settings->openOrganisation();
    ASSERT_NE(settings->organisationPage(), nullptr);
    QListView *sidebarList = view->sidebar()->list();
    const QModelIndex settingsRow = view->model().sidebar().index(view->model().sidebar().rowOf(S::Settings));
    // The settings are already the current section, so this click changes no section. The page
    // must stay the same object and merely return to its first level.
    QTest::mouseClick(sidebarList->viewport(), Qt::LeftButton, {}, sidebarList->visualRect(settingsRow).center());
    EXPECT_EQ(qobject_cast<SettingsPage *>(view->mainColumn()), settings);
    EXPECT_EQ(settings->currentIndex(), 0);
    EXPECT_EQ(settings->depth(), 0);

    // Builds a new view for each colour scheme, so nothing carries over from the clicks above. The
    // window callback can stay empty, because these pictures open no card.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        MainSplitView shown(new MainSplitModel({StoreEnvironment::Development, u"/tmp/x"_s},
                                               session->state().dependencies(), S::Settings,
                                               session.get()),
                            {});
        shown.resize(1000, 700);
        shown.show();
        ViewShots::shoot(shown, u"settings-overview"_s + suffix, false);
        auto *shownSettings = qobject_cast<SettingsPage *>(shown.mainColumn());
        shownSettings->openOrganisation();
        QApplication::processEvents();
        ViewShots::shoot(shown, u"settings-organisation"_s + suffix, false);
        // The smallest page still shows every button without scrolling sideways.
        shown.resize(MainSplitModel::sidebarWidth.minimum + MainSplitModel::pageWidth.minimum + 1, 700);
        // Lets the resize reach the page's layout; before that, the scroll bar would still
        // describe the wider page.
        QApplication::processEvents();
        EXPECT_FALSE(shownSettings->organisationPage()->horizontalScrollBar()->isVisible());
        ViewShots::shoot(shown, u"settings-organisation-narrow"_s + suffix, false);
    });
}

// Settings pages form a stack: the overview, then the app page, then the history pushed above it.
// Each page is found again by its title, and the back button carries the title of the page below.
TEST_F(MainSplitViewTest, TheSettingsSectionShowsTheChangeHistoryAboveTheAppPage)
{
    navigation().selectSection(S::Settings, false);
    auto *settings = qobject_cast<SettingsPage *>(view->mainColumn());
    ASSERT_NE(settings, nullptr);
    // The history moved onto the app page; the overview has no card of its own for it.
    EXPECT_EQ(settings->entry(ChangeHistoryView::navigationTitle()), nullptr);
    SettingsCard *app = settings->entry(AppDiagnosticsView::navigationTitle());
    ASSERT_NE(app, nullptr);
    app->click();
    ASSERT_NE(qobject_cast<AppDiagnosticsView *>(settings->page(AppDiagnosticsView::navigationTitle())),
              nullptr);

    SyncEngine *engine = view->model().dependencies()->syncEngine();
    // The factory receives the parent the page has to be built with. The engine may be null in a
    // store without sync, so it is checked before it is dereferenced.
    settings->push(ChangeHistoryView::navigationTitle(), [this, engine](QWidget *parent) {
        return new ChangeHistoryView(view->model().dependencies()->repository(),
                                     engine ? ChangeHistoryEngine::of(*engine) : nullptr, parent);
    });
    auto *history = qobject_cast<ChangeHistoryView *>(settings->page(ChangeHistoryView::navigationTitle()));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(settings->currentWidget()->findChild<ChangeHistoryView *>(), history);
    // This store has no sync engine.
    EXPECT_EQ(history->model().engine(), nullptr);
    // "&" in a button text is a character, not a shortcut mark.
    EXPECT_EQ(settings->backButton()->text(), u"App && Diagnose"_s);
}

// Runs through all environments over the same session; only the store info given to the model
// differs, so the hint can depend on nothing else.
TEST_F(MainSplitViewTest, OnlyASyncedStoreOffersToFillInOldPetData)
{
    for (const StoreEnvironment environment : allStoreEnvironments) {
        MainSplitView shown(new MainSplitModel({environment, u"/tmp/x"_s},
                                               session->state().dependencies(), S::Settings,
                                               session.get()),
                            {});
        auto *settings = qobject_cast<SettingsPage *>(shown.mainColumn());
        ASSERT_NE(settings, nullptr);
        // The backfill opens from "Daten & Import" now, whose summary speaks of old pet data
        // only where they reach the server.
        EXPECT_EQ(settings->entry(LegacyBackfillView::navigationTitle()), nullptr);
        // Must name the same environments as the settings page does. A further environment counts
        // as not synced here until it is added.
        const bool synced = environment == StoreEnvironment::SyncTest
            || environment == StoreEnvironment::Production;
        shown.show();
        // The summary is read after a turn of the event loop with the view on screen.
        QApplication::processEvents();
        const QString data =
            settings->entry(DataImportSettingsView::navigationTitle())->label().summaryText();
        EXPECT_EQ(data.startsWith(u"Alte Tierdaten"_s), synced) << data.toStdString();
        if (!synced)
            continue;
        // Opens the page by its title with a factory, the way the history test does, since the
        // overview has no card for it.
        settings->push(LegacyBackfillView::navigationTitle(), [&shown](QWidget *parent) {
            const AppDependencies &dependencies = *shown.model().dependencies();
            return LegacyBackfillView::create(dependencies.repository(), dependencies.syncEngine(),
                                              parent);
        });
        auto *page = qobject_cast<LegacyBackfillView *>(settings->page(LegacyBackfillView::navigationTitle()));
        ASSERT_NE(page, nullptr);
        // The page plans when shown; this store has no sync engine.
        shown.show();
        QApplication::processEvents();
        // A plan is made even without a server: what could be filled in is known from the store,
        // and only sending it needs the sync engine.
        EXPECT_TRUE(page->model().plan().has_value());
        EXPECT_FALSE(page->model().hasServer());
    }
}

// Both stores save a view and flush without an error, but only the production store may leave data
// in the user's settings. Test runs would otherwise leave their filters behind there.
TEST_F(MainSplitViewTest, OnlyATestStoreKeepsItsListStateOutOfTheSettings)
{
    for (const StoreEnvironment environment : {StoreEnvironment::Test, StoreEnvironment::Production}) {
        MainSplitModel model({environment, u"/tmp/x"_s}, session->state().dependencies(),
                             S::Clients, session.get());
        model.listState().saveView(u"Hunde"_s, ListKind::Pets);
        // Writes now and does not wait for a later save, so the settings can be read on the next
        // line. It reports success for the test store too, although nothing arrives there.
        ASSERT_TRUE(model.listState().flush());
        EXPECT_EQ(defaults.data(UserDefaults::listState,
                                ListStateStore::storeKey(model.storeInfo())).has_value(),
                  environment != StoreEnvironment::Test);
    }
}

// A click on a pinned group chooses the list from the group's scopes and replaces that list's
// conditions with the group. Sorting and grouping are set to unusual values first, so a reset to
// the defaults would be noticed.
TEST_F(MainSplitViewTest, APinnedGroupOpensItsListFilteredToItKeepingTheOrder)
{
    struct Row
    {
        QString scopes;
        ListKind kind;
        S section;
    };
    // The order inside the text does not count: a client scope wins although pet stands first, and
    // pet wins over visit. An unknown scope falls back to the visits.
    const Row rows[] = {{u"pet,client"_s, ListKind::Clients, S::Clients},
                        {u"visit,pet"_s, ListKind::Pets, S::Pets},
                        {u"kennel"_s, ListKind::Visits, S::Visits}};
    ListStateStore &listState = view->model().listState();
    SidebarView *sidebar = view->sidebar();
    const SidebarModel &sidebarRows = view->model().sidebar();
    for (const Row &row : rows) {
        // Starts each case away from the target list, so the click has to change the section
        // itself.
        navigation().selectSection(S::Settings, false);
        ListFilter before;
        before.query = u"Bello"_s;
        before.clientSort = ClientSort::LastVisit;
        before.petSort = PetSort::Owner;
        before.grouping = VisitGroupingMode::None;
        before.tags.flags = {QUuid::createUuid()};
        listState.setFilter(row.kind, before);
        const QUuid group = *defineTag(*view, u"group"_s, u"Gruppe"_s, row.scopes)->id();
        // Replaces the pins of the preceding case, so there is one group row at a time.
        listState.setPinnedGroups({group});
        // Settings is the last section row; the rows after it are the header and the single group.
        // The last row is therefore the group that is clicked next.
        ASSERT_EQ(sidebarRows.rowCount(), sidebarRows.rowOf(S::Settings) + 3);

        Q_EMIT sidebar->list()->clicked(sidebarRows.index(sidebarRows.rowCount() - 1));
        EXPECT_EQ(navigation().section(), row.section) << qPrintable(row.scopes);
        // The group is not merged into the old conditions: what withoutConditions drops has to be
        // gone, and this group is the only one left.
        ListFilter expected = before.withoutConditions();
        expected.tags.groups = {group};
        EXPECT_EQ(listState.filter(row.kind), expected) << qPrintable(row.scopes);
    }

    // The list already shown keeps its selected entry.
    listState.setPinnedGroups({*defineTag(*view, u"group"_s, u"Kunden"_s, u"client"_s)->id()});
    navigation().selectSection(S::Clients, false);
    navigation().selectEntry(clientRoute, false);
    // The section stays the same here, so the filter changes but the navigation must not clear the
    // selected client.
    Q_EMIT sidebar->list()->clicked(sidebarRows.index(sidebarRows.rowCount() - 1));
    EXPECT_EQ(navigation().section(), S::Clients);
    EXPECT_EQ(navigation().selection(), clientRoute);
}

} // namespace
