/*
 * Drives the whole application window through its sync flows against a salon server that the test
 * controls: pairing, a conflict, refused changes, a server error and a failed identity check. The
 * helpers act as a user would, with clicks, typed text and the clipboard, and then wait until the
 * engine or the view shows the result. Each test pairs and runs one sync first, then builds its
 * own situation, mostly by routing one request path to an answer of its own. The outcome is read
 * on both sides: `dataset` is what the server holds, `engine()` is what this device makes of it.
 */
#include "FlowWindow.h"

#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/SettingsPage.h"
#include "app/SidebarView.h"
#include "features/clients/ClientListView.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryStatus.h"
#include "features/history/ChangeHistoryView.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/sync/LineLimitedLabel.h"
#include "features/sync/PairingView.h"
#include "features/sync/QuickSyncButton.h"
#include "features/sync/SyncConflictDelegate.h"
#include "features/sync/SyncConflictsListModel.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsView.h"
#include "features/sync/SyncTestBadge.h"
#include "features/shared/widgets/StatusLine.h"
#include "engine/SyncEngine.h"
#include "base/json/JsonObjectReader.h"
#include "sync/protocol/ChangeEvent.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/LargerApplicationFont.h"
#include "features/trash/SidebarBottomBlock.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"
#include "support/sync/SalonServerTest.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Most helpers tell of failure through their result, false or null, because gtest's ASSERT macros
// can only return from a void function. Callers therefore wrap them in an ASSERT of their own and
// must not go on with a null page or sheet.
class SyncFlowTest : public SalonServerTest
{
protected:
    // The order matters: the base sets up `salon`, the salon gets its dataset, and the window
    // comes last, so the application starts against a server that is ready to answer.
    void SetUp() override
    {
        SalonServerTest::SetUp();
        salon->serveDataset(dataset);
        flow = std::make_unique<FlowWindow>(FlowWindow::Options{StoreSelection::SyncTestA, AppFlavor::SyncTest});
    }

    // The window goes first, while the base fixture and its server still exist.
    void TearDown() override { flow.reset(); }

    // Dereferences without a check, so it may be called only once pair() has returned true. The
    // engine is looked up on each call and not kept, as pairing rebuilds the window.
    SyncEngine &engine() const { return *flow->dependencies().syncEngine(); }

    /** Pastes an invitation into the pairing page and connects; the window is rebuilt. */
    bool pair()
    {
        if (!flow->openSettings<PairingView>(PairingView::navigationTitle()))
            return false;
        // The date is counted from the current clock, so it lies seven days ahead whenever the
        // test runs.
        QGuiApplication::clipboard()->setText(salon->invitationCode(
            {u"Empfang"_s, u"1A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s, QString(43, u'E'),
             QDateTime::currentDateTimeUtc().addDays(7)}));
        auto *code = flow->waitForWidget<QLineEdit>(u"pairingCode"_s);
        if (!code)
            return false;
        FlowWindow::click(code);
        // A real Ctrl+V takes the code from the clipboard filled above, so the field's own paste
        // handling is part of the test; setText() would bypass it.
        QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
        // Must be taken before the clicks, since connecting replaces the content. QPointer turns
        // null when the old view is deleted, where a plain pointer would dangle.
        const QPointer<MainSplitView> before = flow->content();
        if (!flow->clickButton(u"Einladung prüfen"_s)
            || !flow->clickButton(u"Identität prüfen und verbinden"_s))
            return false;
        // New content alone is not enough: the engine must be there too, because engine() relies
        // on it.
        return flow->waitForNewContent(before) && flow->dependencies().syncEngine();
    }

