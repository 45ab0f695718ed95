/*
 * Checks how a session opens, switches, closes, reopens and restores its store, and what the user
 * is told when that is refused or fails. The fixtures launch a session on store files in a
 * sandbox, with a fixed clock and replaceable lookups for the store and the backup folder. An open
 * form or an unsaved change refuses a switch or restore before anything is closed. When the work
 * goes ahead, the old store is closed and a new open or error state follows, with the generation
 * raised by one. A restore copies on a pool thread, so its tests run the event loop until it
 * reports back.
 */
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/import/ImportWorkflow.h"
#include "features/import/RepositoryImportStore.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"

#include "features/StoreSandbox.h"
#include "import/NotionExportFixture.h"
#include "support/FaultyDisk.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "base/thread/OffThread.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using AppSessionKind = AppLaunchState::Kind;
using SwitchError = AppSession::SwitchError;

// This is 22:13:20 UTC on 14 November 2023. The folders for replaced stores are expected under
// 20231114-231320, which is the same moment at UTC+1.
const QDateTime appSessionNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// A development build's session, opened on its development store.
class AppSessionTest : public testing::Test
{
protected:
    AppSessionTest()
    {
        // Both lookups read their flag at each call, so a test can make a folder unavailable after
        // the session was built. The first launch below does not go through them.
        const auto locate = [this](StoreSelection selection) {
            if (m_folderMissing)
                throw PersistenceError::storeNotAvailableInThisApp();
            return AppBootstrap::storePath(selection, flavor);
        };
        const auto locateBackups = [this] {
            if (m_backupsMissing)
                throw PersistenceError::storeNotAvailableInThisApp();
            return sandbox.path(u"data/Tandor/Importpruefung-Sicherungen"_s);
        };
        session = std::make_unique<AppSession>(
            AppBootstrap::launch({}, StoreSelection::Development, sandbox.defaults(), flavor, appSessionNow),
            StoreSelection::Development, forms, sandbox.defaults(),
            AppSession::Options{flavor, locate, locateBackups, [] { return appSessionNow; }});
        // Made after the session, so the first opening is not counted and count() starts level
        // with generation().
        generations = std::make_unique<QSignalSpy>(session.get(), &AppSession::generationChanged);
    }

    PersistenceController &persistence() const
    {
        // Asks the session anew at each call, so after a switch this is the new store's
        // controller. A test that has to look at the old one must keep its dependencies first.
        // Needs a state with dependencies, not an error state.
        return session->state().dependencies()->persistence();
    }

    /** The error the call throws, or none. */
    template <typename Call>
    std::optional<SwitchError> switchErrorOf(Call call)
    {
        // Other exception types pass through and fail the test, so an empty result means that the
        // call went through.
        try {
            call();
        } catch (const SwitchError &error) {
            return error;
        }
        return std::nullopt;
    }

