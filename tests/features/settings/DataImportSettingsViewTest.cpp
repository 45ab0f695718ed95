/*
 * Runs the data import settings page as a real widget over real stores and checks its cards,
 * warning, backup list and restore. Pages come either from a store in memory without a session or
 * from a session on the import-review store, and both ways end in one helper that shows the page
 * and turns the event loop once. The session, the open forms, the backup folder and the navigation
 * stack belong to the fixture, so a page always works on the state the test has just prepared.
 * Reads and restores finish through the event loop, so tests wait for a condition before they
 * check results.
 */
#include "domain/clients/ClientDraft.h"
#include "domain/trash/TrashGate.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/trash/TrashView.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreLocation.h"
#include "repositories/CRMRepository.h"

#include "features/StoreSandbox.h"
#include "features/ViewShots.h"
#include "features/settings/SettingsTestStack.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed clock for stores and sessions, 2023-11-14 22:13:20 UTC, so that nothing the tests date
// depends on when they run.
const QDateTime dataImportViewNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

class DataImportSettingsViewTest : public testing::Test
{
protected:
    // A box for which a test has set no answer is cancelled, so a restore starts only where a test
    // confirms it.
    DataImportSettingsViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    // The answers are static and would otherwise carry over into the next test of the same
    // process.
    ~DataImportSettingsViewTest() override { MessageBox::reset(); }

    /** A page over a store of this environment in memory, without a session. */
    std::unique_ptr<DataImportSettingsView> pageWithoutSession(StoreEnvironment environment,
                                                               int trashedClients = 0)
    {
        // Production needs the production flavor; the other environments, SyncTest for example,
        // open in a development build.
        const AppFlavor flavor =
            environment == StoreEnvironment::Production ? AppFlavor::Production : AppFlavor::Development;
        // A store in memory never exists beforehand, so the policy has to be Create.
        const AppLaunchState state =
            AppBootstrap::open(StoreLocation::inMemory(), environment, flavor,
                               PersistenceController::MissingStorePolicy::Create, dataImportViewNow);
        CRMRepository &repository = state.dependencies()->repository();
        // Each turn makes one client and trashes it at once, so trashedClients = 2 gives two
        // entries in the trash. The same name is no problem, because moveToTrash goes by the id
        // that createClient returns.
        for (int client = 0; client < trashedClients; ++client) {
            ClientDraft draft;
            draft.displayName = u"Anna Muster"_s;
            repository.moveToTrash(TrashRootType::Client, repository.createClient(draft), TrashGate{environment, {}, {}});
        }
        // The null pointers stand where importReviewPage passes its session; pages that a card
        // opens land in the fixture's stack.
        return shownPage({{environment, {}}, state.dependencies(), nullptr, nullptr, &stack});
    }

    /** A development build's session on its import-review store, its backups in `backups`. */
    void openImportReviewSession()
    {
        const AppFlavor flavor = AppFlavor::Development;
        // One session at a time holds the store file.
        session.reset();
        // The session keeps the two lambdas and asks them later for the backup folder and the
        // time. The first captures the fixture, so the session must not outlive it. The forms are
        // shared too: a form opened there afterwards makes this session refuse a switch.
        session = std::make_unique<AppSession>(
            AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), flavor, dataImportViewNow),
            StoreSelection::ImportReview, forms, sandbox.defaults(),
            AppSession::Options{flavor, {}, [this] { return backups.path(); }, [] { return dataImportViewNow; }});
    }

    /** The page over a new import-review session. */
    std::unique_ptr<DataImportSettingsView> importReviewPage()
    {
        // This replaces the fixture's session, so a page over the earlier one should be gone
        // before the call.
        openImportReviewSession();
        return shownPage({{StoreEnvironment::ImportReview, {}}, session->state().dependencies(), session.get(),
                          nullptr, &stack});
    }

    std::unique_ptr<DataImportSettingsView> shownPage(const SettingsContext &context)
    {
        auto page = std::make_unique<DataImportSettingsView>(context);
        // A fixed size keeps the shots comparable between runs.
        page->resize(640, 760);
        page->show();
        // Rows added to a shown page appear from the event loop.
        QCoreApplication::processEvents();
        return page;
    }

    // Lays out one backup as the page expects it: a folder named by the backup's id, with the
    // store file in a subfolder. The content is 2.4 MB of the letter x, enough to be listed but
    // not a SQLite store, so restoring it fails. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void addBackup(const QString &name)
    {
        ASSERT_TRUE(QDir(backups.path()).mkpath(name + u"/Importpruefung"_s));
        QFile file(backups.filePath(name + u"/Importpruefung/Tandor-import.sqlite"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2'400'000, 'x'));
    }

    // Members are destroyed from the bottom up: first the stack with the pages it holds, then the
    // session, and only then the backup folder, the forms and the sandbox that the session uses.
    // Keep this order when adding members.
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    QTemporaryDir backups;
    std::unique_ptr<AppSession> session;
    SettingsTestStack stack;
};