    /** Clicks the sidebar's sync button and waits for the pass it started. */
    bool quickSync()
    {
        auto *badge = flow->content()->sidebar()->findChild<SyncTestBadge *>();
        // A click on a disabled button would start nothing, and the wait for the pass below would
        // run into its timeout.
        if (!badge || !FlowWindow::waitFor([badge] { return badge->button()->isEnabled(); })) {
            ADD_FAILURE() << "no sync button to click";
            return false;
        }
        // Set once the engine has been seen running, and never cleared again. Without it the wait
        // below could succeed straight after the click, when isRunning() may still be false
        // because the pass has yet to start.
        bool began = false;
        // Connected before the click, so that a pass which starts and ends quickly is not missed.
        const QMetaObject::Connection watch = QObject::connect(
            &engine(), &SyncEngine::changed, [this, &began] { began = began || engine().isRunning(); });
        FlowWindow::click(badge->button());
        const bool ended = FlowWindow::waitFor([&] { return began && !engine().isRunning(); });
        // The lambda refers to the local `began`, so the connection must be cut before this
        // function returns, also after a timeout.
        QObject::disconnect(watch);
        if (!ended)
            ADD_FAILURE() << "the pass did not end";
        // True means that the pass came to an end, not that it went well. The tests rely on this
        // for passes that meet a refused push or a 503.
        return ended;
    }

    // Navigates before it looks for the list, so it can be called from another section, such as
    // the settings. Null if either step fails.
    ClientListView *clients()
    {
        return flow->goTo(SidebarSection::Clients) ? flow->page<ClientListView>() : nullptr;
    }

    /** The first client's row as read out, once it holds `text`. */
    bool clientShows(const QString &text)
    {
        ClientListView *list = clients();
        // Both conditions are polled together: with exactly one result, the first record can only
        // be the client in question.
        const bool shown = list && FlowWindow::waitFor([&] {
            return list->model().resultCount() == 1
                   && FlowWindow::firstRecordText(*list->list()).contains(text);
        });
        if (!shown)
            ADD_FAILURE() << "the client row never showed " << text.toStdString();
        return shown;
    }

    // Works on the first record, so it presumes that the wanted client is the only one listed.
    // `field` is the label as shown, for example "Ort".
    bool editClient(const QString &field, const QString &text)
    {
        ClientListView *list = clients();
        return list && FlowWindow::editFirstRecord(*list->list(), field, text);
    }

    /** Opens "Konflikte", or with `button` the failed changes, from the sync settings. */
    SyncConflictsSheet *openConflicts(const QString &button = u"Konflikte anzeigen"_s)
    {
        // The button is offered only while there is something to show, so null can also mean that
        // no such entries exist.
        if (!flow->openSettings<SyncSettingsView>(SyncSettingsView::navigationTitle())
            || !flow->clickButton(button))
            return nullptr;
        SyncConflictsSheet *sheet = nullptr;
        // The predicate stores what it finds, so the result of waitFor() is not needed: after a
        // timeout `sheet` is still null, and that is what the caller gets.
        FlowWindow::waitFor([&] { return (sheet = FlowWindow::shownOf<SyncConflictsSheet>()) != nullptr; });
        return sheet;
    }

    /** Clicks a drawn button of the sheet's first row. */
    static void clickFirstRowButton(SyncConflictsSheet &sheet, bool right)
    {
        // The buttons are drawn and are no widgets, so there is nothing to look up by name. Their
        // rectangles come from the delegate's layout for this row, font and position. In these
        // tests the right button takes the server's state or lets a change go, and the left one
        // sends again.
        QListView &list = *sheet.listView();
        const QModelIndex index = list.model()->index(0, 0);
        const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(index);
        // A failed ASSERT leaves only this function. Callers need ASSERT_NO_FATAL_FAILURE, or the
        // test would run on without the click.
        ASSERT_NE(row, nullptr);
        const SyncConflictDelegate::Parts parts =
            sheet.delegate().layout(*row, list.visualRect(index), list.font());
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the list itself.
        FlowWindow::click(list.viewport(), (right ? parts.rightButton : parts.leftButton).center());
    }

    SyncConflictsSheet *openFailedChanges() { return openConflicts(u"Fehlerhafte Änderungen anzeigen"_s); }

    // The server's side of the story. Tests read its log and records to see what arrived, and
    // write to it to play another computer.
    TestSalonDataset dataset;
    std::unique_ptr<FlowWindow> flow;
};

