/*
 * Checks the page model for import, trash, backfill and backups against a store and a session
 * whose answers the tests set. Creating a model reads nothing; setShown(true) reads at once, and
 * later commits are gathered and read in the next turn of the event loop. The stubs count reads
 * and record requests, so tests can see what the model did not ask for as well as what it shows. A
 * restore runs in two steps: the session keeps the callbacks, and the test reports progress and
 * the end itself. One test uses a real application session to check that open forms block a switch
 * and a restore.
 */
#include "features/backfill/BackfillScreenFixture.h"

#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/settings/AppDataImportSession.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSession.h"
#include "features/settings/DataImportStore.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/sync/StoreProfileLabel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/stores/PersistenceController.h"

#include "features/StoreSandbox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using FactKind = LegacyFactOutcome::Kind;
using Row = DataImportPageModel::Row;
using LegacyCounts = DataImportStore::LegacyCounts;

// One shared failure, so a test can compute the expected message from the same error that it makes
// the store throw.
const CRMError dataImportReadFailure = CRMError::legacyBackfillNotAllowed(u"Datensatz unlesbar."_s);

/** A store whose answers and failures the test sets; it counts the reads. */
class DataImportTestStore final : public DataImportStore
{
public:
    qint64 revision() const override { return m_revision; }
    int trashCount() override
    {
        // Counted before the throw, so a failed attempt counts as a read too. The other two reads
        // do the same.
        ++trashReads;
        if (trashError)
            std::rethrow_exception(trashError);
        return trash;
    }
    ImportDataOverview importDataOverview() override
    {
        ++overviewReads;
        if (overviewError)
            std::rethrow_exception(overviewError);
        return overview;
    }
    LegacyCounts legacyCounts() override
    {
        // Counts calls of legacyCounts(), which stands for the plan. Tests use it to see whether
        // the model got as far as this read.
        ++planReads;
        if (planError)
            std::rethrow_exception(planError);
        return counts;
    }

    /** A commit somewhere else. */
    void commit()
    {
        // The number rises before the signal goes out, so a listener that asks for the revision
        // already gets the new one.
        ++m_revision;
        Q_EMIT revisionChanged();
    }

    int trash = 0;
    ImportDataOverview overview;
    LegacyCounts counts;
    // A null pointer means that the read succeeds; tests set or clear each of the three
    // separately.
    std::exception_ptr trashError;
    std::exception_ptr overviewError;
    std::exception_ptr planError;
    int trashReads = 0;
    int overviewReads = 0;
    int planReads = 0;

private:
    qint64 m_revision = 1;
};

// Records switches and restores instead of carrying them out. Selection, build flavour, backup
// root and notices are plain fields that a test sets before it builds a page.
class DataImportTestSession final : public DataImportSession
{
public:
    StoreSelection selection() const override { return selected; }
    AppFlavor flavor() const override { return flavorValue; }
    // Only notes the target. The selection stays as it was, so a page sees no completed switch.
    void switchStore(StoreSelection target) override { switches.append(target); }
    QString backupRoot() const override
    {
        // An unset root throws, which stands for a folder that cannot be determined. That differs
        // from a root that exists but cannot be listed.
        if (!root)
            throw CRMError::legacyBackfillNotAllowed(u"Kein Ordner."_s);
        return *root;
    }
    void restore(const StoreBackup::Backup &backup, const StoreBackup::Progress &progress,
                 std::function<void()> finished) override
    {
        // A refusal is thrown before anything is recorded, so `restored` contains only restores
        // that really started.
        if (restoreError)
            std::rethrow_exception(restoreError);
        restored.append(backup.id);
        running = {progress, std::move(finished)};
    }
    /** Ends the restore under way, as the reopening of the store does. */
    void finishRestore() { std::exchange(running, {}).finished(); }
    // Hands the notice out once and clears it, so a second page gets nothing. takeRestoredBackup()
    // works the same way.
    std::optional<QString> takeNotice() override { return std::exchange(notice, std::nullopt); }
    std::optional<StoreBackup::Backup> takeRestoredBackup() override
    {
        return std::exchange(restoredBackup, std::nullopt);
    }

