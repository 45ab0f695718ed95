/*
 * Drives the import workflow from a chosen export file to the applied plan, with a real session
 * over a sandboxed store. A harness loads a file, waits on the workflow's signals until it has a
 * plan or a failure, then answers disputes or applies. Most scenarios put a fake store behind the
 * workflow, whose shared state counts reads, records plans and throws errors set beforehand; a few
 * use the session's own repository to see what is really written. Backups are copied for real
 * unless an error is set in their place. An apply closes the store, backs it up and reopens it, so
 * the session's generation tells a refusal before closing (0) from one after it (1).
 */
#include "features/import/ImportStore.h"
#include "features/import/ImportWorkflow.h"
#include "features/import/RepositoryImportStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/ImportPlan.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "import/archive/CSVTable.h"
#include "import/source/NotionExportReader.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "domain/legacy/ImportReviewList.h"

#include "features/StoreSandbox.h"
#include "import/NotionExportFixture.h"
#include "import/planner/GeneratedExport.h"
#include "persistence/store/RowScan.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "base/thread/OffThread.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// Found by GoogleTest beside the phase: a failure shows the phase, not its bytes.
static void PrintTo(const ImportPhase &phase, std::ostream *out)
{
    *out << "phase " << int(phase.kind()) << " " << phase.message().toStdString() << " "
         << phase.backupID().toStdString() << " " << phase.warning().value_or(QString()).toStdString();
}

namespace {

using Fixture = NotionExportFixture;

// The session's clock stands still at this moment. Backup folders are named after it, so their
// names can be computed in advance, and two applies collide on the same name.
const QDateTime importWorkflowNow = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
const QString readFailure = u"Die Exportdatei konnte nicht gelesen werden: "_s;
const QString tooLarge = readFailure + u"Das Archiv ist zu groß oder ungewöhnlich stark komprimiert"_s;
// 512 * 1024 * 1024 bytes, so 512 MiB; a file one byte longer must be refused.
constexpr qint64 largestExport = 536'870'912;

// Gives the text the workflow itself shows for an error, so a scenario checks which error arrived
// without repeating its wording. The wording is pinned by the table in EveryRefusalHasAGermanText.
// The exception is stored under the static type Error, so pass the concrete type: a reference to a
// base would lose the derived part.
template <typename Error>
QString textOf(const Error &error)
{
    return ImportWorkflow::message(std::make_exception_ptr(error));
}

/** What the store behind the fake holds and how it answers. */
struct ImportStoreFakeState
{
    // Written by setDecision and also edited directly by tests. Each finished plan is expected to
    // carry exactly these decisions.
    ImportDecisions decisions;
    // Counts attempts to read the baseline, failed ones included. Planning reads it once, so this
    // also tells how many plans were begun.
    int baselineReads = 0;
    // This and the next two errors are null by default, which lets the call succeed. A set error
    // is thrown on each call until a test clears it.
    std::exception_ptr readError;
    std::exception_ptr decisionError;
    std::exception_ptr applyError;
    /** Runs after a plan was written. */
    std::function<void()> afterApply;
    // Handed back by apply whatever plan it was given; tests compare the phase with it and not
    // with the contents of the plan.
    ImportApplyResult result{QUuid::fromString(u"{6b1c4d8e-0f3a-4e59-9a9e-1d2c3b4a5f60}"_s),
                             2, 1, 3, 5, 1, 4, 6, 21};
    // Plans that got past applyError, in order. An empty list proves that no plan was written.
    QList<ImportPlan> applied;
};

// Keeps nothing itself: the workflow's factory makes a new fake each time it is asked, so what
// must outlast closing and reopening the store lives in the shared state.
class ImportStoreFake : public ImportStore
{
public:
    explicit ImportStoreFake(ImportStoreFakeState &state) : m_state(state) {}