// Takes one client through both kinds of trouble. The conflict sets Wels on the server against
// Linz on this device and ends with Wels. The refusal sets the new name "Anna Berg" against "Anna
// Berger" and ends with the old name on both sides.
TEST_F(SyncFlowTest, APairedDeviceSettlesAConflictAndDiscardsARefusedChange)
{
    ASSERT_TRUE(pair());
    ASSERT_TRUE(quickSync());

    ClientListView *list = clients();
    ASSERT_NE(list, nullptr);
    FlowWindow::click(list->newClientButton());
    ASSERT_TRUE(flow->type(u"Name"_s, u"Anna Berger"_s));
    ASSERT_TRUE(flow->type(u"Ort"_s, u"Graz"_s));
    ASSERT_TRUE(flow->saveSheet());
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().counts().pending, 0);
    // One change in total, so the first log entry read next must be hers.
    ASSERT_EQ(dataset.head(), 1);
    const QUuid anna(dataset.log().first().entityID);
    // The state both sides agree on. The other computer's version is built from it with only the
    // city replaced, so the city is the one field in dispute.
    const TestSalonDataset::Record sent = *dataset.record(u"client"_s, anna);

    // Another computer moves her to Wels while this one moves her to Linz.
    JSONValue::Object moved = *sent.entity.asObject();
    moved[u"city"_s] = JSONValue::fromString(u"Wels"_s);
    // Written straight into the dataset, so this device learns of it only by syncing. The local
    // edit follows without a pass in between; both edits thus start from Graz, which makes them a
    // conflict.
    dataset.write(u"client"_s, anna, JSONValue::fromObject(moved));
    ASSERT_TRUE(editClient(u"Ort"_s, u"Linz"_s));
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().counts().conflicts, 1);

    SyncConflictsSheet *sheet = openConflicts();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->listModel().rowCount(), 1);
    ASSERT_NO_FATAL_FAILURE(clickFirstRowButton(*sheet, true));
    // The row can go before the engine has finished, so both are awaited; otherwise the counts
    // below might be read in the middle of a pass.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return sheet->listModel().rowCount() == 0 && !engine().isRunning(); }));
    EXPECT_EQ(engine().counts().conflicts, 0);
    ASSERT_TRUE(flow->clickButton(u"Fertig"_s));
    ASSERT_TRUE(clientShows(u"Wels"_s));

    // The server refuses her new name; the change is let go while it still does.
    server.route(u"POST"_s, u"/api/v1/push"_s, TestSalonServer::refusedPush);
    ASSERT_TRUE(editClient(u"Name"_s, u"Anna Berg"_s));
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().counts().failed, 1);
    // Named as failed, not as waiting; reached by its own button, not by the conflicts'.
    EXPECT_EQ(engine().phase(), SyncPhase::incomplete(1));
    ASSERT_TRUE(flow->openSettings<SyncSettingsView>(SyncSettingsView::navigationTitle()));
    auto *status = flow->waitForWidget<StatusLine>(u"syncStatus"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), SyncPhase::incomplete(1).germanText());
    EXPECT_EQ(flow->button(u"Konflikte anzeigen"_s), nullptr);
    sheet = openFailedChanges();
    ASSERT_NE(sheet, nullptr);
    // The same sheet class shows conflicts and failed changes. The title and the row's isFailed()
    // tell which of the two has opened.
    EXPECT_EQ(sheet->windowTitle(), u"Fehlerhafte Änderungen"_s);
    ASSERT_EQ(sheet->listModel().rowCount(), 1);
    ASSERT_TRUE(SyncConflictsListModel::rowOf(sheet->listModel().index(0, 0))->isFailed());
    ASSERT_NO_FATAL_FAILURE(clickFirstRowButton(*sheet, true));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return sheet->listModel().rowCount() == 0 && !engine().isRunning(); }));
    ASSERT_TRUE(flow->clickButton(u"Fertig"_s));
    // The push route still refuses here. A change that was only put off would be sent again,
    // refused again and counted as failed, so a count of 0 shows that it was really dropped.
    ASSERT_TRUE(quickSync());

    // Gone for good, and she keeps the name the server has.
    EXPECT_EQ(engine().counts().failed, 0);
    EXPECT_EQ(engine().counts().pending, 0);
    // Nothing is left to show: the settings no longer offer the sheets.
    EXPECT_EQ(flow->button(u"Konflikte anzeigen"_s), nullptr);
    EXPECT_EQ(flow->button(u"Fehlerhafte Änderungen anzeigen"_s), nullptr);
    // The row is searched for the text, and "Anna Berg" does not contain "Anna Berger", so a row
    // that kept the refused name would not pass.
    EXPECT_TRUE(clientShows(u"Anna Berger"_s));
    EXPECT_EQ(dataset.record(u"client"_s, anna)->entity.asObject()->at(u"displayName"_s),
              JSONValue::fromString(u"Anna Berger"_s));
}