    StoreSelection selected = StoreSelection::ImportReview;
    AppFlavor flavorValue = AppFlavor::Development;
    std::optional<QString> root;
    std::optional<QString> notice;
    std::optional<StoreBackup::Backup> restoredBackup;
    std::exception_ptr restoreError;
    struct Running
    {
        StoreBackup::Progress progress;
        std::function<void()> finished;
    };
    // The callbacks of the restore under way. finishRestore() empties this field before it calls
    // `finished`, so a restore started from within that callback would not be overwritten. Calling
    // it with no restore running throws, as the stored function is empty.
    Running running;
    QList<StoreSelection> switches;
    QStringList restored;
};

class DataImportPageModelTest : public testing::Test
{
protected:
    // Builds a new model, shows it and so triggers the first read. Store and session must be set
    // up beforehand. The previous model is destroyed here, so references from an earlier call must
    // no longer be used.
    DataImportPageModel &shownModel(StoreEnvironment environment, bool withSession = true, bool hasServer = false)
    {
        model = std::make_unique<DataImportPageModel>(store, withSession ? &session : nullptr, environment,
                                                      hasServer);
        model->setShown(true);
        return *model;
    }

    /** A backup root holding these folders, each with one file of `bytes` bytes. */
    QString backupRoot(const QStringList &folders, int bytes = 1500)
    {
        // An empty list gives an existing folder without backups. Repeated calls in one test add
        // to the same folder.
        for (const QString &folder : folders) {
            EXPECT_TRUE(QDir(backups.path()).mkpath(folder + u"/Importpruefung"_s));
            QFile file(backups.filePath(folder + u"/Importpruefung/Tandor-import.sqlite"_s));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
        }
        return backups.path();
    }

    // Store, session and folder come before the model, which refers to the first two and is
    // therefore destroyed before them.
    DataImportTestStore store;
    DataImportTestSession session;
    QTemporaryDir backups;
    std::unique_ptr<DataImportPageModel> model;
};

TEST_F(DataImportPageModelTest, TheTrashCardCountsTheEntriesAndAFailedReadSaysWhy)
{
    // Only a sync server purges the trash; without one no entry has a deadline.
    const struct
    {
        int count;
        bool hasServer;
        QString summary;
    } cases[] = {
        {0, true, u"leer"_s},
        {1, true, u"1 gelöschter Eintrag · 7 Tage wiederherstellbar"_s},
        {2, true, u"2 gelöschte Einträge · 7 Tage wiederherstellbar"_s},
        {0, false, u"leer"_s},
        {1, false, u"1 gelöschter Eintrag · ohne Frist wiederherstellbar"_s},
        {2, false, u"2 gelöschte Einträge · ohne Frist wiederherstellbar"_s},
    };
    // The counts 0, 1 and 2 cover the empty text, the singular and the plural. The deadline
    // appears only with a server, and an empty trash looks the same either way.
    for (const auto &row : cases) {
        store.trash = row.count;
        const StoreEnvironment environment = row.hasServer ? StoreEnvironment::SyncTest : StoreEnvironment::Development;
        EXPECT_EQ(shownModel(environment, true, row.hasServer).trashSummary(), SettingsSummary::plain(row.summary))
            << row.count << row.hasServer;
    }

    store.trashError = std::make_exception_ptr(dataImportReadFailure);
    DataImportPageModel &page = shownModel(StoreEnvironment::Development);
    // A trash that cannot be read says why on its card instead of looking empty.
    EXPECT_EQ(page.trashSummary(),
              SettingsSummary::status(UserFacingMessage::text(std::make_exception_ptr(dataImportReadFailure)),
                                      u"exclamationmark.triangle.fill"_s, StatusTone::Problem));
    // The failure belongs to the trash card alone; the general message of the page stays empty.
    EXPECT_EQ(page.message(), std::nullopt);
}