    ImportBaseline baseline() override
    {
        // Counted before the error is thrown, so a plan that fails on its baseline still shows up
        // in the count.
        ++m_state.baselineReads;
        if (m_state.readError)
            std::rethrow_exception(m_state.readError);
        // The baseline stays empty even after an apply. A plan made afterwards is therefore made
        // as if nothing had been written, unlike with the real repository.
        return {};
    }
    ImportDecisions decisions() override { return m_state.decisions; }
    void setDecision(const QString &key, const std::optional<QString> &choice) override
    {
        // Thrown before the choices are touched, so a refused decision leaves the stored answers
        // as they were.
        if (m_state.decisionError)
            std::rethrow_exception(m_state.decisionError);
        // No choice means the answer is taken back and its key removed, not stored as an empty
        // text.
        if (choice)
            m_state.decisions.choices.insert(key, *choice);
        else
            m_state.decisions.choices.remove(key);
    }
    ImportApplyResult apply(const ImportPlan &plan) override
    {
        // Thrown before the plan is recorded; expectKeptForAnotherTry relies on applied staying
        // empty after a refusal.
        if (m_state.applyError)
            std::rethrow_exception(m_state.applyError);
        m_state.applied.append(plan);
        // Runs when the plan already counts as written but before the workflow hears of it, so a
        // test can change what the planning after the apply will meet.
        if (m_state.afterApply)
            m_state.afterApply();
        return m_state.result;
    }

private:
    // Not owned: the state must outlive every fake made over it, which the harness ensures by
    // holding it as a member declared before the workflow.
    ImportStoreFakeState &m_state;
};

// The import-review store of a development build, a fake import store over it and real backups.
class ImportWorkflowHarness
{
public:
    /** `repository`: the store's own repository instead of the fake. */
    explicit ImportWorkflowHarness(bool repository = false)
    {
        // The backup folder is passed as a function and not as a value, so a test may still change
        // backupRoot after construction and the next apply uses the new folder.
        session = std::make_unique<AppSession>(
            AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), flavor,
                                 importWorkflowNow),
            StoreSelection::ImportReview, forms, sandbox.defaults(),
            AppSession::Options{flavor, {}, [this] { return backupRoot; },
                                [] { return importWorkflowNow; }});
        workflow = std::make_unique<ImportWorkflow>(*session, ImportWorkflow::Options{
            [this, repository](const AppSession &from) -> std::unique_ptr<ImportStore> {
                if (repository)
                    return RepositoryImportStore::of(from);
                // The fake needs no open store to answer, so a session that is not ready has to be
                // refused here. Without this check planning or applying through the fake would
                // work on a closed store.
                if (from.state().kind() != AppLaunchState::Kind::Ready)
                    throw CRMError::storeClosed();
                return std::make_unique<ImportStoreFake>(store);
            },
            [this](const QString &storePath, const QString &root,
                   const StoreBackup::EntityCounts &counts, const QDateTime &now,
                   const StoreBackup::Progress &progress) {
                // A set error takes the place of the whole backup: neither the hook nor the copy
                // runs. Otherwise the hook sees the store file just before the real copy is made.
                if (backupError)
                    std::rethrow_exception(backupError);
                if (beforeBackup)
                    beforeBackup(storePath);
                return StoreBackup::backupClosedStore(storePath, root, counts, now, progress);
            }});
    }

    QString write(const QString &name, const QByteArray &data) const
    {
        // Opening for writing only truncates, so writing under a name used before replaces that
        // file. The data is flushed when the file object is destroyed on return, before the caller
        // uses the path.
        QFile file(sandbox.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }

    /** A sparse file one byte above the largest export: never read, only its size counts. */
    QString oversized(const QString &name) const
    {
        QFile file(sandbox.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file by resize sets its length to 536,870,913 bytes without writing any
        // content.
        EXPECT_TRUE(file.resize(largestExport + 1));
        return file.fileName();
    }

    /** Loads and waits until the workflow has read and planned, or failed. */
    void load(const QString &path)
    {
        // Connected before the load starts, so that no phase change can slip by before the wait
        // begins.
        QSignalSpy phases(workflow.get(), &ImportWorkflow::phaseChanged);
        workflow->load(path);
        // Checked without running the event loop: the workflow must be in the reading phase by the
        // time load returns.
        EXPECT_EQ(workflow->phase(), ImportPhase::reading());
        // Nothing of a file read before is kept while this one is read.
        EXPECT_EQ(workflow->plan(), nullptr);
        EXPECT_EQ(workflow->loaded(), nullptr);
        // The phase is tested before waiting, so a load that has already ended does not wait for a
        // signal that will not come. One signal need not be the last, hence the loop; 30 seconds
        // without any signal end it.
        while (workflow->phase().isBusy() && phases.wait(30'000)) {
        }
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_FALSE(workflow->phase().isBusy()) << "the load did not end";
    }

    /** Stores the answer and waits for the plan made after it. */
    void decide(const ImportDispute &dispute, const QString &optionID)
    {
        // Watches planningChanged and not the phase, because a new plan after an answer is made
        // while the old one stays shown. As in load, the spy must exist before the call and the
        // state is tested before each wait.
        QSignalSpy planning(workflow.get(), &ImportWorkflow::planningChanged);
        workflow->decide(dispute, optionID);
        while (workflow->isPlanning() && planning.wait(30'000)) {
        }
        ASSERT_FALSE(workflow->isPlanning()) << "the plan was not made";
    }

    /** Applies and waits until the apply has ended, one way or the other. */
    void apply()
    {
        workflow->apply();
        // Runs the event loop until the phase is no longer busy. If there is no plan to apply, the
        // phase is not busy to begin with and the wait ends at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workflow->phase().isBusy(); }, 60'000))
            << "the apply did not end";
    }

    /** The file read and planned: ready to apply. */
    QString loaded()
    {
        // Tests that change the file later write to the same name, export.zip, to replace the very
        // file this plan came from.
        const QString path = write(u"export.zip"_s, Fixture::archive());
        load(path);
        EXPECT_EQ(workflow->phase(), ImportPhase::ready());
        return path;
    }

    /** Lets every pool job end and delivers what they handed back. */
    static void finishBackgroundWork()
    {
        // The order matters: the jobs hand their results to the main thread as events, so these
        // can only be delivered once the jobs are done. Deferred deletions are sent explicitly
        // because processEvents does not carry them out here. A job started by one of the
        // delivered events is not waited for.
        OffThread::pool().waitForDone(30'000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<StoreBackup::Backup> backups() const { return StoreBackup::list(backupRoot); }
    QString storePath() const { return AppBootstrap::storePath(StoreSelection::ImportReview, flavor); }
    // Looked up anew on each call, since an apply closes the store and opens another. A reference
    // kept from before an apply must not be used after it, and the session has to be ready when
    // this is called.
    PersistenceController &persistence() const
    {
        return session->state().dependencies()->persistence();
    }

    /** What an apply refused before the store was closed leaves: everything as it was. */
    void expectUntouchedAfter(const QString &path, const ImportPlan &plan)
    {
        // Generation 0 means the store was never closed and reopened. Together with the missing
        // backup folder checked last, this shows that the refusal came before any step with an
        // effect.
        EXPECT_EQ(session->generation(), 0);
        ASSERT_EQ(session->state().kind(), AppLaunchState::Kind::Ready);
        EXPECT_FALSE(persistence().isClosed());
        expectKeptForAnotherTry(path, plan);
        EXPECT_FALSE(QFileInfo::exists(backupRoot));
    }

    /** A failed apply keeps the plan, the export and the file for another try. */
    void expectKeptForAnotherTry(const QString &path, const ImportPlan &plan)
    {
        // ASSERT and not EXPECT, because the next line dereferences the plan.
        ASSERT_NE(workflow->plan(), nullptr);
        EXPECT_EQ(*workflow->plan(), plan);
        EXPECT_NE(workflow->loaded(), nullptr);
        EXPECT_EQ(workflow->sourcePath(), path);
        // Says something only with the fake. With the repository in its place this list is never
        // filled, and tests have to look into the store itself.
        EXPECT_TRUE(store.applied.isEmpty());
        EXPECT_EQ(workflow->progress(), std::nullopt);
    }

    static constexpr AppFlavor flavor = AppFlavor::Development;
    // One at a time: a sandbox points the data folders of the whole process at itself.
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    // Initialised from the sandbox, so it has to stay declared after it. The folder itself is not
    // created here; tests take its absence as proof that no backup was begun.
    QString backupRoot = sandbox.path(u"Sicherungen"_s);
    ImportStoreFakeState store;
    // Set to make the backup fail without touching the disk; null runs the real one.
    std::exception_ptr backupError;
    // Called with the path of the closed store file, right before it is copied.
    std::function<void(const QString &storePath)> beforeBackup;
    // Members are destroyed in reverse order: first the workflow, which refers to the session,
    // then the session, which refers to the forms and the sandbox's defaults. Moving these two
    // further up would leave them with dangling references.
    std::unique_ptr<AppSession> session;
    std::unique_ptr<ImportWorkflow> workflow;
};

// Gives each TEST_F a fresh harness over the fake store. Tests that need several harnesses, or the
// real repository, use plain TEST and build their own.
class ImportWorkflowTest : public testing::Test, public ImportWorkflowHarness
{
};

TEST_F(ImportWorkflowTest, ReadsAndPlansTheChosenFileOffTheMainThread)
{
    const QByteArray data = Fixture::archive();
    const QString path = write(u"export.zip"_s, data);
    QList<std::optional<double>> progress;
    // Records the value at each signal, because the progress is cleared again when the load ends
    // and the final 1.0 could not be seen afterwards.
    QObject::connect(workflow.get(), &ImportWorkflow::progressChanged, workflow.get(),
                     [&] { progress.append(workflow->progress()); });

    load(path);

    EXPECT_EQ(workflow->phase(), ImportPhase::ready());
    ASSERT_NE(workflow->loaded(), nullptr);
    EXPECT_EQ(workflow->loaded()->info.fileName, u"export.zip"_s);
    EXPECT_EQ(workflow->loaded()->info.byteCount, data.size());
    ASSERT_NE(workflow->plan(), nullptr);
    EXPECT_EQ(workflow->plan()->source, workflow->loaded()->info);
    EXPECT_EQ(workflow->sourcePath(), path);
    // One load makes one plan, so the baseline is read once.
    EXPECT_EQ(store.baselineReads, 1);
    EXPECT_TRUE(progress.contains(std::optional<double>(1.0)));
    EXPECT_EQ(workflow->progress(), std::nullopt);
}

TEST_F(ImportWorkflowTest, AFileThatCannotBeReadEndsInItsText)
{
    struct Case
    {
        const char *name;
        // A function, so that each file is built only when its row is reached.
        std::function<QString()> file;
        QString text;
    };
    const QStringList headers = Fixture::allHeaders();
    // Both the overview's headers and its cells are built from this shortened list, so the table
    // itself is consistent and only the two columns are absent.
    QStringList withoutTelAndZeit = headers;
    withoutTelAndZeit.removeAll(u"Tel"_s);
    withoutTelAndZeit.removeAll(u"Zeit"_s);
    const auto zipOf = [this](const QString &name, const QList<std::pair<QString, QByteArray>> &files) {
        ZipBuilder zip;
        for (const auto &[path, data] : files)
            zip.file(path, data);
        return write(name, zip.build());
    };
    // Two nested archives of 10001 files each: each passes, together they are too many.
    const auto manyFiles = [] {
        ZipBuilder nested;
        // Counts from 0 to 10,000 inclusive, which makes 10,001 empty entries. Put into the outer
        // archive twice, that gives 20,002.
        for (int i = 0; i <= 10'000; ++i)
            nested.file(u"f"_s + QString::number(i) + u".txt"_s, {}, ZipBuilder::stored);
        return nested.build();
    };
    const QList<Case> cases{
        {"not a ZIP archive", [&] { return write(u"a.zip"_s, "<html></html>"); },
         readFailure + u"Keine ZIP-Datei"_s},
        {"no such file", [&] { return sandbox.path(u"fehlt.zip"_s); },
         readFailure + u"Datei nicht lesbar"_s},
        {"a folder", [&] { return sandbox.path(QString()); }, readFailure + u"Datei nicht lesbar"_s},
        {"above 512 MiB", [&] { return oversized(u"gross.zip"_s); }, tooLarge},
        {"no table",
         [&] {
             return zipOf(u"b.zip"_s, {{u"a.html"_s, Fixture::recordPage(u"a"_s, headers, Fixture::cells(u"-a"_s)).toUtf8()}});
         },
         readFailure + u"Keine Tabellenübersicht im Export gefunden"_s},
        {"columns missing",
         [&] {
             return zipOf(u"c.zip"_s, {{u"1.html"_s, Fixture::overviewPage(withoutTelAndZeit,
                                                                           {{u"a"_s, Fixture::cells(u"-a"_s, withoutTelAndZeit)}})
                                                         .toUtf8()}});
         },
         readFailure + u"Es fehlen Spalten: Tel, Zeit"_s},
        {"no records",
         [&] {
             // A list of as many empty strings as there are headers: the row is there, but with
             // all its cells empty it does not count as a record.
             return zipOf(u"d.zip"_s, {{u"1.html"_s, Fixture::overviewPage(headers, {{u"a"_s, QStringList(headers.size())}}).toUtf8()}});
         },
         readFailure + u"Der Export enthält keine Datensätze"_s},
        {"nested archives with too many files",
         [&] {
             const QByteArray nested = manyFiles();
             return zipOf(u"e.zip"_s, {{u"Teil-1.zip"_s, nested}, {u"Teil-2.zip"_s, nested}});
         },
         tooLarge},
    };
    // A good file is loaded first, so the first failure has a plan and a loaded export to clear
    // and not just an already empty state.
    const QString good = loaded();
    for (const Case &row : cases) {
        load(row.file());
        EXPECT_EQ(workflow->phase(), ImportPhase::failed(row.text)) << row.name;
        EXPECT_EQ(workflow->loaded(), nullptr) << row.name;
        EXPECT_EQ(workflow->plan(), nullptr) << row.name;
        // Still the last file read; without a plan there is nothing to apply from it.
        EXPECT_EQ(workflow->sourcePath(), good) << row.name;
    }
    // Without a plan the apply does nothing, so the failure of the last row stays on show and is
    // not replaced by another phase.
    apply();
    EXPECT_EQ(workflow->phase(), ImportPhase::failed(cases.last().text));
    EXPECT_TRUE(store.applied.isEmpty());
}

TEST_F(ImportWorkflowTest, EveryRefusalHasAGermanText)
{
    using Zip = ZipArchive::Failure::Kind;
    using Loader = ImportSourceLoader::Failure::Kind;
    const QString unsafe = readFailure + u"Das Archiv enthält unsichere Pfade und wurde nicht geöffnet"_s;
    const QString unsupported = readFailure + u"Dieses ZIP-Format wird nicht unterstützt"_s;
    const QString damaged = readFailure + u"Das Archiv ist beschädigt oder unvollständig"_s;
    // Errors are built directly and passed to the message function, without a file or a session.
    // Several kinds share one text on purpose of the table: paths, limits, formats and damage each
    // have one. Entry names and the compression number are not part of the expected text, while
    // the number of tables is.
    const QList<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(ZipArchive::Failure(Zip::EncryptedEntry)), readFailure + u"Das Archiv ist verschlüsselt"_s},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::UnsupportedCompression, {}, 12)), unsupported},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::UnsupportedZip64)), unsupported},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::MultiDiskArchive)), unsupported},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::UnsafePath, u"../x"_s)), unsafe},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::SymbolicLink, u"x"_s)), unsafe},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::DuplicatePath, u"x"_s)), unsafe},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::EntryTooLarge, u"x"_s)), tooLarge},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::SuspiciousCompressionRatio, u"x"_s)), tooLarge},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::TooManyEntries)), tooLarge},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::ArchiveTooLarge)), tooLarge},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::TotalSizeTooLarge)), tooLarge},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::CorruptEntry, u"x"_s)), damaged},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::ChecksumMismatch, u"x"_s)), damaged},
        {std::make_exception_ptr(ZipArchive::Failure(Zip::Truncated)), damaged},
        {std::make_exception_ptr(NotionExportReader::Failure::multipleCollectionTables(2)),
         readFailure + u"Der Export enthält 2 Tabellen; erwartet wird genau eine"_s},
        {std::make_exception_ptr(CSVTable::Failure(CSVTable::Failure::Kind::UnterminatedQuote)),
         readFailure + u"Die CSV-Datei ist beschädigt"_s},
        {std::make_exception_ptr(ImportSourceLoader::Failure(Loader::FileUnreadable)),
         readFailure + u"Datei nicht lesbar"_s},
        {std::make_exception_ptr(ImportSourceLoader::Failure(Loader::NestedArchiveTooLarge)), tooLarge},
        {std::make_exception_ptr(ImportSourceLoader::Failure(Loader::NestedArchiveTooManyEntries)), tooLarge},
        {std::make_exception_ptr(CRMError::importSourceUnreadable(u"Datei nicht lesbar"_s)),
         readFailure + u"Datei nicht lesbar"_s},
        {std::make_exception_ptr(CRMError::plain(CRMError::Kind::ImportSourceChanged)),
         u"Die Exportdatei hat sich seit der Vorschau verändert. Bitte die Datei neu auswählen. Es "
         u"wurde nichts gespeichert."_s},
        {std::make_exception_ptr(CRMError::storeClosed()), u"Die lokale Datenbank ist geschlossen."_s},
        {std::make_exception_ptr(StoreError(StoreError::Kind::Closed, {})),
         u"Die lokale Datenbank ist geschlossen."_s},
        {std::make_exception_ptr(AppSession::SwitchError(AppSession::SwitchError::Kind::FormsOpen)),
         u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s},
        {std::make_exception_ptr(StoreBackup::Failure::diskFull()),
         *StoreBackup::Failure::diskFull().germanDescription()},
    };
    for (const auto &[error, text] : cases)
        EXPECT_EQ(ImportWorkflow::message(error), text) << qPrintable(text);
}