// One fault has to read the same wherever it is shown: in the prompt, on the sidebar's badge, on
// the settings card and on the sync page. The first pass succeeds, so the error can come only from
// the route replaced after it.
TEST_F(SyncFlowTest, AServerErrorIsNamedAsOneOnTheCardThePageAndTheSidebar)
{
    ASSERT_TRUE(pair());
    ASSERT_TRUE(quickSync());
    server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        // Retry-After 0 names no waiting time before the next attempt.
        return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})").withRetryAfter(0);
    });
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().phase(), SyncPhase::serverError(503));
    // The server was reached: the prompt names the fault, not a missing connection.
    ASSERT_TRUE(FlowWindow::waitFor([] { return FlowWindow::button(u"Offline weiterarbeiten"_s) != nullptr; }));
    // The wait above was for the box's button, so the box itself can be looked up at once.
    auto *alert = FlowWindow::find<QMessageBox>(u"syncOfflineAlert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), SyncPhase::serverError(503).germanText());
    ASSERT_TRUE(flow->clickButton(u"Offline weiterarbeiten"_s));

    auto *badge = flow->content()->sidebar()->findChild<SyncTestBadge *>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->phaseText()->fullText(), SyncPhase::serverError(503).germanText());
    // The full text can be right although the label has no room for it, so the shown text must
    // also be free of the ellipsis that marks a cut.
    EXPECT_FALSE(badge->phaseText()->text().contains(u'…')) << badge->phaseText()->text().toStdString();

    ASSERT_TRUE(flow->goTo(SidebarSection::Settings));
    auto *settings = flow->page<SettingsPage>();
    ASSERT_NE(settings, nullptr);
    // Only the start is compared: the fault on the first line and the beginning of the device
    // line. What follows "Gerät: " is left open.
    EXPECT_TRUE(settings->entry(SyncSettingsView::navigationTitle())->label().summaryText().startsWith(
        u"Störung auf dem Server\nGerät: "_s))
        << settings->entry(SyncSettingsView::navigationTitle())->label().summaryText().toStdString();
    ASSERT_TRUE(flow->openSettings<SyncSettingsView>(SyncSettingsView::navigationTitle()));
    auto *status = flow->waitForWidget<StatusLine>(u"syncStatus"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), SyncPhase::serverError(503).germanText());
}

TEST_F(SyncFlowTest, AFailedIdentityCheckAfterASessionIsNamedAsAFailureNotAsNoExchange)
{
    ASSERT_TRUE(pair());
    ASSERT_TRUE(quickSync());
    // Proves that a session took place before the fault, which separates this case from a device
    // that has never exchanged anything.
    ASSERT_TRUE(engine().serverProtocolVersion().has_value());
    // The answer is a valid 200 with an empty object, so neither the connection nor the HTTP
    // status is at fault; the check fails on what the answer lacks.
    server.route(u"POST"_s, u"/api/v1/identity-proof"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    ASSERT_TRUE(quickSync());
    ASSERT_TRUE(engine().sessionLost());

    ASSERT_NE(flow->openSettings<AppDiagnosticsView>(AppDiagnosticsView::navigationTitle()), nullptr);
    FlowWindow::click(FlowWindow::waitForWidget<QPushButton>(u"openChangeHistory"_s));
    // Declared outside the predicate, so that the failure message can tell a view that never
    // opened ("no history") from one with a different status.
    ChangeHistoryView *history = nullptr;
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        history = FlowWindow::shownOf<ChangeHistoryView>();
        return history && ChangeHistoryStatus::of(history->model()).text == ChangeHistoryModel::sessionLostText();
    })) << (history ? ChangeHistoryStatus::of(history->model()).text.toStdString() : std::string("no history"));
    // The wait looked at the status derived from the model; this looks at the label the user
    // reads.
    EXPECT_EQ(history->statusText()->text(), ChangeHistoryModel::sessionLostText());
    EXPECT_TRUE(ChangeHistoryStatus::of(history->model()).offersSync);
}