TEST_F(DataImportPageModelTest, TheBackfillCardSumsUpThePlanByTheFirstRuleThatHolds)
{
    // A fact that is already in the store, with the status it has there. The status decides
    // whether it counts as taken over or not.
    auto existing = [](const QString &key, PetFactStatusValue status) {
        LegacyFactItem item = backfillWeight(key, FactKind::AlreadyExists);
        item.existingFactStatus = PetFactStatus(status);
        return item;
    };
    LegacyBackfillPlan waiting;
    // Three undecided notes and one fact ready to create. Both of the first rules would fit, and
    // the waiting entries win: the card says 3 and does not mention the fourth item.
    waiting.noteWeights = {backfillNoteWeight(u"a"_s), backfillNoteWeight(u"b"_s), backfillNoteWeight(u"c"_s)};
    waiting.weights = {backfillWeight(u"d"_s, FactKind::Create)};
    LegacyBackfillPlan decided;
    decided.weights = {backfillWeight(u"d"_s, FactKind::Create)};
    LegacyBackfillPlan done;
    // Even numbers are proposed, odd ones active. Both count as taken over, 6 + 6 = 12, while the
    // rejected and the withdrawn age below give the 2 that were not.
    for (int i = 0; i < 12; ++i)
        done.weights.append(existing(QString::number(i), i % 2 ? PetFactStatusValue::Active
                                                                 : PetFactStatusValue::Proposed));
    done.ages = {existing(u"r1"_s, PetFactStatusValue::Rejected), existing(u"r2"_s, PetFactStatusValue::Withdrawn)};

    const struct
    {
        std::optional<LegacyBackfillPlan> plan;
        SettingsSummary summary;
    } cases[] = {
        {std::nullopt, SettingsSummary::plain(u"Vorschau wird berechnet …"_s)},
        {waiting, SettingsSummary::status(u"3 warten auf Entscheidung"_s, u"hand.raised.fill"_s, StatusTone::Attention)},
        {decided, SettingsSummary::plain(u"Entschieden, noch nicht übernommen"_s)},
        {done, SettingsSummary::plain(u"Alles erledigt · 12 übernommen · 2 nicht übernommen"_s)},
    };
    for (const auto &row : cases) {
        // No counts means that the plan has not been read yet, which is different from a plan with
        // nothing in it.
        const std::optional<LegacyCounts> counts =
            row.plan ? std::optional(LegacyCounts::of(*row.plan)) : std::nullopt;
        EXPECT_EQ(DataImportPageModel::legacySummary(counts), row.summary) << row.summary.text.toStdString();
    }
}

TEST_F(DataImportPageModelTest, TheImportDataRowsNameTablesAndPackages)
{
    ImportDataOverview packageOnly;
    // A package without tables still counts as no import data, so the page can show that hint and
    // the package row together.
    packageOnly.packages = {{u"Export.zip"_s, std::nullopt}};
    ImportDataOverview full;
    // The row puts the deferred count before the imported one, unlike the order written here. A
    // status without a German name appears under its raw key, as "unbekannt 1" does.
    full.tables = {{u"Hunde"_s, {{u"imported"_s, 5}, {u"deferred"_s, 2}, {u"unbekannt"_s, 1}}},
                   {u"Katzen"_s, {{u"emptyPage"_s, 3}}}};
    full.packages = {{u"Alt.zip"_s, QDateTime(QDate(2026, 3, 5), QTime(13, 7), Qt::UTC)},
                     {u"–"_s, std::nullopt}};

    const struct
    {
        ImportDataOverview overview;
        bool noImportData;
        QList<Row> rows;
    } cases[] = {
        {{}, true, {}},
        {packageOnly, true, {{u"Importpaket"_s, u"Export.zip"_s}}},
        {full,
         false,
         {{u"Tabelle „Hunde“"_s, u"zurückgestellt 2 · übernommen 5 · unbekannt 1"_s},
          {u"Tabelle „Katzen“"_s, u"leere Seite 3"_s},
          {u"Importpaket"_s, u"Alt.zip · 05.03.2026, 14:07"_s},
          {u"Importpaket"_s, u"–"_s}}},
    };
    for (const auto &row : cases) {
        store.overview = row.overview;
        DataImportPageModel &page = shownModel(StoreEnvironment::Development);
        EXPECT_TRUE(page.overviewLoaded());
        EXPECT_EQ(page.showsNoImportData(), row.noImportData);
        EXPECT_EQ(page.overviewRows(), row.rows);
    }
}