TEST_F(ImportWorkflowTest, APlanThatCannotBeMadeFailsTheLoadButKeepsTheNewFile)
{
    // Set before the load, so the file itself is read without trouble and only the planning fails.
    store.readError = std::make_exception_ptr(CRMError::corruptRecord(SyncEntityType::Client));
    const QString path = write(u"export.zip"_s, Fixture::archive());
    load(path);
    EXPECT_EQ(workflow->phase(), ImportPhase::failed(textOf(CRMError::corruptRecord(SyncEntityType::Client))));
    EXPECT_EQ(workflow->loaded(), nullptr);
    EXPECT_EQ(workflow->plan(), nullptr);
    // Differs from a file that cannot be read, where the path of the last good file stays: here
    // reading succeeded, so the path already moved on.
    EXPECT_EQ(workflow->sourcePath(), path);
}

TEST_F(ImportWorkflowTest, ResetGoesBackToTheStartAndNotifiesOnlyWhatChanged)
{
    QSignalSpy phases(workflow.get(), &ImportWorkflow::phaseChanged);
    QSignalSpy plans(workflow.get(), &ImportWorkflow::planChanged);
    QSignalSpy paths(workflow.get(), &ImportWorkflow::sourcePathChanged);
    QSignalSpy loads(workflow.get(), &ImportWorkflow::loadedChanged);
    // Resets a workflow that is still in its start state, so phase, plan and path have nothing to
    // report.
    workflow->reset();
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(plans.count(), 0);
    EXPECT_EQ(paths.count(), 0);
    // Unlike the other three signals, loadedChanged is sent even when nothing was loaded before.
    // Listeners have to cope with one that brings no change.
    EXPECT_EQ(loads.count(), 1);

    loaded();
    workflow->reset();
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());
    EXPECT_EQ(workflow->loaded(), nullptr);
    EXPECT_EQ(workflow->plan(), nullptr);
    EXPECT_EQ(workflow->sourcePath(), std::nullopt);
}