// Follows a client the server has refused and the user has let go. A dog added to her later must
// not vanish from sight while it waits, and sending her again must bring both to the server in the
// right order.
TEST_F(SyncFlowTest, APetAddedToALetGoClientIsListedAndGoesWithHerWhenSentAgain)
{
    ASSERT_TRUE(pair());
    ASSERT_TRUE(quickSync());
    // The server refuses new clients for now.
    bool refusing = true;
    // One client operation is enough to have the whole request refused, while a push without one
    // gets the salon's normal handling. The handler reads `refusing` by reference, so the test can
    // switch it later without a new route.
    server.route(u"POST"_s, u"/api/v1/push"_s, [&](const TestSyncRequest &request) {
        for (const JsonObjectReader &operation :
             JsonObjectReader::parse(request.body).requireObjectArray(u"operations")) {
            if (refusing && operation.requireString(u"entityType") == u"client"_s)
                return TestSalonServer::refusedPush(request);
        }
        return salon->push(request);
    });

    ClientListView *list = clients();
    ASSERT_NE(list, nullptr);
    FlowWindow::click(list->newClientButton());
    ASSERT_TRUE(flow->type(u"Name"_s, u"Anna Berger"_s));
    ASSERT_TRUE(flow->saveSheet());
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().counts().failed, 1);
    SyncConflictsSheet *sheet = openFailedChanges();
    ASSERT_NE(sheet, nullptr);
    // In the first test this click emptied the sheet, as the server had a version to return to.
    // The server has never accepted this client, so her row stays and only its lines change.
    ASSERT_NO_FATAL_FAILURE(clickFirstRowButton(*sheet, true));
    // She stays on this computer, and the sheet says so.
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        // A row is asked for only while there is exactly one; in any other state the result is
        // null and the wait goes on.
        const SyncConflictsListModel::Row *kept =
            sheet->listModel().rowCount() == 1 ? SyncConflictsListModel::rowOf(sheet->listModel().index(0, 0)) : nullptr;
        return kept && !engine().isRunning()
            && std::any_of(kept->lines.cbegin(), kept->lines.cend(), [](const SyncConflictsListModel::Line &line) {
                   return line.text == u"Nur auf diesem Computer"_s;
               });
    }));
    ASSERT_TRUE(flow->clickButton(u"Fertig"_s));

    // Her dog is added afterwards.
    list = clients();
    // With a single result, the row whose menu is opened next can only be hers.
    ASSERT_TRUE(list && FlowWindow::waitFor([&] { return list->model().resultCount() == 1; }));
    FlowWindow::openRowMenu(*list->list());
    ASSERT_TRUE(flow->pick(u"Neues Tier …"_s));
    ASSERT_TRUE(flow->type(u"Name"_s, u"Bello"_s));
    ASSERT_TRUE(flow->saveSheet());
    ASSERT_TRUE(quickSync());

    // The dog does not wait unseen: the sheet names whom it waits for, and her as living on
    // this computer only.
    EXPECT_EQ(engine().counts().pending, 0);
    // The client and her dog. The dog counts as failed and not as pending, although it is her
    // refusal that holds it back.
    ASSERT_EQ(engine().counts().failed, 2);
    sheet = openFailedChanges();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->listModel().rowCount(), 2);
    // The lines of both rows go into one list, so the checks do not depend on which row carries
    // which text.
    QStringList lines;
    for (int index = 0; index < sheet->listModel().rowCount(); ++index) {
        const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(sheet->listModel().index(index, 0));
        ASSERT_NE(row, nullptr);
        for (const SyncConflictsListModel::Line &line : row->lines)
            lines.append(line.text);
    }
    EXPECT_TRUE(lines.contains(u"Nur auf diesem Computer"_s)) << lines.join(u" | "_s).toStdString();
    EXPECT_TRUE(lines.contains(
        u"Nicht gesendet: Wartet auf einen Eintrag, den der Server nicht angenommen hat "
        u"(Kunde: Anna Berger)."_s))
        << lines.join(u" | "_s).toStdString();

    // Sent again, she goes first and the dog after her.
    refusing = false;
    // The server must accept clients again before this click, because it starts the sending. One
    // click has to clear both rows, as the wait for an empty sheet shows.
    ASSERT_NO_FATAL_FAILURE(clickFirstRowButton(*sheet, false));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return sheet->listModel().rowCount() == 0 && !engine().isRunning(); }));
    ASSERT_TRUE(flow->clickButton(u"Fertig"_s));
    ASSERT_TRUE(quickSync());
    EXPECT_EQ(engine().counts().failed, 0);
    EXPECT_EQ(engine().counts().pending, 0);
    QStringList kinds;
    for (const ChangeEvent &change : dataset.log())
        kinds.append(change.entityType);
    // The exact comparison covers more than the order: a second entry for either of them would
    // fail it too.
    EXPECT_EQ(kinds, (QStringList{u"client"_s, u"pet"_s}));
}