TEST_F(DataImportPageModelTest, BeforeTheFirstReadTheOverviewAndThePlanAreStillComing)
{
    // Built directly and not through shownModel(), because that helper shows the page and would
    // start the read.
    DataImportPageModel page(store, &session, StoreEnvironment::SyncTest, true);
    EXPECT_FALSE(page.overviewLoaded());
    EXPECT_EQ(page.legacySummary().text, u"Vorschau wird berechnet …"_s);
    EXPECT_EQ(store.overviewReads, 0);
}

TEST_F(DataImportPageModelTest, TheEnvironmentDecidesTheBlocksAndWhatIsRead)
{
    // An existing but empty root, so the import review case can list its folder without an error.
    session.root = backupRoot({});
    const struct
    {
        StoreEnvironment environment;
        bool withSession;
        bool backfill;
        bool backups;
        bool database;
    } cases[] = {
        {StoreEnvironment::Development, true, false, false, true},
        {StoreEnvironment::Test, true, false, false, true},
        {StoreEnvironment::ImportReview, true, false, true, true},
        {StoreEnvironment::SyncTest, true, true, false, true},
        {StoreEnvironment::SyncTest, false, true, false, false},
        {StoreEnvironment::Production, true, true, false, false},
    };
    // Backfill belongs to the sync test and production stores, backups to the import review only.
    // The database block needs a session and is missing in production even with one.
    for (const auto &row : cases) {
        // The store is shared by all cases, so the difference counts and not the total. Where the
        // backfill block is hidden, the plan must not be read at all.
        const int planReads = store.planReads;
        DataImportPageModel &page = shownModel(row.environment, row.withSession);
        const std::string name = enumRawValue(row.environment).toStdString();
        EXPECT_EQ(page.showsBackfill(), row.backfill) << name;
        EXPECT_EQ(page.showsBackups(), row.backups) << name;
        EXPECT_EQ(page.showsDatabase(), row.database) << name;
        EXPECT_EQ(store.planReads - planReads, row.backfill ? 1 : 0) << name;
    }
}

TEST_F(DataImportPageModelTest, TheDatabaseBlockOffersTheOtherStoresOfTheBuild)
{
    // The open store is never among the targets: development offers the import review, and profile
    // B offers profile A. Only the sync test build gets the footer about a single TEST profile.
    const struct
    {
        AppFlavor flavor;
        StoreSelection open;
        StoreEnvironment environment;
        QStringList buttons;
        bool testFooter;
    } cases[] = {
        {AppFlavor::Development, StoreSelection::Development, StoreEnvironment::Development,
         {u"Wechseln zu: Importprüfung (echte Daten, lokal)"_s}, false},
        {AppFlavor::SyncTest, StoreSelection::SyncTestB, StoreEnvironment::SyncTest,
         {u"Wechseln zu: TEST-Profil A"_s}, true},
    };
    for (const auto &row : cases) {
        // Set before the model is built, because it takes flavour and selection from the session.
        session.flavorValue = row.flavor;
        session.selected = row.open;
        DataImportPageModel &page = shownModel(row.environment);
        EXPECT_EQ(page.openedLabel(), StoreProfileLabel::text(row.open));
        QStringList buttons;
        for (const StoreSelection target : page.switchTargets())
            buttons.append(DataImportPageModel::switchTitle(target));
        EXPECT_EQ(buttons, row.buttons);
        EXPECT_EQ(page.databaseFooter().startsWith(u"Es ist immer nur ein TEST-Profil"), row.testFooter);
    }
}