TEST_F(ImportWorkflowTest, ALoadOvertakenByAResetOrANewerLoadIsDropped)
{
    // Calls the workflow directly and not the waiting helper. The event loop does not run before
    // the reset, so the result of this load can only arrive once it is out of date.
    workflow->load(write(u"alt.zip"_s, Fixture::archive(u"alt"_s)));
    workflow->reset(); // as a store switch does
    finishBackgroundWork();
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());
    EXPECT_EQ(workflow->loaded(), nullptr);
    // The dropped load must not even be planned, so the store is not asked for its baseline.
    EXPECT_EQ(store.baselineReads, 0);

    // Left running while the second load starts; the helper then waits for the second one only.
    workflow->load(write(u"erste.zip"_s, Fixture::archive(u"a"_s)));
    load(write(u"zweite.zip"_s, Fixture::archive(u"b"_s)));
    finishBackgroundWork();
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());
    EXPECT_EQ(workflow->loaded()->info.fileName, u"zweite.zip"_s);
    // The count was 0 before these two loads, so 1 means that only the newer file was planned.
    EXPECT_EQ(store.baselineReads, 1);
}

TEST_F(ImportWorkflowTest, ADecisionIsStoredAndPlannedAgainAlsoWhenItIsTheSuggestion)
{
    loaded();
    // Built by hand and not taken from the plan; the answer is stored under the dispute's id.
    const ImportDispute dispute{u"ownerMerge|a"_s, ImportDispute::Kind::OwnerMerge, {},
                                {{u"merge"_s, u"Zusammenführen"_s}, {u"separate"_s, u"Getrennt"_s}},
                                u"merge"_s, u"merge"_s};
    // Stored at once; planned off the main thread, the old plan shown meanwhile.
    const ImportPlan first = *workflow->plan();
    workflow->decide(dispute, u"separate"_s);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(store.decisions.choices, (QMap<QString, QString>{{dispute.id, u"separate"_s}}));
    EXPECT_TRUE(workflow->isPlanning());
    EXPECT_EQ(*workflow->plan(), first);
    finishBackgroundWork();
    EXPECT_FALSE(workflow->isPlanning());
    // One read for the load and one for the plan made after the answer.
    EXPECT_EQ(store.baselineReads, 2);
    EXPECT_EQ(workflow->plan()->decisions, store.decisions);

    // Answers given while a plan is made wait for it and are planned together: one plan is
    // made for the first and one for the two after it, and only the last arrives.
    QSignalSpy plans(workflow.get(), &ImportWorkflow::planChanged);
    // The first answer starts a plan at once. The next two come in while it is being made and only
    // mark it as out of date, so they share the plan that follows: 2 reads before plus 2 now makes
    // the 4 expected below.
    workflow->decide(dispute, u"merge"_s);
    workflow->decide({u"ownerMerge|b"_s, ImportDispute::Kind::OwnerMerge, {}, {}, u"merge"_s, u"merge"_s}, u"defer"_s);
    decide({u"ownerMerge|c"_s, ImportDispute::Kind::OwnerMerge, {}, {}, u"merge"_s, u"merge"_s}, u"defer"_s);
    finishBackgroundWork();
    // The plan for the first answer was overtaken before it arrived, so it is dropped without a
    // signal.
    EXPECT_EQ(plans.count(), 1);
    EXPECT_EQ(store.baselineReads, 4);
    EXPECT_EQ(workflow->plan()->decisions, store.decisions);
    // The extra answers are removed from the fake directly, behind the workflow's back, so that
    // the comparison below can expect a single entry. The next plan picks up the shortened list.
    store.decisions.choices.remove(u"ownerMerge|c"_s);

    // Picking the suggestion keeps it as the answer, whatever later plans suggest.
    store.decisions.choices.remove(u"ownerMerge|b"_s);
    decide(dispute, u"merge"_s);
    EXPECT_EQ(store.decisions.choices, (QMap<QString, QString>{{dispute.id, u"merge"_s}}));
    EXPECT_EQ(workflow->plan()->decisions, store.decisions);
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());

    const ImportPlan before = *workflow->plan();
    store.decisionError = std::make_exception_ptr(CRMError::importNotAllowed(StoreEnvironment::Development));
    // Needs no wait: storing the answer happens within the call, so its failure is visible as soon
    // as it returns. No new plan is begun and the old one stays.
    workflow->decide(dispute, u"separate"_s);
    EXPECT_EQ(workflow->phase(), ImportPhase::failed(textOf(CRMError::importNotAllowed(StoreEnvironment::Development))));
    EXPECT_EQ(*workflow->plan(), before);
}