/** The sync flow with the application's font half as large again, set before the window opens. */
class LargerFontSyncFlowTest : public LargerApplicationFont, public SyncFlowTest
{
};

// The font is set by the first base class, which is constructed before SyncFlowTest, and the
// window opens later still, in SetUp().
TEST_F(LargerFontSyncFlowTest, TheSidebarsFootKeepsTheDayOfTheLastSyncWholeAtALargerFont)
{
    ASSERT_TRUE(pair());
    ASSERT_TRUE(quickSync());
    ASSERT_EQ(engine().phase().kind(), SyncPhase::Kind::Synchronized);
    // "dd.MM.yyyy, HH:mm": the day before the comma.
    const QString day = TimestampFormatting::display(engine().phase().date()).section(u',', 0, 0);
    QWidget &window = flow->window();
    auto *badge = flow->content()->sidebar()->findChild<SyncTestBadge *>();
    ASSERT_NE(badge, nullptr);
    // Takes the larger width and the larger height of the two. A minimum of 900x600 and a hint of
    // 1000x500 would give 1000x600.
    const QSize smallest = window.minimumSize().expandedTo(window.minimumSizeHint());
    for (const QSize size : {QSize(1280, 760), smallest}) {
        window.resize(size);
        // The window cannot go below its minimum, so that is allowed for in the expected size:
        // with a smallest width of 1300, the request for 1280 would be awaited as 1300.
        ASSERT_TRUE(FlowWindow::waitFor([&] { return window.size() == size.expandedTo(smallest); }));
        const QWidget &foot = *flow->content()->sidebar()->bottomBlock();
        QStringList faults;
        // The layout needs time to follow the new size. The result of the wait is dropped on
        // purpose: after a timeout `faults` holds the last findings, and the expectations below
        // print them.
        FlowWindow::waitFor([&] {
            faults = LayoutChecks::cutOrCovered(foot, [](const QLabel &) { return false; })
                     + LayoutChecks::narrowed(foot);
            return faults.isEmpty() && badge->phaseText()->text().contains(day);
        });
        EXPECT_EQ(faults, QStringList()) << size.width();
        // On a line of its own or beside the time, never broken.
        EXPECT_TRUE(badge->phaseText()->text().contains(day)) << badge->phaseText()->text().toStdString();
        // The width in the name tells the pictures of the two sizes apart.
        ViewShots::shoot(window, u"gross-sync-seitenleiste-"_s + QString::number(size.width()), false);
    }
}

} // namespace