TEST_F(DataImportPageModelTest, AFormOpenRefusesTheSwitchAndTheRestoreAndLeavesTheStoreOpen)
{
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    const AppFlavor flavor = AppFlavor::Development;
    // A fixed time for launch and session, so the test does not depend on the day it runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QString root = backupRoot({u"20260301-101500"_s});
    // A real session with an opened import review store. Only the backup root and the clock are
    // supplied by the test; both are captured by value.
    AppSession app(AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), flavor, now),
                   StoreSelection::ImportReview, forms, sandbox.defaults(),
                   AppSession::Options{flavor, {}, [root] { return root; }, [now] { return now; }});
    AppDataImportSession pageSession(app);
    // One registered form is enough to block both actions. It stays open throughout the loop.
    forms.formOpened(u"Kunde bearbeiten"_s);

    const std::function<void(DataImportPageModel &)> actions[] = {
        [](DataImportPageModel &page) { page.switchStore(StoreSelection::Development); },
        [](DataImportPageModel &page) { page.restore(u"20260301-101500"_s); },
    };
    for (const auto &act : actions) {
        // A new page for each action, so the message of the first cannot pass for that of the
        // second.
        DataImportPageModel page(store, &pageSession, StoreEnvironment::ImportReview, false);
        page.setShown(true);
        // The restore finds its backup by ID in this list. With an empty list it would do nothing,
        // and the refusal would never be reached.
        ASSERT_EQ(page.backups().size(), 1);
        act(page);
        EXPECT_EQ(page.message(), u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s);
        EXPECT_EQ(app.selection(), StoreSelection::ImportReview);
        // The generation is still 0 and the store is not closed, so the refusal came before any
        // attempt to reopen.
        EXPECT_EQ(app.generation(), 0);
        EXPECT_FALSE(app.state().dependencies()->persistence().isClosed());
    }
}

TEST_F(DataImportPageModelTest, TheBackupsAreListedNewestFirstWithoutTheReplacedStores)
{
    // Four folders, of which two are listed. The one with the suffix "-ersetzt" and the one whose
    // name is not a date are left out.
    session.root = backupRoot({u"20260301-101500"_s, u"20260302-090000"_s, u"20260302-090000-ersetzt"_s,
                               u"Notizen"_s});
    DataImportPageModel &page = shownModel(StoreEnvironment::ImportReview);
    QStringList listed;
    for (const StoreBackup::Backup &backup : page.backups())
        listed.append(DataImportPageModel::backupDateText(backup) + u" · "_s
                      + DataImportPageModel::backupSizeText(backup));
    // Sizes use decimal units and a German comma: 1500 bytes are 1,5 kB. The dates come from the
    // folder names, such as 20260302-090000.
    EXPECT_EQ(listed, (QStringList{u"02.03.2026, 09:00 · 1,5 kB"_s, u"01.03.2026, 10:15 · 1,5 kB"_s}));

    // A root that cannot be had keeps the list and says nothing.
    session.root.reset();
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.backups().size(), 2);
    EXPECT_EQ(page.message(), std::nullopt);
}

TEST_F(DataImportPageModelTest, ABackupFolderThatCannotBeReadSaysSoInsteadOfAnEmptyList)
{
    session.root = backupRoot({u"20260301-101500"_s});
    DataImportPageModel &page = shownModel(StoreEnvironment::ImportReview);
    ASSERT_EQ(page.backups().size(), 1);
    EXPECT_EQ(page.backupsError(), std::nullopt);

    // The root now names a file, so it is known but cannot be listed. Here the old list goes and
    // an error appears, unlike the case where the root itself is unavailable.
    session.root = backups.filePath(u"20260301-101500/Importpruefung/Tandor-import.sqlite"_s);
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.backups().isEmpty());
    EXPECT_EQ(page.backupsError(), u"Der Sicherungsordner konnte nicht gelesen werden (kein Ordner). "
                                   u"Es werden keine Sicherungen angezeigt."_s);
}