TEST_F(ImportWorkflowTest, AppliesAfterAVerifiedBackupAndPlansAgain)
{
    const QString path = loaded();
    // Copied, because the workflow replaces its plan after the apply.
    const ImportPlan reviewed = *workflow->plan();
    // Same bytes, newer date: still the file of the preview.
    write(u"export.zip"_s, Fixture::archive());

    // Returns at once; the steps run on pool threads and the window keeps answering.
    workflow->apply();
    EXPECT_EQ(workflow->phase(), ImportPhase::applying());
    // The store is still the original one when apply returns; closing it comes in a later step.
    EXPECT_EQ(session->generation(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workflow->phase().isBusy(); }, 60'000));

    // ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(backups().size(), 1);
    const QString backupID = StoreBackup::folderName(importWorkflowNow);
    EXPECT_EQ(backups().first().id, backupID);
    EXPECT_EQ(workflow->phase(), ImportPhase::applied(store.result, backupID));
    // The plan that was reviewed goes to the store unchanged, not one made anew during the apply.
    EXPECT_EQ(store.applied, QList<ImportPlan>{reviewed});
    // Planned again against the store the plan went into.
    EXPECT_EQ(store.baselineReads, 2);
    ASSERT_NE(workflow->plan(), nullptr);
    EXPECT_EQ(workflow->sourcePath(), path);
    EXPECT_NE(workflow->loaded(), nullptr);
    // Closing for the backup and reopening afterwards count as one step.
    EXPECT_EQ(session->generation(), 1);
    EXPECT_EQ(session->state().kind(), AppLaunchState::Kind::Ready);
    EXPECT_EQ(workflow->progress(), std::nullopt);

    // A second apply in the same second gets a backup of its own.
    apply();
    ASSERT_EQ(backups().size(), 2);
    // The clock has not moved, so the folder name is already taken and gets the suffix. The newer
    // backup is listed first.
    EXPECT_EQ(backups().first().id, backupID + u"-2"_s);
    EXPECT_EQ(workflow->phase(), ImportPhase::applied(store.result, backupID + u"-2"_s));
}

TEST(ImportWorkflowApply, RefusalsBeforeTheBackupLeaveTheStoreOpenAndUntouched)
{
    struct Case
    {
        const char *name;
        // Runs between planning and applying, so each row changes the conditions after the plan
        // was reviewed.
        std::function<void(ImportWorkflowHarness &, const QString &path)> arrange;
        QString text;
    };
    // The first three rows change the export file, the last two the session: an open form, and a
    // row inserted into the context without saving. Replacing the file under its own name with
    // other content is refused, while AppliesAfterAVerifiedBackupAndPlansAgain shows that
    // rewriting the same bytes is not.
    const QList<Case> cases{
        {"file changed",
         [](ImportWorkflowHarness &test, const QString &path) {
             test.write(QFileInfo(path).fileName(), Fixture::archive(u"neu"_s));
         },
         textOf(CRMError::plain(CRMError::Kind::ImportSourceChanged))},
        {"file gone", [](ImportWorkflowHarness &, const QString &path) { QFile::remove(path); },
         readFailure + u"Datei nicht lesbar"_s},
        {"file grown above 512 MiB",
         [](ImportWorkflowHarness &test, const QString &path) { test.oversized(QFileInfo(path).fileName()); },
         tooLarge},
        {"a form open",
         [](ImportWorkflowHarness &test, const QString &) { test.forms.formOpened(u"Kunde bearbeiten"_s); },
         textOf(AppSession::SwitchError(AppSession::SwitchError::Kind::FormsOpen))},
        {"unsaved changes",
         [](ImportWorkflowHarness &test, const QString &) { test.persistence().context().insert(u"Client"_s); },
         textOf(AppSession::SwitchError(AppSession::SwitchError::Kind::UncommittedChanges))},
    };
    for (const Case &row : cases) {
        // Declared inside the loop, so its sandbox is gone before the next row makes one; two at a
        // time would compete for the data folders of the process.
        ImportWorkflowHarness fresh;
        const QString path = fresh.loaded();
        const ImportPlan reviewed = *fresh.workflow->plan();
        row.arrange(fresh, path);
        fresh.apply();
        EXPECT_EQ(fresh.workflow->phase(), ImportPhase::failed(row.text)) << row.name;
        fresh.expectUntouchedAfter(path, reviewed);
    }
}

TEST(ImportWorkflowApply, AFailedBackupReopensTheStoreAndAppliesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(ImportWorkflowHarness &)> arrange;
        QString text;
    };
    const QList<Case> cases{
        {"copy does not verify",
         [](ImportWorkflowHarness &test) {
             // A row the counts taken before closing do not know of.
             test.beforeBackup = [](const QString &storePath) {
                 // Lives only within the hook, so this second context is closed again before the
                 // copy begins. The saved client makes the copy hold one more row than was
                 // counted, which the verification must notice.
                 StoreContext store(StoreModel::schema(), storePath);
                 addClient(store, u"Nachzügler"_s);
                 store.save();
             };
         },
         textOf(StoreBackup::Failure::verificationFailed(u"Anzahl der Datensätze weicht ab"_s))},
        {"store file missing",
         [](ImportWorkflowHarness &test) { test.backupError = std::make_exception_ptr(StoreBackup::Failure::storeMissing()); },
         textOf(StoreBackup::Failure::storeMissing())},
        {"backup folder inside the store folder",
         [](ImportWorkflowHarness &test) {
             // Works although the harness is already built, because the session asks for the
             // folder through a function.
             test.backupRoot = QFileInfo(test.storePath()).absolutePath() + u"/Sicherungen"_s;
         },
         textOf(StoreBackup::Failure::backupInsideStoreFolder())},
        {"disk full",
         [](ImportWorkflowHarness &test) {
             // Takes the detour through writeFailure, so the row also covers the translation of
             // SQLite's full-disk code into the disk-full failure.
             test.backupError = std::make_exception_ptr(
                 *StoreBackup::writeFailure(StoreError::sqlite(SQLITE_FULL, u"copy failed"_s)));
         },
         textOf(StoreBackup::Failure::diskFull())},
    };
    for (const Case &row : cases) {
        ImportWorkflowHarness fresh;
        const QString path = fresh.loaded();
        const ImportPlan reviewed = *fresh.workflow->plan();
        row.arrange(fresh);
        fresh.apply();
        EXPECT_EQ(fresh.workflow->phase(), ImportPhase::failed(row.text)) << row.name;
        // Unlike the refusals before the backup, the store was closed here and had to be opened
        // again, hence generation 1.
        EXPECT_EQ(fresh.session->generation(), 1) << row.name;
        EXPECT_EQ(fresh.session->state().kind(), AppLaunchState::Kind::Ready) << row.name;
        // No copy of this apply is listed.
        EXPECT_TRUE(fresh.backups().isEmpty()) << row.name;
        fresh.expectKeptForAnotherTry(path, reviewed);
    }
}

