/*
 * Checks how store files are opened, locked, protected and written, and what a commit is worth
 * once reported. Contexts are opened for writing, read only or beside a writer, and the tests look
 * at errors, file modes, SQLite settings and the files next to the database. When a context is
 * closed matters throughout, since an open writer holds the folder. The last test kills a writing
 * process again and again and counts what the reopened store contains.
 */
#include "persistence/store/TestSchema.h"

#include "persistence/store/DeferredDurability.h"
#include "persistence/store/ReadTransaction.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFolderLock.h"
#include "support/FaultyDisk.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qint64 pragma(StoreContext &context, const QString &name)
{
    auto statement = context.database().prepare(u"PRAGMA "_s + name);
    statement.step();
    return statement.columnInt64(0);
}

TEST(StoreFile, SecondOpenOfTheSameFolderIsRefusedInGerman)
{
    TempStore store;
    // Kept in a variable because the context holds the folder for as long as it is open.
    auto first = store.open();
    const auto error = thrownBy<StoreError>([&] { store.open(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StoreError::Kind::StoreInUse);
    EXPECT_TRUE(error->germanDescription()->contains(u"anderen laufenden Tandor-Instanz"_s));
    // A check may still read it, and the folder opens again once the first is closed.
    EXPECT_EQ(store.open(SqliteDatabase::Mode::ReadOnly)->count(u"Owner"_s), 0);
    // close() alone must release the folder; the context object itself still exists at the next
    // open.
    first->close();
    EXPECT_NO_THROW(store.open());
}

TEST(StoreFile, AWriteProtectedStoreIsRefusedNamingItsFolderInsteadOfOpenedReadOnly)
{
    TempStore store;
    {
        auto context = store.open();
        insertOwner(*context, u"Anna"_s);
        context->save();
    }
    {
        // Holds for the superuser too, who may write any file.
        FaultyDisk disk;
        // The protection lasts until the disk object leaves this block, after which the store can
        // be opened for writing again.
        disk.writeProtect();
        const auto error = thrownBy<StoreError>([&] { store.open(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), StoreError::Kind::WriteProtected);
        EXPECT_EQ(error->germanDescription(),
                  u"Der Datenbankordner „"_s + QFileInfo(store.path()).absolutePath()
                      + u"“ ist schreibgeschützt. Die Datenbank wurde nicht geöffnet, es wurde "
                        u"nichts verändert."_s);
        // Reading is no writing: a read-only open still works.
        EXPECT_EQ(store.open(SqliteDatabase::Mode::ReadOnly)->count(u"Owner"_s), 1);
    }
    // The refusal let go of the folder.
    EXPECT_EQ(store.open()->count(u"Owner"_s), 1);
}

TEST(StoreFile, FoldersAndFilesAreOwnerOnly)
{
    TempStore store;
    // With a umask of 0 the system takes no permission bits away, so the modes found are those the
    // store asked for. The mask belongs to the whole process and is put back at the end.
    const mode_t previous = ::umask(0);
    const QString nested = store.dir.filePath(u"Support/Tandor/Store/Test.sqlite"_s);
    {
        StoreContext context(testSchema(), nested);
        insertOwner(context, u"Anna"_s);
        context.save();
        for (const QString &folder : {u"Support"_s, u"Support/Tandor"_s, u"Support/Tandor/Store"_s})
            EXPECT_EQ(modeOf(store.dir.filePath(folder)), 0700) << qPrintable(folder);
        // The log and shared memory files accompany an open database, so the modes are read before
        // the context closes. The empty suffix stands for the database file itself.
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
            EXPECT_EQ(modeOf(nested + suffix), 0600) << qPrintable(suffix);
        EXPECT_EQ(modeOf(store.dir.filePath(u"Support/Tandor/Store/"_s + StoreFolderLock::fileName)), 0600);
    }
    ::umask(previous);
}

TEST(StoreFile, RunsInWalWithFullSyncAndCheckpointsOnClose)
{
    TempStore store;
    auto context = store.open();
    {
        // The statement stays in its own block, so it is finished before the context is closed
        // below.
        auto mode = context->database().prepare(u"PRAGMA journal_mode"_s);
        mode.step();
        EXPECT_EQ(mode.columnText(0), u"wal"_s);
    }
    EXPECT_EQ(pragma(*context, u"synchronous"_s), 2); // FULL
    EXPECT_EQ(pragma(*context, u"foreign_keys"_s), 1);

    insertOwner(*context, u"Anna"_s);
    context->save();
    // The commit has gone to the log, which gives the checkpoint on closing something to clear.
    EXPECT_GT(QFileInfo(store.path() + u"-wal"_s).size(), 0);
    context->close();
    // QFileInfo gives the size 0 for a missing file too, so a removed log passes as well as an
    // emptied one.
    EXPECT_LE(QFileInfo(store.path() + u"-wal"_s).size(), 0);
    EXPECT_EQ(savedCount(store, u"Owner"_s), 1);
}

TEST(StoreFile, DeferredCommitsGoWithoutASyncUntilSyncedAndFullSyncComesBackAfterTheScope)
{
    TempStore store;
    auto context = store.open();
    try {
        // The exception below leaves this scope early, so the full sync has to be restored by the
        // destructor and not by a call at the end.
        const DeferredDurability deferred(*context);
        insertOwner(*context, u"Anna"_s);
        context->save();
        EXPECT_EQ(pragma(*context, u"synchronous"_s), 1); // NORMAL
        EXPECT_TRUE(context->hasUnsyncedCommits());
        throw std::runtime_error("the run of commits broke off");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(context->durability(), StoreContext::Durability::EveryCommit);
    // Leaving the scope restores the setting for later commits; this call settles the one already
    // made without a sync.
    context->syncCommits();
    EXPECT_FALSE(context->hasUnsyncedCommits());

    {
        const DeferredDurability deferred(*context);
        insertOwner(*context, u"Bruno"_s);
        context->save();
    }
    // The next save syncs again, and the deferred commit with it.
    insertOwner(*context, u"Clara"_s);
    context->save();
    EXPECT_EQ(pragma(*context, u"synchronous"_s), 2);
    EXPECT_FALSE(context->hasUnsyncedCommits());
    context->close();
    EXPECT_EQ(savedCount(store, u"Owner"_s), 3);
}

TEST(StoreFile, ReadOnlyOpeningNeitherCreatesNorWrites)
{
    TempStore store;
    EXPECT_THROW(store.open(SqliteDatabase::Mode::ReadOnly), StoreError);
    // A read-only open that fails must not leave even the folder behind.
    EXPECT_FALSE(QFileInfo::exists(store.folder()));

    // The returned context is destroyed at the end of this statement; what stays is an existing,
    // closed store.
    store.open();
    auto context = store.open(SqliteDatabase::Mode::ReadOnly);
    EXPECT_THROW(insertOwner(*context, u"Anna"_s), StoreError);
    // The insert was already refused, so there is nothing to save: the result is false and not an
    // exception.
    EXPECT_FALSE(context->save());
}

TEST(StoreFile, ReadOnlyOpeningOfAClosedStoreMakesNoFilesBesideIt)
{
    TempStore store;
    // Characters that a file URI must escape.
    const QString path = store.dir.filePath(u"Ablage #1 ?%20 Übung/Test.sqlite"_s);
    {
        StoreContext writer(testSchema(), path);
        insertOwner(writer, u"Anna"_s);
        writer.save();
    }
    const auto entries = [&] {
        // Hidden files are listed too, so that a lock or temporary file with a leading dot would
        // be noticed.
        return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
    };
    // Taken once the writer has closed. The list must be the same while the reader is open and
    // after it is gone, so a file made and removed again would show as well.
    const QStringList before = entries();
    {
        StoreContext reader(testSchema(), path, SqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(reader.count(u"Owner"_s), 1);
        EXPECT_EQ(entries(), before);
    }
    EXPECT_EQ(entries(), before);
}

TEST(StoreFile, ReadOnlyOpeningSeesCommitsStillInTheWal)
{
    TempStore store;
    // The writer stays open to the end, because closing it would checkpoint the log. The assertion
    // below confirms that the log still has content when the reader comes.
    auto writer = store.open();
    insertOwner(*writer, u"Anna"_s);
    writer->save();
    ASSERT_GT(QFileInfo(store.path() + u"-wal"_s).size(), 0);
    EXPECT_EQ(savedCount(store, u"Owner"_s), 1);
}

TEST(StoreFile, AReaderBesideTheWriterSeesEachCommitAndHoldsItsSnapshotWhileReading)
{
    TempStore store;
    auto writer = store.open();
    insertOwner(*writer, u"Anna"_s);
    writer->save();
    auto reader = store.open(SqliteDatabase::Mode::ReadBeside);
    EXPECT_EQ(reader->count(u"Owner"_s), 1);
    {
        // While this object lives, the reader keeps one view of the data: it counts one owner
        // before and after the writer's save. The same question after the block gives two.
        const ReadTransaction snapshot(*reader);
        EXPECT_EQ(reader->count(u"Owner"_s), 1);
        insertOwner(*writer, u"Bernd"_s);
        writer->save();
        EXPECT_EQ(reader->count(u"Owner"_s), 1);
    }
    EXPECT_EQ(reader->count(u"Owner"_s), 2);
    // The mode for reading beside a writer refuses changes at the insert, as the read-only mode
    // does.
    EXPECT_THROW(insertOwner(*reader, u"Clara"_s), StoreError);
}

// A child commits in a loop and reports each save that returned; it is killed at some point
// in the middle. Every reported commit must be there, and no commit only in part: with every
// commit synced, and with the syncs deferred (a killed program is no power cut) and commits
// whose log frames are written in several pieces.
TEST(StoreFile, KilledWriterNeverLeavesAPartOrLosesAReportedCommit)
{
    // The first run commits one pair of items with short rows. The second writes 12 pairs with
    // 3000 characters each, about 36,000 characters a commit, so that the log frames do not fit
    // into one piece.
    struct Run
    {
        bool deferred;
        int pairsPerCommit;
        qsizetype codeLength;
    };
    for (const Run &run : {Run{false, 1, 0}, Run{true, 12, 3000}}) {
        SCOPED_TRACE(run.deferred ? "deferred" : "synced");
        TempStore store;
        // Creates the store and closes it at once. The fork below must not happen with an open
        // connection, as SQLite connections may not be carried into a child process.
        store.open();
        const QString code(run.codeLength, u'x');
        // Carried from one kill to the next, since the rounds go on writing to the same store.
        qint64 expectedAtLeast = 0;
        for (const int commitsBeforeKill : {40, 97, 151}) {
            int pipeEnds[2];
            ASSERT_EQ(::pipe(pipeEnds), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(pipeEnds[0]);
                // The child must never get back into the test framework: its loop has no end, and
                // an exception or a failed report leaves through _exit().
                try {
                    auto context = store.open();
                    std::optional<DeferredDurability> deferred;
                    if (run.deferred)
                        deferred.emplace(*context);
                    StoredObject *counter = context->fetchFirst({u"Counter"_s});
                    if (!counter)
                        counter = context->insert(u"Counter");
                    // Goes on from the stored counter, or starts with 1 in a new store. Commit i
                    // sets the counter to i and adds items with n = i and n = -i, so the counter
                    // tells how many items must exist.
                    for (qint64 i = counter->value(0).toInt64().value_or(0) + 1;; ++i) {
                        counter->setValue(0, i);
                        for (int pair = 0; pair < run.pairsPerCommit; ++pair) {
                            StoredObject *item = context->insert(u"Item");
                            item->setValue(u"n", i);
                            item->setValue(u"code", code);
                            context->insert(u"Item")->setValue(u"n", -i);
                        }
                        context->save();
                        // Written after save() has returned, so a number in the pipe stands for a
                        // finished commit. So few bytes go into a pipe whole or not at all.
                        if (::write(pipeEnds[1], &i, sizeof i) != sizeof i)
                            ::_exit(3);
                    }
                } catch (...) {
                    ::_exit(2);
                }
            }
            ::close(pipeEnds[1]);
            qint64 reported = 0;
            qint64 value = 0;
            int seen = 0;
            // Ends early if the child quits, because the read then meets the end of the pipe; the
            // count is checked once the child has been collected.
            while (seen < commitsBeforeKill && ::read(pipeEnds[0], &value, sizeof value) == sizeof value) {
                reported = value;
                ++seen;
            }
            ::kill(child, SIGKILL);
            // The child must be gone before the store is opened again, as its open context would
            // still hold the folder.
            int status = 0;
            ::waitpid(child, &status, 0);
            // Fetches reports that were in the pipe when the child died. The parent has closed its
            // own writing end, so the loop meets the end of the pipe and does not wait forever.
            while (::read(pipeEnds[0], &value, sizeof value) == sizeof value)
                reported = value;
            ::close(pipeEnds[0]);
            ASSERT_EQ(seen, commitsBeforeKill) << "the writer stopped early";
            // Tells a child that was killed from one that had left by itself with code 2 or 3.
            ASSERT_TRUE(WIFSIGNALED(status));

            auto context = store.open();
            const StoredObject *counter = context->fetchFirst({u"Counter"_s});
            ASSERT_NE(counter, nullptr);
            const qint64 committed = *counter->value(0).toInt64();
            // Two items per pair: with 12 pairs and a counter of 100, that is 2400 items.
            const qint64 items = 2 * run.pairsPerCommit * committed;
            // The counter may be ahead of the last report, since the kill can fall between a save
            // and its report; it must never be behind.
            EXPECT_GE(committed, reported);
            EXPECT_GE(committed, expectedAtLeast + commitsBeforeKill);
            EXPECT_EQ(context->count(u"Item"_s), items);
            // Half of the items are positive, so no pair was torn apart. The next count finds no
            // item beyond the counter in either direction, which would come from a commit whose
            // counter was lost.
            EXPECT_EQ(context->count(u"Item"_s, Condition::greater(u"n"_s, 0)), items / 2);
            EXPECT_EQ(context->count(u"Item"_s, Condition::lessOrEqual(u"n"_s, committed)
                                                    && Condition::greaterOrEqual(u"n"_s, -committed)),
                      items);
            // The next round must add its own commits on top of this number, so a loss of earlier
            // rounds' work would show too.
            expectedAtLeast = committed;
        }
    }
}

} // namespace