TEST_F(DataImportSettingsViewTest, ASyncStoreShowsItsCardsAndTheCardsOpenTheirPages)
{
    // The block runs once per colour scheme with a new page and store each time; the suffix keeps
    // the shots apart. An ASSERT inside leaves only the lambda.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        std::unique_ptr<DataImportSettingsView> page = pageWithoutSession(StoreEnvironment::SyncTest);
        EXPECT_EQ(page->trashCard()->label().summaryText(), u"leer"_s);
        ASSERT_NE(page->backfillCard(), nullptr);
        EXPECT_EQ(page->backfillCard()->label().summaryText(),
                  u"Alles erledigt · 0 übernommen · 0 nicht übernommen"_s);
        EXPECT_TRUE(page->overviewProgress()->isHidden());
        // The database and backup sections are not built at all for this store, while the warning
        // section exists and is merely hidden.
        EXPECT_EQ(page->section(u"dataImportDatabase"_s), nullptr);
        EXPECT_EQ(page->section(u"dataImportBackups"_s), nullptr);
        EXPECT_TRUE(page->section(u"dataImportWarning"_s)->isHidden());
        ViewShots::shoot(*page, u"data-import-synctest"_s + suffix, false);
    });

    std::unique_ptr<DataImportSettingsView> page = pageWithoutSession(StoreEnvironment::Production);
    page->trashCard()->click();
    page->backfillCard()->click();
    // Titles follow the order of the clicks. The ASSERT also ends the test before pages 0 and 1
    // are indexed if a card opened nothing.
    ASSERT_EQ(stack.titles, (QStringList{u"Papierkorb"_s, LegacyBackfillView::navigationTitle()}));
    EXPECT_NE(dynamic_cast<TrashView *>(stack.pages[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<LegacyBackfillView *>(stack.pages[1].get()), nullptr);
}

TEST_F(DataImportSettingsViewTest, WithoutAServerTheTrashCardPromisesNoDeadline)
{
    // One wide and one small window; the width goes into the shot's name, as in
    // "data-import-trash-without-server-1280", so neither overwrites the other.
    for (const QSize size : {QSize(1280, 800), QSize(900, 599)}) {
        ViewShots::shootLightAndDark([&](const QString &suffix) {
            std::unique_ptr<DataImportSettingsView> page = pageWithoutSession(StoreEnvironment::Development, 2);
            EXPECT_EQ(page->trashCard()->label().summaryText(), u"2 gelöschte Einträge · ohne Frist wiederherstellbar"_s);
            page->resize(size);
            // The new size reaches the layout through the event loop, so the shot has to wait for
            // it.
            QCoreApplication::processEvents();
            ViewShots::shoot(*page, u"data-import-trash-without-server-%1"_s.arg(size.width()) + suffix, false);
        });
    }
}

TEST_F(DataImportSettingsViewTest, TheImportReviewStoreListsItsBackupsAndAsksBeforeARestore)
{
    addBackup(u"20260301-101500"_s);
    addBackup(u"20260302-090000"_s);
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        std::unique_ptr<DataImportSettingsView> page = importReviewPage();
        EXPECT_EQ(page->backfillCard(), nullptr);
        EXPECT_EQ(page->model().backups().size(), 2);
        ASSERT_NE(page->switchButton(StoreSelection::Development), nullptr);
        ViewShots::shoot(*page, u"data-import-review"_s + suffix, false);

        // A refused switch shows why; the store stays open.
        const quint64 form = forms.formOpened(u"Kunde bearbeiten"_s);
        // The open form is the reason for the refusal, which is shown before click() returns.
        // Closing the form right afterwards lets the second pass start without one, and the
        // warning stays for the checks below.
        page->switchButton(StoreSelection::Development)->click();
        forms.formClosed(form);
        EXPECT_FALSE(page->section(u"dataImportWarning"_s)->isHidden());
        EXPECT_EQ(page->warningLine()->text(),
                  u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s);
        EXPECT_EQ(session->selection(), StoreSelection::ImportReview);
        QCoreApplication::processEvents();
        ViewShots::shoot(*page, u"data-import-review-refused"_s + suffix, false);
    });

    std::unique_ptr<DataImportSettingsView> page = importReviewPage();
    // Empties the record of shown boxes, so that the comparison below sees only the one from this
    // click.
    MessageBox::takeShown();
    ASSERT_NE(page->restoreButton(u"20260301-101500"_s), nullptr);
    page->restoreButton(u"20260301-101500"_s)->click();
    // This box got the fixture's Cancel: the question is recorded and no restore begins.
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Sicherung wiederherstellen?"_s, DataImportPageModel::restoreText(),
                                         {u"Wiederherstellen"_s, u"Abbrechen"_s}}}));

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    page->restoreButton(u"20260301-101500"_s)->click();
    EXPECT_EQ(MessageBox::takeShown().size(), 1);
    // The generation goes up even though the restore fails, so it marks the end of the attempt,
    // not its success.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->generation() == 1; }, 60'000));

    // The backup holds no store, so the restore failed; the page built after it says why.
    const std::optional<QString> notice = session->notice();
    ASSERT_TRUE(notice.has_value());
    page.reset();
    // The context is put together again so that the page gets the session's dependencies as they
    // are after the restore.
    page = shownPage({{StoreEnvironment::ImportReview, {}}, session->state().dependencies(), session.get(),
                      nullptr, &stack});
    EXPECT_FALSE(page->section(u"dataImportWarning"_s)->isHidden());
    EXPECT_EQ(page->warningLine()->text(), *notice);
    // Showing the notice uses it up, which is why the test took a copy before building the page.
    EXPECT_EQ(session->notice(), std::nullopt);
    ViewShots::shoot(*page, u"data-import-restore-failed"_s, false);
}

