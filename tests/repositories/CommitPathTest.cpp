/*
 * Drives CRMRepository::performCommit through success, refusal and failure, and checks what is
 * left in memory, in the store, in the log and in the revision. A shared fixture saves one client,
 * then installs a hook that counts its calls and can raise an error. Commit bodies change that
 * client and add pets together with outbox rows. The failure table feeds one parameterized test,
 * where a row may prepare the store, make the body raise or make the hook raise. The remaining
 * tests cover successful, empty, refused and nested commits and the moment at which the revision
 * is announced.
 */
#include "RepositoryStore.h"

#include "base/app/Logging.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "repositories/CommitHook.h"
#include "support/SaveFaultInjector.h"

#include "support/LogCapture.h"
#include "support/TestErrors.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Records whether pending changes were still visible when the hook ran, and raises `error` from
// inside the commit if one is set. The call is counted before the throw, so a failing hook is
// counted too.
class HookSpy : public CommitHook
{
public:
    void beforeSave(StoreContext &context) override
    {
        ++calls;
        sawChanges = context.hasChanges();
        if (error)
            std::rethrow_exception(error);
    }

    int calls = 0;
    bool sawChanges = false;
    std::exception_ptr error;
};

// One saved client; commits add pets to it with their outbox rows.
class CommitFixture
{
public:
    // The client is saved straight through the context and before the hook is installed. The tests
    // therefore start with revision 0 and no hook calls, although the store already holds a row.
    CommitFixture()
    {
        owner = addClient(store.context(), u"Anna"_s);
        store.context().save();
        store.repository.setCommitHook(hook);
    }

    /** A new pet of the owner with its outbox row, as a create operation writes them. */
    PetMO *writePet(const CommitContext &commit, const QString &name)
    {
        // The pet has to exist before its payload can be made. The outbox row is enqueued through
        // the same commit context, so the tests can expect both to be saved or both to be gone.
        PetMO *pet = addPet(owner, name);
        OutboxWriter::enqueue(pet->makePayload(), MutationOperation::Create, {u"name"_s},
                              std::nullopt, 1, commit);
        return pet;
    }

    void commitPet(const QString &name)
    {
        repository.performCommit(MutationOrigin::User,
                                 [&](const CommitContext &commit) { writePet(commit, name); });
    }

    // Narrows the capture to critical messages of the repository's category, so messages from
    // other categories cannot disturb the exact list comparisons.
    QStringList commitLog(const LogCapture &log) const
    {
        return log.texts(QtCriticalMsg, QString::fromUtf8(lcRepository().categoryName()));
    }

    // Declaration order matters here: `repository` refers into `store`, and `faults` is built on
    // the store's context. Members are destroyed in reverse, so the injector goes before the store
    // it works on.
    RepositoryStore store;
    CRMRepository &repository = store.repository;
    std::shared_ptr<HookSpy> hook = std::make_shared<HookSpy>();
    std::optional<SaveFaultInjector> faults;
    ClientMO *owner = nullptr;
};

// CommitFixture is no gtest class itself, which lets it serve both TEST_F here and TEST_P below,
// and lets the arrange functions take it by reference.
class CommitPath : public CommitFixture, public testing::Test
{
};