    /** A legacy export in the sandbox. */
    QString exportFile()
    {
        QFile file(sandbox.path(u"export.zip"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(NotionExportFixture::archive());
        return file.fileName();
    }

    void expectStillOpenOnDevelopment()
    {
        EXPECT_EQ(session->selection(), StoreSelection::Development);
        EXPECT_EQ(session->generation(), 0);
        EXPECT_EQ(generations->count(), 0);
        ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
        EXPECT_FALSE(persistence().isClosed());
    }

    static constexpr AppFlavor flavor = AppFlavor::Development;
    // Members are destroyed in reverse order: first the spy, then the session, then the forms and
    // the sandbox the session works with. The session's lookups also read the two flags, so these
    // are declared before it.
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    bool m_folderMissing = false;
    bool m_backupsMissing = false;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<QSignalSpy> generations;
};

TEST_F(AppSessionTest, StartsOnTheGivenStoreInTheOverviewAtGenerationZero)
{
    expectStillOpenOnDevelopment();
    EXPECT_EQ(session->lastSection(), SidebarSection::Overview);
}

TEST_F(AppSessionTest, SwitchingToTheOpenSelectionDoesNothing)
{
    // Naming the open selection is not a reopening: the generation stays at 0 and the section does
    // not jump to Settings as it does after a real switch.
    session->switchStore(StoreSelection::Development);
    expectStillOpenOnDevelopment();
    EXPECT_EQ(session->lastSection(), SidebarSection::Overview);
}

TEST_F(AppSessionTest, AnOpenFormRefusesTheSwitchUntilItCloses)
{
    const quint64 form = forms.formOpened(u"Kunde bearbeiten"_s);
    const auto refusal = switchErrorOf([&] { session->switchStore(StoreSelection::ImportReview); });
    EXPECT_EQ(refusal, SwitchError(SwitchError::Kind::FormsOpen));
    EXPECT_EQ(UserFacingMessage::text(*refusal),
              u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s);
    expectStillOpenOnDevelopment();

    forms.formClosed(form);
    session->switchStore(StoreSelection::ImportReview);
    EXPECT_EQ(session->selection(), StoreSelection::ImportReview);
}

TEST_F(AppSessionTest, UnsavedChangesRefuseTheSwitchAndKeepTheStoreOpen)
{
    persistence().context().insert(u"Client");
    const auto refusal = switchErrorOf([&] { session->switchStore(StoreSelection::ImportReview); });
    EXPECT_EQ(refusal, SwitchError(SwitchError::Kind::UncommittedChanges));
    EXPECT_EQ(UserFacingMessage::text(*refusal),
              u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder verwerfen."_s);
    expectStillOpenOnDevelopment();
    // The refusal neither saves nor discards: the inserted client is still pending.
    EXPECT_TRUE(persistence().context().hasChanges());
}

TEST_F(AppSessionTest, ASwitchClosesTheOldStoreStoresTheSelectionAndOpensOnSettings)
{
    // Held here because the session lets go of its dependencies in the switch, and the old store
    // is still to be asked whether it is closed.
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    QSignalSpy selections(session.get(), &AppSession::selectionChanged);

    session->switchStore(StoreSelection::ImportReview);

    EXPECT_TRUE(old->persistence().isClosed());
    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(persistence().environment(), StoreEnvironment::ImportReview);
    EXPECT_EQ(session->selection(), StoreSelection::ImportReview);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_EQ(StoreSelection::stored(sandbox.defaults(), flavor), StoreSelection::ImportReview);
    EXPECT_EQ(session->lastSection(), SidebarSection::Settings);
    EXPECT_EQ(session->generation(), 1);
    EXPECT_EQ(generations->count(), 1);
}

TEST_F(AppSessionTest, ASwitchToAStoreThatCannotOpenEndsOnTheErrorWithTheSelectionStored)
{
    // The lookup throws for the new store. The session does not go back to the old one: it keeps
    // the new choice, ends on the error and still raises the generation.
    m_folderMissing = true;
    session->switchStore(StoreSelection::ImportReview);
    ASSERT_EQ(session->state().kind(), AppSessionKind::StoreUnavailable);
    EXPECT_EQ(session->state().failure()->locationDescription, u"Application Support"_s);
    EXPECT_EQ(StoreSelection::stored(sandbox.defaults(), flavor), StoreSelection::ImportReview);
    EXPECT_EQ(session->generation(), 1);

    // From the error screen there is nothing to close.
    m_folderMissing = false;
    session->switchStore(StoreSelection::Development);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), 2);
}

TEST_F(AppSessionTest, ReopeningKeepsSelectionAndSectionAndRaisesTheGeneration)
{
    // Neither the starting section nor the one a switch ends on, so a reset to either would show.
    session->setLastSection(SidebarSection::Visits);
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    session->reopenCurrentStore();
    EXPECT_TRUE(old->persistence().isClosed());
    // The old dependencies are still held, so their address cannot have been reused and unequal
    // pointers mean new objects.
    EXPECT_NE(session->state().dependencies(), old);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->lastSection(), SidebarSection::Visits);
    EXPECT_EQ(session->generation(), 1);
}

TEST_F(AppSessionTest, WorkOnTheClosedStoreReopensItOnEveryWayOut)
{
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    addClient(old->persistence().context(), u"Anna"_s);
    old->persistence().context().save();
    // The id has to be fetched before the close, as reads fail after it.
    const QUuid anna = *old->persistence().context().fetch<ClientMO>({ClientMO::entityName})[0]->id();
    EXPECT_TRUE(session->isStoreOpen());
    const QString seen = session->withClosedStore([&](const QString &path) {
        // Closed for the work, and said so: every read fails as a read of a closed store.
        EXPECT_TRUE(old->persistence().isClosed());
        EXPECT_FALSE(session->isStoreOpen());
        StoreContext &context = old->persistence().context();
        const QList<std::pair<const char *, std::function<void()>>> reads{
            {"fetchObject", [&] { context.fetchObject(ClientMO::entityName, anna); }},
            {"scan", [&] { context.scan(ClientMO::entityName, {u"displayName"_s}); }},
            {"count", [&] { context.count(ClientMO::entityName); }},
            {"import store", [&] { RepositoryImportStore::of(*session); }},
        };
        for (const auto &[name, read] : reads) {
            try {
                read();
                ADD_FAILURE() << name << " read a closed store";
            } catch (const std::exception &error) {
                EXPECT_EQ(UserFacingMessage::text(error), UserFacingMessage::text(CRMError::storeClosed()))
                    << name;
            }
        }
        return path;
    });
    EXPECT_EQ(seen, sandbox.developmentPath());
    EXPECT_EQ(session->generation(), 1);
    EXPECT_TRUE(session->isStoreOpen());

    // The exception reaches the caller, but the store is opened again first: the generation goes
    // from 1 to 2 and the state is Ready.
    EXPECT_THROW(session->withClosedStore([](const QString &) { throw std::runtime_error("copy"); }),
                 std::runtime_error);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), 2);
}