TEST_F(DataImportSettingsViewTest, AStoreOnDiskReadsItsImportDataOnAPoolThreadWhileTheBlockShowsProgress)
{
    openImportReviewSession();
    // Built directly and not through shownPage, whose processEvents() could already deliver the
    // read's answer and hide the progress this test wants to see.
    auto page = std::make_unique<DataImportSettingsView>(SettingsContext{
        {StoreEnvironment::ImportReview, {}}, session->state().dependencies(), session.get(), nullptr, &stack});
    page->show();
    // The read's answer comes through the event loop, which has not turned yet.
    EXPECT_FALSE(page->model().overviewLoaded());
    EXPECT_TRUE(page->overviewProgress()->isVisible());

    // Waiting turns the event loop, which lets the answer from the pool thread reach the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model().overviewLoaded(); }, 30'000));
    EXPECT_TRUE(page->overviewProgress()->isHidden());
    EXPECT_TRUE(page->model().showsNoImportData());
    // Kept for the repository: shown again, the page has it at once.
    EXPECT_EQ(session->state().dependencies()->repository().importDataOverviewToRead(), std::nullopt);
}

TEST_F(DataImportSettingsViewTest, ARestoreLocksThePageAndShowsHowFarTheCopyIs)
{
    // Only the session is wanted here. The page is dropped at once, so none is open while the
    // store is closed for the backup.
    importReviewPage().reset();
    // Counted now, because the counts need the open store and the backup below runs on the closed
    // one.
    const StoreBackup::EntityCounts counts =
        StoreBackup::entityCounts(session->state().dependencies()->persistence().context());
    // A real backup this time, dated one minute before the fixture's clock, so its restore can
    // succeed.
    const StoreBackup::Backup backup = session->withClosedStore([&](const QString &path) {
        return StoreBackup::backupClosedStore(path, backups.path(), counts, dataImportViewNow.addSecs(-60));
    });
    std::unique_ptr<DataImportSettingsView> page = shownPage(
        {{StoreEnvironment::ImportReview, {}}, session->state().dependencies(), session.get(), nullptr, &stack});
    EXPECT_TRUE(page->restoreProgress()->isHidden());

    // The copy's progress arrives while the restore runs on a pool thread, and the page is painted.
    int reports = 0;
    // The page is the context object, so the connection ends with it.
    QObject::connect(&page->model(), &DataImportPageModel::restoreProgressChanged, page.get(), [&] {
        // The first report sees 0 and goes on to the checks; later ones only raise the count. With
        // five reports the checks run once and reports ends at 5.
        if (reports++ > 0)
            return;
        EXPECT_TRUE(page->restoreProgress()->isVisible());
        EXPECT_FALSE(page->restoreButton(backup.id)->isEnabled());
        EXPECT_FALSE(page->switchButton(StoreSelection::Development)->isEnabled());
        EXPECT_FALSE(page->trashCard()->isEnabled());
        ViewShots::shoot(*page, u"data-import-restoring"_s, false);
    });
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    page->restoreButton(backup.id)->click();
    // click() returns while the copy is still running; the reports arrive during the wait below.
    EXPECT_TRUE(page->model().isRestoring());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->model().isRestoring(); }, 60'000));

    // Without this the test would pass even if no report came and the checks in the lambda never
    // ran.
    EXPECT_GT(reports, 0);
    // A successful restore leaves no notice, unlike the failed one in the test above, and the same
    // page is usable again.
    EXPECT_EQ(session->notice(), std::nullopt);
    EXPECT_EQ(session->state().kind(), AppLaunchState::Kind::Ready);
    EXPECT_TRUE(page->restoreProgress()->isHidden());
    EXPECT_TRUE(page->trashCard()->isEnabled());
}

} // namespace