TEST(ImportWorkflowApply, ARefusedApplyKeepsTheBackupAndThePlanForAnotherTry)
{
    // Refusals the store itself gives when the plan is to be written, which is after the backup
    // was made.
    const QList<CRMError> cases{
        CRMError::importNotAllowed(StoreEnvironment::Development),
        CRMError::plain(CRMError::Kind::ImportPlanOutdated),
        CRMError::plain(CRMError::Kind::ImportNothingToApply),
    };
    for (const CRMError &refusal : cases) {
        ImportWorkflowHarness fresh;
        const QString path = fresh.loaded();
        const ImportPlan reviewed = *fresh.workflow->plan();
        fresh.store.applyError = std::make_exception_ptr(refusal);
        fresh.apply();
        EXPECT_EQ(fresh.workflow->phase(), ImportPhase::failed(textOf(refusal))) << refusal.code();
        // The backup was complete before the write was refused, so it stays even though nothing
        // was changed.
        EXPECT_EQ(fresh.backups().size(), 1) << refusal.code();
        EXPECT_EQ(fresh.session->generation(), 1) << refusal.code();
        fresh.expectKeptForAnotherTry(path, reviewed);
    }
}

TEST_F(ImportWorkflowTest, NoOpenStoreRefusesTheApply)
{
    const QString path = loaded();
    const ImportPlan reviewed = *workflow->plan();
    // Closed after planning, so the workflow still holds a plan and the refusal cannot come from a
    // missing one.
    session->closeCurrentStore();
    apply();
    EXPECT_EQ(workflow->phase(), ImportPhase::failed(textOf(CRMError::storeClosed())));
    EXPECT_FALSE(QFileInfo::exists(backupRoot));
    expectKeptForAnotherTry(path, reviewed);
}