TEST_F(AppSessionTest, WorkOnTheClosedStoreDoesNotRunWhileAFormIsOpen)
{
    forms.formOpened(u"Tier bearbeiten"_s);
    bool ran = false;
    EXPECT_THROW(session->withClosedStore([&](const QString &) { ran = true; }), SwitchError);
    EXPECT_FALSE(ran);
    expectStillOpenOnDevelopment();
}

TEST_F(AppSessionTest, ASwitchResetsTheImportWorkflowAndDropsALoadStillRunning)
{
    ImportWorkflow &workflow = session->importWorkflow();
    workflow.load(exportFile());
    session->switchStore(StoreSelection::ImportReview);
    EXPECT_EQ(workflow.phase(), ImportPhase::idle());

    // Whatever the load hands back now was read for the old store.
    OffThread::pool().waitForDone(30'000);
    // The wait lets the load finish, and this delivers what it posted to the main thread. Without
    // both, the checks could pass before the late result arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(workflow.phase(), ImportPhase::idle());
    EXPECT_EQ(workflow.loaded(), nullptr);
    EXPECT_EQ(workflow.plan(), nullptr);
    EXPECT_EQ(workflow.sourcePath(), std::nullopt);
    // The workflow is reset, not replaced, so a reference taken before the switch stays valid.
    EXPECT_EQ(&session->importWorkflow(), &workflow);
}

TEST_F(AppSessionTest, CreatingTheProductionStoreDoesNothingOutsideTheSetupScreen)
{
    session->createProductionStore();
    expectStillOpenOnDevelopment();
}

TEST(AppSessionProduction, SetupCreatesTheStoreOnceAndOpensOnSettings)
{
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    const AppFlavor flavor = AppFlavor::Production;
    AppSession session(AppBootstrap::launch({}, StoreSelection::Production, sandbox.defaults(), flavor, appSessionNow),
                       StoreSelection::Production, forms, sandbox.defaults(),
                       AppSession::Options{flavor, {}, {}, [] { return appSessionNow; }});
    ASSERT_EQ(session.state().kind(), AppSessionKind::ProductionSetupRequired);

    session.createProductionStore();
    ASSERT_EQ(session.state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session.state().dependencies()->persistence().location(),
              StoreLocation::onDisk(sandbox.productionPath()));
    EXPECT_EQ(session.lastSection(), SidebarSection::Settings);
    EXPECT_EQ(session.generation(), 1);

    // The state is Ready by now, so the second call neither creates nor reopens: the generation
    // stays at 1.
    session.createProductionStore();
    EXPECT_EQ(session.generation(), 1);
}

/**
 * A backup of the development store with one client, made an hour before the restores, and a
 * second client saved in the live store since.
 */
class AppSessionRestoreTest : public AppSessionTest
{
protected:
    AppSessionRestoreTest()
    {
        // Order matters: Anna is saved and counted, the entity counts are read while the store can
        // still be read, then the store is closed for the backup. Bernd follows after the
        // reopening. With 1 client in the backup the live store has 2, which tells the two apart.
        addSavedClient(u"Anna"_s);
        clientsInBackup = savedClients();
        const StoreBackup::EntityCounts counts = StoreBackup::entityCounts(persistence().context());
        // The reopening has already raised the generation to 1 when a test begins, so tests
        // compare with a value they noted themselves.
        backup = session->withClosedStore([&](const QString &path) {
            return StoreBackup::backupClosedStore(path, root(), counts, appSessionNow.addSecs(-3600));
        });
        addSavedClient(u"Bernd"_s);
    }

    void addSavedClient(const QString &name)
    {
        addClient(persistence().context(), name);
        persistence().context().save();
    }

    /** Rows on disk, read beside the open store, so that unsaved ones do not count. */
    qint64 savedClients(const QString &storeFile) const
    {
        StoreContext reader(StoreModel::schema(), storeFile, SqliteDatabase::Mode::ReadOnly);
        return reader.count(u"Client"_s);
    }
    qint64 savedClients() const { return savedClients(sandbox.developmentPath()); }

    /** Restores as the data page does and waits until the store is reopened. */
    void restore(const StoreBackup::Backup &chosen, const StoreBackup::Progress &progress = {})
    {
        // The restore returns before it is done and reports through the last argument. The wait
        // runs the event loop so that the outcome can arrive. A failing ASSERT leaves this helper,
        // not the calling test.
        bool finished = false;
        session->restoreImportBackup(chosen, progress, [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60'000));
        EXPECT_FALSE(session->isWorking());
    }

    /** What another instance opening the store meets; none when it opens it. */
    std::optional<PersistenceError> otherInstanceRefusal() const
    {
        return thrownBy<PersistenceError>([this] {
            // With Refuse a missing store is an error and is not created. A controller that does
            // open is gone at the end of the lambda, so the attempt leaves no second holder
            // behind.
            PersistenceController other(StoreModel::schema(), StoreLocation::onDisk(sandbox.developmentPath()),
                                        StoreEnvironment::Development, appSessionNow, flavor,
                                        PersistenceController::MissingStorePolicy::Refuse);
        });
    }

    // Goes through the session's lookup, so it throws while m_backupsMissing is set.
    QString root() const { return session->locateBackups()(); }
    QStringList rootEntries() const
    {
        return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QString backupStoreFile() const
    {
        return backup.folderPath + u"/Development/Tandor-dev.sqlite"_s;
    }

    qint64 clientsInBackup = 0;
    StoreBackup::Backup backup;
};

TEST_F(AppSessionRestoreTest, ARestorePutsTheBackupInPlaceAndOpensItOnSettings)
{
    ImportWorkflow &workflow = session->importWorkflow();
    workflow.load(exportFile());
    const int generation = session->generation();

    // The copy runs on a pool thread; its progress arrives here, and meanwhile the closed store
    // is safe from the user: the window takes no input.
    QList<std::pair<qint64, qint64>> reports;
    bool elsewhere = false;
    bool finished = false;
    // The session is not told of this field. That it takes no text during the restore shows that
    // input is held back across the application, not just in one window.
    QLineEdit field;
    session->restoreImportBackup(
        backup,
        [&](qint64 done, qint64 total) {
            elsewhere |= QThread::currentThread() != QCoreApplication::instance()->thread();
            reports.append({done, total});
        },
        [&finished] { finished = true; });
    EXPECT_TRUE(session->isWorking());
    EXPECT_TRUE(persistence().isClosed());
    QTest::keyClicks(&field, u"x"_s);
    EXPECT_EQ(field.text(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60'000));
    EXPECT_FALSE(session->isWorking());
    QTest::keyClicks(&field, u"x"_s);
    EXPECT_EQ(field.text(), u"x"_s);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(reports.last().first, reports.last().second);

    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), generation + 1);
    EXPECT_EQ(persistence().context().count(u"Client"_s), clientsInBackup);
    // The replaced store is kept under the restore's own time and still holds the client saved
    // after the backup, hence one more.
    EXPECT_EQ(savedClients(root() + u"/20231114-231320-ersetzt/Development/Tandor-dev.sqlite"_s),
              clientsInBackup + 1);
    // The folder of the replaced store lies in the same root but must not be offered as a backup.
    EXPECT_EQ(StoreBackup::list(root()), QList<StoreBackup::Backup>{backup});
    EXPECT_EQ(workflow.phase(), ImportPhase::idle());
    EXPECT_EQ(session->lastSection(), SidebarSection::Settings);
    EXPECT_EQ(session->notice(), std::nullopt);
    EXPECT_EQ(session->takeRestoredBackup(), backup);
    EXPECT_EQ(session->restoredBackup(), std::nullopt);
    // The discarded load may still be reading the export, so it is waited for before the sandbox
    // goes.
    OffThread::pool().waitForDone(30'000);
}

TEST_F(AppSessionRestoreTest, ASecondRestoreInTheSameSecondKeepsBothReplacedStores)
{
    // The clock stands still, so both restores want the same folder name and the second gets the
    // suffix -2. With 1 client in the backup, the first sets 2 aside and leaves 1, Carla makes it
    // 2 again, and the second sets those 2 aside.
    restore(backup);
    addSavedClient(u"Carla"_s);
    restore(backup);

    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->notice(), std::nullopt);
    EXPECT_EQ(persistence().context().count(u"Client"_s), clientsInBackup);
    for (const QString &aside : {u"20231114-231320-ersetzt"_s, u"20231114-231320-ersetzt-2"_s})
        EXPECT_EQ(savedClients(root() + u'/' + aside + u"/Development/Tandor-dev.sqlite"_s),
                  clientsInBackup + 1)
            << qPrintable(aside);
    OffThread::pool().waitForDone(30'000);
}

TEST_F(AppSessionRestoreTest, NoOtherInstanceOpensTheStoreFromTheClosingToTheReopening)
{
    // Another instance tries as the copy is begun, on the restore's thread.
    std::optional<std::optional<PersistenceError>> whileCopying;
    // The hook looks for the folder the copy is made in and returns 0, so that no fault is raised.
    // The outer optional tells whether it ran at all, the inner one how the other instance fared.
    StoreFiles::setFaultHook([this, &whileCopying](StoreFiles::Operation operation, const QString &path) {
        if (operation == StoreFiles::Operation::CreateFolder && path.endsWith(u".wiederherstellung"_s))
            whileCopying = otherInstanceRefusal();
        return 0;
    });
    // Takes the hook away on each way out, also after a failed ASSERT, because it refers to locals
    // of this test.
    const auto unhook = qScopeGuard([] { StoreFiles::setFaultHook({}); });

    restore(backup);

    ASSERT_TRUE(whileCopying.has_value()) << "the restore made no copy";
    EXPECT_EQ(*whileCopying, PersistenceError::storeInUse());
    // The reopened store took the lock over; closing it lets the lock go.
    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(persistence().context().count(u"Client"_s), clientsInBackup);
    EXPECT_EQ(otherInstanceRefusal(), PersistenceError::storeInUse());
    session->closeCurrentStore();
    // With the store closed the same attempt opens it, so the refusal above came from the lock and
    // not from the file.
    EXPECT_EQ(otherInstanceRefusal(), std::nullopt);
}

// Declared ahead because the row type names the fixture, and the fixture derives from a template
// over the row type.
class AppSessionRestoreFailureTest;

struct AppSessionRestoreFailure
{
    // Becomes the end of the test's name, so it may hold letters and digits but no spaces.
    const char *name;
    /** Prepares the scene and gives the backup to restore. */
    std::function<StoreBackup::Backup(AppSessionRestoreFailureTest &)> prepare;
    QString notice;
};

class AppSessionRestoreFailureTest : public AppSessionRestoreTest,
                                     public testing::WithParamInterface<AppSessionRestoreFailure>
{
public:
    // The scenes are static members of the derived fixture so that they may touch the protected
    // members, and public so that the table outside the class can name them.
    static StoreBackup::Backup missingStoreFile(AppSessionRestoreFailureTest &test)
    {
        QFile::remove(test.backupStoreFile());
        return test.backup;
    }
    static StoreBackup::Backup cutOff(AppSessionRestoreFailureTest &test)
    {
        QFile file(test.backupStoreFile());
        // Half a file is still there to be found, so this is not the missing-file case: the
        // restore fails at opening the database.
        file.resize(file.size() / 2);
        return test.backup;
    }
    static StoreBackup::Backup outsideTheRoot(AppSessionRestoreFailureTest &test)
    {
        StoreBackup::Backup elsewhere = test.backup;
        elsewhere.folderPath = test.sandbox.path(u"Anderswo/"_s + test.backup.id);
        // rename() does not create folders, so the parent is made first. The backup stays whole;
        // its place is the one thing wrong with it.
        QDir().mkpath(QFileInfo(elsewhere.folderPath).absolutePath());
        QDir().rename(test.backup.folderPath, elsewhere.folderPath);
        return elsewhere;
    }
};

TEST_P(AppSessionRestoreFailureTest, ReopensTheStoreUnchangedAndKeepsTheFailureAsNotice)
{
    // The scene is set before the counts are noted, because moving the backup away changes the
    // root's entries itself.
    const StoreBackup::Backup chosen = GetParam().prepare(*this);
    const qint64 clients = savedClients();
    const QStringList entries = rootEntries();
    const int generation = session->generation();

    restore(chosen);

    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), generation + 1);
    EXPECT_EQ(persistence().context().count(u"Client"_s), clients);
    // Same entries as before: neither a half-made copy nor a folder for a replaced store is left.
    EXPECT_EQ(rootEntries(), entries);
    EXPECT_EQ(session->notice(), GetParam().notice);
    EXPECT_EQ(session->takeNotice(), GetParam().notice);
    EXPECT_EQ(session->notice(), std::nullopt);
    EXPECT_EQ(session->restoredBackup(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppSessionRestoreFailureTest,
    testing::Values(
        AppSessionRestoreFailure{
            "MissingStoreFile", &AppSessionRestoreFailureTest::missingStoreFile,
            u"Die ausgewählte Sicherung ist unvollständig. Es wurde nichts verändert."_s},
        AppSessionRestoreFailure{
            "CutOffBackup", &AppSessionRestoreFailureTest::cutOff,
            u"Die Sicherung konnte nicht wiederhergestellt werden (Datenbank lässt sich nicht "
            u"öffnen). Es wurde nichts verändert."_s},
        AppSessionRestoreFailure{
            "OutsideTheRoot", &AppSessionRestoreFailureTest::outsideTheRoot,
            u"Die ausgewählte Sicherung liegt nicht im Sicherungsordner. Es wurde nichts "
            u"verändert."_s}),
    [](const testing::TestParamInfo<AppSessionRestoreFailure> &row) { return row.param.name; });

TEST_F(AppSessionRestoreTest, AStoreThatCannotBeMovedBackIsNamedAndNotReplacedByANewOne)
{
    const QString storeFolder = QFileInfo(sandbox.developmentPath()).absolutePath();
    const QString aside = root() + u"/20231114-231320-ersetzt"_s;
    const int generation = session->generation();
    {
        // Lives in a block of its own so that it is gone before the results are checked.
        FaultyDisk disk;
        // Where the folders move one after the other, and the store's cannot move back.
        disk.refuseExchanges();
        // The target is the store's own folder, so neither the restored copy nor the store set
        // aside can be moved there.
        disk.failMovesTo(storeFolder);
        restore(backup);
    }

    ASSERT_EQ(session->state().kind(), AppSessionKind::StoreUnavailable);
    EXPECT_EQ(*session->state().failure(),
              (StoreOpenFailure{UserFacingMessage::text(StoreBackup::Failure::storeSetAside(aside)), aside, true}));
    EXPECT_EQ(session->generation(), generation + 1);
    // An empty new store here would hide that the clients still lie in the folder the error names.
    EXPECT_FALSE(QFileInfo::exists(storeFolder));
    EXPECT_EQ(savedClients(aside + u"/Development/Tandor-dev.sqlite"_s), clientsInBackup + 1);
    EXPECT_EQ(session->notice(), std::nullopt);
}

TEST_F(AppSessionRestoreTest, RefusalsThrowWithNothingClosedOrTouched)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> undo;
        QString refusal;
    };
    quint64 form = 0;
    const QList<Case> cases{
        {"a form open", [&] { form = forms.formOpened(u"Kunde bearbeiten"_s); },
         [&] { forms.formClosed(form); },
         u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s},
        {"unsaved changes", [&] { persistence().context().insert(u"Client"); },
         [&] { persistence().context().rollback(); },
         u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder verwerfen."_s},
        {"no backup root", [&] { m_backupsMissing = true; }, [&] { m_backupsMissing = false; },
         UserFacingMessage::text(PersistenceError::storeNotAvailableInThisApp())},
    };
    const qint64 clients = savedClients();
    const QStringList entries = rootEntries();
    const int generation = session->generation();
    const std::shared_ptr<AppDependencies> open = session->state().dependencies();
    for (const Case &row : cases) {
        row.prepare();
        std::optional<QString> refusal;
        try {
            session->restoreImportBackup(backup);
        } catch (const std::exception &error) {
            refusal = UserFacingMessage::text(error);
        }
        EXPECT_EQ(refusal, row.refusal) << row.name;
        EXPECT_EQ(session->state().dependencies(), open) << row.name;
        EXPECT_FALSE(open->persistence().isClosed()) << row.name;
        EXPECT_EQ(session->generation(), generation) << row.name;
        EXPECT_EQ(session->notice(), std::nullopt) << row.name;
        // Without it the open form would still refuse the next rows, and their own refusals would
        // not be seen.
        row.undo();
    }
    EXPECT_EQ(savedClients(), clients);
    // Read after the last undo, as root() throws while the backup folder is missing.
    EXPECT_EQ(rootEntries(), entries);
}

} // namespace