// Keeps an exception of any type, which the failure table needs because its rows raise unrelated
// types. A null pointer means that nothing was thrown.
std::exception_ptr caughtFrom(const std::function<void()> &run)
{
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

QString loggedFailure(const QString &domainAndCode)
{
    return u"Commit failed and was rolled back: "_s + domainAndCode;
}

// One way for a commit to fail. An empty `arrange` and null `bodyError` or `hookError` mean that
// this stage does nothing special; `expected` is what performCommit must let out, which can differ
// from what was raised.
struct FailureRow
{
    const char *situation;
    std::function<void(CommitFixture &)> arrange;
    std::exception_ptr bodyError;
    std::exception_ptr hookError;
    std::exception_ptr expected;
    /** What the log names, empty when nothing is logged. */
    QString logged;
};

// The deletion is saved at once. Left pending, it would make the commit fail for unexpected
// pending changes instead of the missing row.
void removeMetadataRow(CommitFixture &fixture)
{
    StoreContext &context = fixture.store.context();
    context.deleteObject(StoreMetadataAccess::fetch(context));
    context.save();
}

// The injector is stored in the fixture because it must outlive this function and still be in
// place when the commit saves. The fixture's own save has already happened by then.
void failNextSave(CommitFixture &fixture)
{
    fixture.faults.emplace(fixture.store.context()).failNextCommit();
}

// Renaming the table makes the metadata fetch fail with an SQL error, a different case from a
// table that is there but lacks its row.
void breakMetadataTable(CommitFixture &fixture)
{
    fixture.store.context().database().execute(u"ALTER TABLE StoreMetadata RENAME TO Gone"_s);
}

// gtest finds this overload by argument-dependent lookup and prints the situation in failure
// messages in place of the raw bytes of the row.
void PrintTo(const FailureRow &row, std::ostream *out)
{
    *out << row.situation;
}

// Uses the same error as raised and as expected, so these rows demand that it passes through
// performCommit unchanged. The template keeps the concrete type, which std::make_exception_ptr
// takes from its static argument type.
template <typename E>
FailureRow bodyRaises(const char *situation, const E &error, const QString &logged = {})
{
    return {situation, {}, std::make_exception_ptr(error), {}, std::make_exception_ptr(error), logged};
}

// For failures that come from the state of the store: neither body nor hook raises anything, and
// `arrange` alone causes the error.
FailureRow failsWith(const char *situation, std::function<void(CommitFixture &)> arrange,
                     const CRMError &expected, const QString &logged)
{
    return {situation, std::move(arrange), {}, {}, std::make_exception_ptr(expected), logged};
}

// These constants are initialized at run time in the order they are written, so they have to stay
// above the table that copies them.
const auto editConflict =
    std::make_exception_ptr(CRMError::editConflict(SyncEntityType::Client, {u"city"_s}));
const auto foreignError = std::make_exception_ptr(std::runtime_error("boom"));
// An exception from outside the app's own error types must come out as a failed save that carries
// its type name and the code 0.
const auto foreignErrorAsSaveFailed =
    std::make_exception_ptr(CRMError::saveFailed({u"std::runtime_error"_s, 0}));

// Rows without a last text expect silence in the log: validation, edit conflicts, bad tags or
// shops, deleted records and refused trashing. The others name the error's domain and code, as in
// "Tandor.CRMError 2" for a corrupt record.
const FailureRow failureRows[] = {
    bodyRaises("BodyRaisesValidation", CRMError::validation({ValidationIssue::ClientNameMissing})),
    bodyRaises("BodyRaisesEditConflict", CRMError::editConflict(SyncEntityType::Client, {u"city"_s})),
    bodyRaises("BodyRaisesTagInvalid", CRMError::tagInvalid({u"T."_s})),
    bodyRaises("BodyRaisesShopInvalid", CRMError::shopInvalid({u"S."_s})),
    bodyRaises("BodyRaisesRecordDeleted", CRMError::recordDeleted(SyncEntityType::Pet)),
    bodyRaises("BodyRaisesTrashNotAllowed", CRMError::trashNotAllowed(u"R."_s)),
    bodyRaises("BodyRaisesOtherRepositoryError", CRMError::corruptRecord(SyncEntityType::Pet),
               u"Tandor.CRMError 2"_s),
    bodyRaises("BodyRaisesPersistenceError", PersistenceError::storeInUse(), u"Tandor.PersistenceError 9"_s),
    bodyRaises("BodyRaisesLedgerError", SyncLedgerStandIn(4), u"Tandor.SyncLedgerError 4"_s),
    {"BodyRaisesForeignError", {}, foreignError, {}, foreignErrorAsSaveFailed, u"std::runtime_error 0"_s},
    {"HookRaisesEditConflict", {}, {}, editConflict, editConflict, {}},
    {"HookRaisesForeignError", {}, {}, foreignError, foreignErrorAsSaveFailed, u"std::runtime_error 0"_s},
    failsWith("SaveFails", failNextSave,
              CRMError::saveFailed({u"SQLite"_s, SQLITE_CONSTRAINT_COMMITHOOK}),
              u"SQLite "_s + QString::number(SQLITE_CONSTRAINT_COMMITHOOK)),
    failsWith("MetadataRowMissing", removeMetadataRow, CRMError::storeMetadataMissing(),
              u"Tandor.CRMError 15"_s),
    failsWith("MetadataFetchFails", breakMetadataTable, CRMError::saveFailed({u"SQLite"_s, SQLITE_ERROR}),
              u"SQLite "_s + QString::number(SQLITE_ERROR)),
};

class CommitFailure : public CommitFixture, public testing::TestWithParam<FailureRow>
{
};

TEST_P(CommitFailure, RollsBackEverythingAndLogsOnlyWhatTheUserCannotActOn)
{
    const FailureRow &row = GetParam();
    // The store is prepared before the spy and the log capture exist, so what the preparation
    // itself emits or logs is not counted against the commit.
    if (row.arrange)
        row.arrange(*this);
    hook->error = row.hookError;
    const QSignalSpy announced(&repository, &CRMRepository::revisionChanged);
    const LogCapture log;

    const std::exception_ptr error = caughtFrom([&] {
        repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            // The body changes an existing object and inserts new ones before it raises, so the
            // rollback has to undo both kinds of change.
            owner->setCity(u"Bonn"_s);
            writePet(commit, u"Bello"_s);
            writePet(commit, u"Rex"_s);
            if (row.bodyError)
                std::rethrow_exception(row.bodyError);
        });
    });

    ASSERT_TRUE(error);
    // Exception pointers compare by identity, not by content, so the errors are compared through
    // their summary and through the text shown to the user.
    EXPECT_EQ(ErrorSummary::of(error).text(), ErrorSummary::of(row.expected).text());
    EXPECT_EQ(UserFacingMessage::text(error), UserFacingMessage::text(row.expected));
    EXPECT_FALSE(store.context().hasChanges());
    // The commit's transaction opens before the body; no failure may leave the store locked.
    EXPECT_FALSE(store.context().database().inTransaction());
    // The client object held since the fixture was built must itself show the old value again, not
    // just the row behind it.
    EXPECT_EQ(owner->city(), std::nullopt);
    EXPECT_EQ(store.context().count(PetMO::entityName), 0);
    EXPECT_EQ(store.context().count(PendingMutationMO::entityName), 0);
    EXPECT_EQ(store.savedCount(PetMO::entityName), 0);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
    EXPECT_EQ(repository.revision(), 0);
    EXPECT_EQ(announced.count(), 0);
    // Comparing the whole list also catches a failure that is logged twice.
    EXPECT_EQ(commitLog(log), row.logged.isEmpty() ? QStringList() : QStringList{loggedFailure(row.logged)});
}