TEST_F(ImportWorkflowTest, APlanThatCannotBeMadeAgainAfterTheApplyStillReadsAsApplied)
{
    loaded();
    const CRMError unreadable = CRMError::corruptRecord(SyncEntityType::Pet);
    // Set from the hook and not up front: the load has to read the baseline successfully, and only
    // the planning after the apply may fail.
    store.afterApply = [&] { store.readError = std::make_exception_ptr(unreadable); };
    apply();

    // The phase stays applied because the data is written; the failed planning appears only as its
    // warning, beside the result and the backup.
    EXPECT_EQ(workflow->phase(),
              ImportPhase::applied(store.result, StoreBackup::folderName(importWorkflowNow),
                                   u"Die Vorschau konnte danach nicht neu erstellt werden: "_s + textOf(unreadable)));
    EXPECT_EQ(store.applied.size(), 1);
    // The plan went in; it is not offered a second time.
    EXPECT_EQ(workflow->plan(), nullptr);
    EXPECT_NE(workflow->loaded(), nullptr);
    // With no plan left, a second apply ends without reaching the store, so the same data cannot
    // be written twice.
    apply();
    EXPECT_EQ(store.applied.size(), 1);
}

TEST_F(ImportWorkflowTest, WithoutAPlanApplyChangesNothing)
{
    QSignalSpy phases(workflow.get(), &ImportWorkflow::phaseChanged);
    apply();
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());
    // No signal at all, so the phase did not pass through applying and back either.
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(session->generation(), 0);
}

TEST(ImportWorkflowApply, AStoreChangedSincePlanningRefusesTheWriteIntoTheClosedStoreAndKeepsTheBackup)
{
    ImportWorkflowHarness test(true);
    const QString path = test.loaded();
    const ImportPlan reviewed = *test.workflow->plan();
    ClientDraft added;
    added.displayName = u"Nach der Vorschau angelegt"_s;
    // Changes the store after the baseline of the plan was read, so the plan no longer fits it.
    test.session->state().dependencies()->repository().createClient(added);

    test.apply();

    EXPECT_EQ(test.workflow->phase(),
              ImportPhase::failed(textOf(CRMError::plain(CRMError::Kind::ImportPlanOutdated))));
    // One backup shows that the outdated plan is noticed only at the write, after the store was
    // closed and copied.
    EXPECT_EQ(test.backups().size(), 1);
    // Reopened as it was: the client added meanwhile, nothing of the plan.
    ASSERT_EQ(test.session->state().kind(), AppLaunchState::Kind::Ready);
    // No import batch was recorded. This has to be read from the store, as the fake's list of
    // applied plans is not in use here.
    EXPECT_EQ(test.session->state().dependencies()->repository().importReviewList().batches.size(), 0);
    test.expectKeptForAnotherTry(path, reviewed);
}