TEST_F(DataImportPageModelTest, ARefusedRestoreShowsWhyAndARestoreNamesItsBackupByID)
{
    session.root = backupRoot({u"20260301-101500"_s, u"20260302-090000"_s});
    DataImportPageModel &page = shownModel(StoreEnvironment::ImportReview);

    page.restore(u"20260301-101500"_s);
    // Ends the first restore, so that the page is unlocked and the next call is ignored for its
    // unknown ID and not because of the lock.
    session.finishRestore();
    page.restore(u"19990101-000000"_s);
    // The unknown ID never reached the session, and it left no message either.
    EXPECT_EQ(session.restored, QStringList{u"20260301-101500"_s});
    EXPECT_EQ(page.message(), std::nullopt);

    const AppSession::SwitchError refusal(AppSession::SwitchError::Kind::UncommittedChanges);
    // The session throws this from restore() itself, before it accepts the callbacks.
    session.restoreError = std::make_exception_ptr(refusal);
    page.restore(u"20260302-090000"_s);
    EXPECT_EQ(page.message(),
              u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder verwerfen."_s);
}

TEST_F(DataImportPageModelTest, WhileARestoreRunsThePageIsLockedAndShowsHowFarTheCopyIs)
{
    session.root = backupRoot({u"20260301-101500"_s, u"20260302-090000"_s});
    DataImportPageModel &page = shownModel(StoreEnvironment::ImportReview);
    page.restore(u"20260301-101500"_s);
    EXPECT_TRUE(page.isRestoring());
    // Running, but with no progress known until the first callback arrives.
    EXPECT_EQ(page.restoreProgress(), std::nullopt);
    // One of four units done gives 1 / 4 = 0.25.
    session.running.progress(1, 4);
    EXPECT_EQ(page.restoreProgress(), 0.25);
    // Locked: neither a second restore nor a switch starts.
    page.restore(u"20260302-090000"_s);
    page.switchStore(StoreSelection::Development);
    // Still only the first restore, and no switch was passed on: the model drops both calls before
    // they reach the session.
    EXPECT_EQ(session.restored, QStringList{u"20260301-101500"_s});
    EXPECT_TRUE(session.switches.isEmpty());

    // The end arrives through the stored callback, which unlocks the page and clears the progress.
    session.finishRestore();
    EXPECT_FALSE(page.isRestoring());
    EXPECT_EQ(page.restoreProgress(), std::nullopt);

    // A refusal before anything was touched says why and leaves the page unlocked.
    const AppSession::SwitchError refusal(AppSession::SwitchError::Kind::UncommittedChanges);
    session.restoreError = std::make_exception_ptr(refusal);
    page.restore(u"20260302-090000"_s);
    EXPECT_FALSE(page.isRestoring());
    EXPECT_EQ(page.message(),
              u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder verwerfen."_s);
    // Clearing the error lets the same restore go through. That it now starts proves that the
    // refusal left no lock behind.
    session.restoreError = {};
    page.restore(u"20260302-090000"_s);
    EXPECT_EQ(session.restored, (QStringList{u"20260301-101500"_s, u"20260302-090000"_s}));
}

TEST_F(DataImportPageModelTest, TheNoticeOfAFailedRestoreReachesThePageBuiltAfterIt)
{
    // Set before the page exists, because a restore may replace the page that started it. The next
    // page must fetch the notice itself.
    session.notice = u"Die ausgewählte Sicherung ist unvollständig. Es wurde nichts verändert."_s;
    session.root = backupRoot({});
    DataImportPageModel &page = shownModel(StoreEnvironment::ImportReview);
    EXPECT_EQ(page.message(), u"Die ausgewählte Sicherung ist unvollständig. Es wurde nichts verändert."_s);
    // The page took the notice out of the session, so the page built after it shows no message.
    EXPECT_EQ(session.notice, std::nullopt);
    EXPECT_EQ(shownModel(StoreEnvironment::ImportReview).message(), std::nullopt);
}

TEST_F(DataImportPageModelTest, ThePageBuiltAfterARestoreNamesTheBackupByFolderAndDate)
{
    session.root = backupRoot({u"20260301-101500"_s, u"Notizen"_s});
    // value(0) gives a default backup when the list is empty, and the check of the ID then ends
    // the test.
    StoreBackup::Backup dated = StoreBackup::list(*session.root).value(0);
    ASSERT_EQ(dated.id, u"20260301-101500"_s);
    StoreBackup::Backup undated = dated;
    // A copy with another name and no date, to reach the text that leaves the date out.
    undated.id = u"Notizen"_s;
    undated.createdAt.reset();
    const struct
    {
        StoreBackup::Backup backup;
        QString notice;
    } cases[] = {
        {dated, u"Wiederhergestellt aus der Sicherung „20260301-101500“ vom 01.03.2026, 10:15."_s},
        {undated, u"Wiederhergestellt aus der Sicherung „Notizen“."_s},
    };
    for (const auto &row : cases) {
        session.restoredBackup = row.backup;
        EXPECT_EQ(shownModel(StoreEnvironment::ImportReview).restoredNotice(), row.notice);
        EXPECT_EQ(session.restoredBackup, std::nullopt);
        // The restored backup has its own notice and does not use the general message, where
        // refusals and failures appear. `model` is the page that the line above built.
        EXPECT_EQ(model->message(), std::nullopt);
    }
    // Once: the page made anew later says nothing of it.
    EXPECT_EQ(shownModel(StoreEnvironment::ImportReview).restoredNotice(), std::nullopt);
}

TEST_F(DataImportPageModelTest, AnUnreadableOverviewStopsTheReadBeforeThePlan)
{
    // The first number is the count of waiting entries, as the text "2 warten auf Entscheidung"
    // shows further down. It starts at 0 so that a later read is visible.
    store.counts = {0, 1, 0, 0};
    DataImportPageModel &page = shownModel(StoreEnvironment::Production);
    const SettingsSummary before = page.legacySummary();

    store.overviewError = std::make_exception_ptr(dataImportReadFailure);
    // Changed together with the error. If the plan were read in spite of the failed overview, the
    // summary would differ from `before`.
    store.counts = {2, 0, 0, 0};
    store.commit();
    QCoreApplication::processEvents();

    EXPECT_EQ(page.message(), UserFacingMessage::text(std::make_exception_ptr(dataImportReadFailure)));
    EXPECT_EQ(page.legacySummary(), before);
    // The one read came from the first showing, so the failed round ended before the plan. The
    // overview from that first round still counts as loaded.
    EXPECT_EQ(store.planReads, 1);
    EXPECT_TRUE(page.overviewLoaded());

    // The warning stays after a good read.
    store.overviewError = nullptr;
    store.commit();
    QCoreApplication::processEvents();
    // The counts set during the fault arrive only now, with the first round that gets through.
    EXPECT_EQ(page.legacySummary().text, u"2 warten auf Entscheidung"_s);
    EXPECT_TRUE(page.message().has_value());
}

TEST_F(DataImportPageModelTest, CommitsOfOneTurnAreReadOnceAndAHiddenPageReadsWhenShown)
{
    DataImportPageModel &page = shownModel(StoreEnvironment::SyncTest);
    ASSERT_EQ(store.overviewReads, 1);
    store.commit();
    store.commit();
    store.commit();
    // The three commits only ask for a read; it runs here, once for all of them, which takes the
    // counter from 1 to 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(store.overviewReads, 2);

    page.setShown(false);
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.overviewReads, 2);
    // Showing the page reads directly, so no turn of the event loop is needed before the counter
    // is 3.
    page.setShown(true);
    EXPECT_EQ(store.overviewReads, 3);
}

} // namespace