// The situation becomes part of the test name, so it must be unique and consist of characters
// gtest accepts there, without spaces.
INSTANTIATE_TEST_SUITE_P(Situations, CommitFailure, testing::ValuesIn(failureRows),
                         [](const auto &row) { return std::string(row.param.situation); });

TEST_F(CommitPath, ManyWritesAreSavedTogetherOnceAndRaiseTheRevisionByOne)
{
    const QSignalSpy announced(&repository, &CRMRepository::revisionChanged);
    std::optional<QDateTime> commitTime;
    const auto writeThree = [&](const CommitContext &commit) {
        EXPECT_EQ(commit.metadata.key(), StoreMetadataMO::mainKey);
        EXPECT_EQ(commit.origin, MutationOrigin::Importer);
        commitTime = commit.now;
        owner->setCity(u"Bonn"_s);
        QList<QUuid> written;
        for (const QString &name : {u"Bello"_s, u"Rex"_s, u"Luna"_s})
            written.append(*writePet(commit, name)->id());
        return written;
    };
    const QList<QUuid> ids = repository.performCommit(MutationOrigin::Importer, writeThree);

    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(commitTime, store.now);
    // The clock is read once for the whole commit, so the three pets cannot end up with different
    // commit times.
    EXPECT_EQ(store.clockReads, 1);
    EXPECT_EQ(hook->calls, 1);
    EXPECT_TRUE(hook->sawChanges);
    EXPECT_EQ(store.savedCount(PetMO::entityName), 3);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 3);
    // Three outbox rows were enqueued and the next number is 4, so the counter moves by one per
    // row and is saved with the commit.
    EXPECT_EQ(StoreMetadataAccess::fetch(store.context())->nextMutationSequence(), 4);
    EXPECT_FALSE(store.context().hasChanges());
    EXPECT_EQ(repository.revision(), 1);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toLongLong(), 1);
}

// Each write here has no net effect: the same name again, a city set and taken back, a pet deleted
// before it was saved. The commit must still return the body's value but skip the hook and the
// announcement.
TEST_F(CommitPath, BodyThatChangesNothingSavesNothing)
{
    const QSignalSpy announced(&repository, &CRMRepository::revisionChanged);
    const int value = repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        owner->setDisplayName(u"Anna"_s);
        owner->setCity(u"Bonn"_s);
        owner->setCity(std::nullopt);
        store.context().deleteObject(addPet(owner, u"Kurz"_s));
        return 42;
    });

    EXPECT_EQ(value, 42);
    EXPECT_EQ(hook->calls, 0);
    EXPECT_EQ(repository.revision(), 0);
    EXPECT_EQ(announced.count(), 0);
    EXPECT_FALSE(store.context().hasChanges());
    // Writes that cancelled out must not keep the store locked for other connections.
    EXPECT_FALSE(store.context().database().inTransaction());
}