TEST(ImportWorkflowApply, WritesTheExportIntoTheImportReviewStoreOnce)
{
    ImportWorkflowHarness test(true);
    test.loaded();
    // Without changes at the start, the last check of this test would hold even if nothing had
    // been written.
    ASSERT_TRUE(test.workflow->plan()->hasChanges());

    test.apply();

    ASSERT_EQ(test.workflow->phase().kind(), ImportPhase::Kind::Applied) << test.workflow->phase().message().toStdString();
    EXPECT_EQ(test.workflow->phase().warning(), std::nullopt);
    // The fixture archive holds a single record.
    EXPECT_EQ(test.workflow->phase().result().sourceRecordsWritten, 1);
    EXPECT_EQ(test.backups().size(), 1);
    // Planned again against the store it went into: nothing is left to apply.
    ASSERT_NE(test.workflow->plan(), nullptr);
    EXPECT_FALSE(test.workflow->plan()->hasChanges());
}

} // namespace

namespace {

/** Pet id to its stored species text. */
QHash<QUuid, QString> storedSpecies(PersistenceController &persistence)
{
    // Collects a copy that does not depend on the store, so it can be kept across an apply that
    // closes it. A pet without a stored species gets an empty text; the id is taken as present.
    QHash<QUuid, QString> species;
    RowScan pets = persistence.context().scan(u"Pet"_s, {u"id"_s, u"species"_s});
    while (pets.next())
        species.insert(*pets.uuid(0), pets.text(1).value_or(QString()));
    return species;
}

TEST(ImportWorkflowApply, AfterEachApplyTheSpeciesCountsAreTheStoresAndNothingWrittenIsOfferedAgain)
{
    // The smallest generated export with pets whose breed names a cat in the dog table.
    GeneratedExport::Options options;
    options.records = 300;
    options.owners = 90;
    ZipBuilder zip;
    NotionExportFixture::addTable(zip, u"Hunde"_s, GeneratedExport::make(options).records);
    // Built once, so both passes import exactly the same file.
    const QByteArray bytes = zip.build();

    // The two orders take different paths: answered first, the species goes in with the pets as
    // they are created; answered later, it has to correct pets already stored.
    for (const bool answeredFirst : {true, false}) {
        SCOPED_TRACE(answeredFirst ? "species answered before the first apply" : "species answered after it");
        ImportWorkflowHarness test(true);
        test.load(test.write(u"hunde.zip"_s, bytes));
        ASSERT_EQ(test.workflow->phase(), ImportPhase::ready());
        bool dogAnswered = false;
        const auto answerDog = [&] {
            // Copied first: the answer plans anew, and the plan it was read from may go.
            std::optional<ImportDispute> species;
            for (const ImportDispute &dispute : test.workflow->plan()->disputes)
                if (dispute.kind == ImportDispute::Kind::SourceSpecies)
                    species = dispute;
            // Leaves only this lambda when it fails; dogAnswered then stays false.
            ASSERT_TRUE(species.has_value());
            // Waits for the new plan, so the following apply works with the answer.
            test.decide(*species, u"dog"_s);
            dogAnswered = true;
        };
        // What the apply reports is what changed, and the plan made afterwards offers none of it again.
        const auto applyAndCheck = [&] {
            const QHash<QUuid, QString> before = storedSpecies(test.persistence());
            test.apply();
            ASSERT_EQ(test.workflow->phase().kind(), ImportPhase::Kind::Applied)
                << test.workflow->phase().message().toStdString();
            const QHash<QUuid, QString> after = storedSpecies(test.persistence());
            // Compares only pets that existed before; new ones are counted by the difference in
            // size. With 2 pets before, one of them changed, and 5 after, the result must report 1
            // species updated and 3 pets created. A pet that vanished would count as changed too.
            int corrected = 0;
            for (auto pet = before.cbegin(); pet != before.cend(); ++pet)
                corrected += after.value(pet.key()) != *pet;
            EXPECT_EQ(test.workflow->phase().result().speciesUpdated, corrected);
            EXPECT_EQ(test.workflow->phase().result().petsCreated, after.size() - before.size());
            // Refers to the plan made after the apply, and stays valid here because nothing below
            // plans again.
            const ImportPlan &left = *test.workflow->plan();
            EXPECT_TRUE(left.speciesUpdates.isEmpty());
            EXPECT_EQ(left.summary.speciesUpdates, 0);
            EXPECT_FALSE(left.hasChanges());
            // The species the store now shows is asked no more; unanswered, it is still asked.
            const bool asked = std::ranges::any_of(left.disputes, [](const ImportDispute &dispute) {
                return dispute.kind == ImportDispute::Kind::SourceSpecies;
            });
            // Expected to match exactly: the question is gone once answered, and still there if it
            // was not, even though the pets are already stored.
            EXPECT_EQ(asked, !dogAnswered);
        };

        if (answeredFirst)
            answerDog();
        applyAndCheck();
        // With the answer already applied there is no open question left, so the rest is for the
        // other order only.
        if (answeredFirst)
            continue;
        answerDog();
        // The answer alone must bring changes, since the preceding check found none left after the
        // first apply.
        ASSERT_TRUE(test.workflow->plan()->hasChanges());
        applyAndCheck();
        // A pet with a cat's breed keeps its unknown species, as when it was planned new.
        const QList<QString> species = storedSpecies(test.persistence()).values();
        // Both must occur: the answer has reached stored pets, but was not spread over all of
        // them.
        EXPECT_GT(species.count(u"unknown"_s), 0);
        EXPECT_GT(species.count(u"dog"_s), 0);
    }
}

} // namespace