// The refusal is thrown to the caller without a log entry, and the body's flag proves that it
// comes before any work is done.
TEST_F(CommitPath, ClosedStoreRefusesBeforeTheBody)
{
    store.persistence.close();
    const LogCapture log;
    bool ran = false;
    const auto error = thrownBy<CRMError>(
        [&] { repository.performCommit(MutationOrigin::User, [&](const CommitContext &) { ran = true; }); });

    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::storeClosed());
    EXPECT_FALSE(ran);
    EXPECT_EQ(repository.revision(), 0);
    EXPECT_EQ(commitLog(log), QStringList());
}

// A stray change makes the commit refuse before its body runs. The refusal also throws the change
// away, since otherwise the following commit would meet it again and fail the same way.
TEST_F(CommitPath, ChangesMadeOutsideACommitAreDiscardedAndTheNextCommitRuns)
{
    owner->setCity(u"Bonn"_s);
    const LogCapture log;
    bool ran = false;
    const auto error = thrownBy<CRMError>(
        [&] { repository.performCommit(MutationOrigin::User, [&](const CommitContext &) { ran = true; }); });

    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::plain(CRMError::Kind::UnexpectedPendingChanges));
    EXPECT_FALSE(ran);
    EXPECT_EQ(owner->city(), std::nullopt);
    EXPECT_EQ(commitLog(log), QStringList());

    commitPet(u"Bello"_s);
    EXPECT_EQ(store.savedCount(PetMO::entityName), 1);
    EXPECT_EQ(repository.revision(), 1);
}

TEST_F(CommitPath, NestedCommitIsRefusedAndFailsTheCommitItRunsIn)
{
    const auto unexpected = CRMError::plain(CRMError::Kind::UnexpectedPendingChanges);
    // With `false` the outer commit has no pending changes when the nested one starts, so pending
    // changes alone cannot be what gives the nesting away.
    for (const bool outerWroteFirst : {false, true}) {
        const LogCapture log;
        bool nestedRan = false;
        const auto error = thrownBy<CRMError>([&] {
            repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
                if (outerWroteFirst)
                    writePet(commit, u"Bello"_s);
                const auto nested = thrownBy<CRMError>([&] {
                    repository.performCommit(MutationOrigin::User,
                                             [&](const CommitContext &) { nestedRan = true; });
                });
                EXPECT_EQ(nested, unexpected);
                // A body that swallows the refusal must not get half of its work saved.
                writePet(commit, u"Rex"_s);
            });
        });

        ASSERT_TRUE(error) << outerWroteFirst;
        EXPECT_EQ(*error, unexpected);
        EXPECT_FALSE(nestedRan);
        EXPECT_EQ(store.savedCount(PetMO::entityName), 0);
        EXPECT_FALSE(store.context().hasChanges());
        EXPECT_EQ(repository.revision(), 0);
        // Unlike a refusal before the body, this failure is logged, with one line for the outer
        // and nested commit together.
        EXPECT_EQ(commitLog(log), QStringList{loggedFailure(u"Tandor.CRMError 16"_s)});
    }
}

// The slot commits again while the first announcement is still being delivered. It appends before
// it does so, which gives the order 1, 2, and the check for revision 1 keeps it from recursing
// further.
TEST_F(CommitPath, RevisionIsAnnouncedAfterEachCommitHasEnded)
{
    QList<qint64> announced;
    QObject::connect(&repository, &CRMRepository::revisionChanged, &repository, [&](qint64 revision) {
        announced.append(revision);
        EXPECT_EQ(repository.revision(), revision);
        EXPECT_FALSE(store.context().hasChanges());
        // A view reloading here may read and even commit again.
        if (revision == 1)
            commitPet(u"Rex"_s);
    });

    commitPet(u"Bello"_s);
    EXPECT_EQ(announced, (QList<qint64>{1, 2}));
    EXPECT_EQ(store.savedCount(PetMO::entityName), 2);
    EXPECT_EQ(repository.revision(), 2);
}

} // namespace
