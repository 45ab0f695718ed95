/*
 * Follows a store through StoreBackup: copying it into a dated folder, verifying the copy, listing
 * the backups, and restoring one in place of the live store. FilledStore makes a closed store with
 * known counts, and StoreRestoreScene adds a backup of two clients and a live store of three, so a
 * client count tells which of the two a folder holds. Times are fixed, which makes folder names
 * predictable. Faults are brought in through FaultyDisk or the fault hook, and many checks compare
 * folder entries, since a failure must leave neither copies nor lock files behind.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "persistence/model/StoreModel.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/store/StoreFolderLock.h"
#include "persistence/stores/StoreBackup.h"

#include "support/FaultyDisk.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString storeFileName = u"Tandor.sqlite"_s;

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

void storeBackupWriteFile(const QString &path, const QByteArray &bytes)
{
    // Missing folders are made too, so a single call can lay out a whole half-written backup.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included, so leftovers under a dot name show as well. QDir sorts by name
    // unless told otherwise, which is why expected lists stand in name order; a folder that does
    // not exist gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void addAClient(const ModelStore &store)
{
    // The context closes at the end of the function, leaving a closed store that has one client
    // more than the counts taken before.
    auto context = store.open();
    addClient(*context, u"Carla"_s);
    context->save();
}

/** A file store with a client and its contact, pet and visit, a second client and metadata. */
struct FilledStore
{
    ModelStore store;
    // Taken once in the constructor. A test that changes the store afterwards makes them differ
    // from it, which the verification must notice.
    StoreBackup::EntityCounts counts;
    // 09:30:05 in the salon's summer time, two hours ahead of UTC, so the backup folder is called
    // 20250714-093005.
    const QDateTime now = utc(2025, 7, 14, 7, 30, 5);

    FilledStore()
    {
        // Gone when the constructor ends, so that the backup finds the store closed.
        auto context = store.open();
        addMetadata(*context);
        ClientMO *anna = addClient(*context, u"Anna"_s);
        addContact(anna, u"030 1234567"_s);
        addVisit(addPet(anna, u"Bello"_s));
        addClient(*context, u"Bernd"_s);
        context->save();
        counts = StoreBackup::entityCounts(*context);
    }

    QString storeFolder() const { return store.dir.filePath(u"Store"_s); }
    // Beside the store folder, and named so that it begins like it.
    QString root() const { return store.dir.filePath(u"Store-Sicherungen"_s); }
    // Uses the same counts and second on each call: a second backup meets the name of the first,
    // and a store changed since fails its verification.
    StoreBackup::Backup backup() const
    {
        return StoreBackup::backupClosedStore(store.path(), root(), counts, now);
    }
};

TEST(StoreBackup, CopiesTheStoreFolderOwnerOnlyAndVerifiesIt)
{
    FilledStore filled;
    // Each entity of the model has an entry; the verification fails when one is absent.
    EXPECT_EQ(filled.counts.size(), StoreModel::entityNames().size());
    EXPECT_EQ(filled.counts.value(u"Client"_s), 2);
    storeBackupWriteFile(filled.storeFolder() + u"/Notiz.txt"_s, "hallo");

    const StoreBackup::Backup backup = filled.backup();
    EXPECT_EQ(backup.id, u"20250714-093005"_s);
    EXPECT_EQ(backup.createdAt, filled.now);
    EXPECT_GT(backup.byteCount, 0);
    // The record that list reads back from the folder equals the one the backup returned.
    EXPECT_EQ(StoreBackup::list(filled.root()), QList<StoreBackup::Backup>{backup});

    // Only the store and the other files; nothing of the check copy is left in the root.
    EXPECT_EQ(entriesOf(filled.root()), QStringList{backup.id});
    const QString copied = backup.folderPath + u"/Store"_s;
    // No -wal or -shm stands in the copy: the store file is complete by itself.
    EXPECT_EQ(entriesOf(copied), (QStringList{u"Notiz.txt"_s, storeFileName}));
    for (const QString &path : {filled.root(), backup.folderPath, copied})
        EXPECT_EQ(modeOf(path), 0700) << qPrintable(path);
    for (const QString &name : {storeFileName, u"Notiz.txt"_s})
        EXPECT_EQ(modeOf(copied + u'/' + name), 0600) << qPrintable(name);

    // Opened after the folder entries were compared, because reading may put SQLite's own files
    // beside the store.
    StoreContext copy(StoreModel::schema(), copied + u'/' + storeFileName,
                      SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(StoreBackup::entityCounts(copy), filled.counts);
}

TEST(StoreBackup, CopiesWhatAnOpenStoreHasSavedOnlyInItsLog)
{
    FilledStore filled;
    // Kept open until the end: closing the last connection would move the log into the store file,
    // and there would be nothing left to show.
    auto context = filled.store.open();
    addClient(*context, u"Carla"_s);
    context->save();
    EXPECT_GT(QFileInfo(filled.store.path() + u"-wal"_s).size(), 0);

    // The counts are read from the open context and include Carla, three clients in all. A copy of
    // the store file without its log would miss her and fail the verification.
    EXPECT_NO_THROW(StoreBackup::backupClosedStore(filled.store.path(), filled.root(),
                                                   StoreBackup::entityCounts(*context),
                                                   filled.now));
}

TEST(StoreBackup, AFailedVerificationLeavesNoFolderSoNothingUnverifiedIsListed)
{
    FilledStore filled;
    // Now three clients stand against the two in the counts.
    addAClient(filled.store);

    const auto failure = thrownBy<StoreBackup::Failure>([&] { filled.backup(); });
    EXPECT_EQ(failure, StoreBackup::Failure::verificationFailed(u"Anzahl der Datensätze weicht ab"_s));
    EXPECT_TRUE(entriesOf(filled.root()).isEmpty());
    EXPECT_TRUE(StoreBackup::list(filled.root()).isEmpty());

    // Nothing holds the second: the next try is checked again, not refused as existing.
    const auto again = thrownBy<StoreBackup::Failure>([&] { filled.backup(); });
    EXPECT_EQ(again, failure);
}

TEST(StoreBackup, BackupsInTheSameSecondTakeTheNextNumber)
{
    FilledStore filled;
    const StoreBackup::Backup first = filled.backup();
    const StoreBackup::Backup second = filled.backup();
    // A copy cut off under the next name holds it no longer than until the next backup.
    QDir().mkpath(filled.root() + u"/20250714-093005-3.partial"_s);
    // The number 3 is passed over because its partial folder still stands when the name is chosen;
    // by the end of this backup that folder is cleared away.
    const StoreBackup::Backup third = filled.backup();

    EXPECT_EQ(second.id, u"20250714-093005-2"_s);
    EXPECT_EQ(third.id, u"20250714-093005-4"_s);
    EXPECT_EQ(third.createdAt, filled.now);
    // Within one second the higher number counts as the newer backup.
    EXPECT_EQ(StoreBackup::list(filled.root()), (QList<StoreBackup::Backup>{third, second, first}));
    EXPECT_EQ(entriesOf(filled.root()), (QStringList{first.id, second.id, third.id}));

    // A numbered backup restores as any other.
    const QString aside = StoreBackup::restore(second, filled.root(), filled.store.path(), filled.now);
    EXPECT_TRUE(QFileInfo(aside).isDir());
}

TEST(StoreBackup, ABackupRemovesCopiesThatEarlierBackupsLeftUnfinished)
{
    FilledStore filled;
    // Both forms of a backup name, plain and numbered, can be cut off.
    const QStringList left{u"20250101-080000.partial"_s, u"20250101-080000-2.partial"_s};
    for (const QString &name : left)
        storeBackupWriteFile(filled.root() + u'/' + name + u"/Store/Tandor.sqlite"_s, "halb");
    // Lock files of a cut-off backup, one still beside its copy and one alone.
    storeBackupWriteFile(filled.root() + u"/20250101-080000.partial.lock"_s, "");
    storeBackupWriteFile(filled.root() + u"/20250101-090000.partial.lock"_s, "");
    // Not a copy of ours: left alone.
    QDir().mkpath(filled.root() + u"/Notizen.partial"_s);
    // A partial folder is not offered as a backup even before the clean-up.
    EXPECT_TRUE(StoreBackup::list(filled.root()).isEmpty());

    const StoreBackup::Backup backup = filled.backup();
    EXPECT_EQ(entriesOf(filled.root()), (QStringList{u"20250714-093005"_s, u"Notizen.partial"_s}));
}

TEST(StoreBackup, ACopyThatAnotherBackupIsWritingOutlivesTheCleanUp)
{
    FilledStore filled;
    // Nobody writes this one, so it must go, while the copy under way must stay though both are
    // partial folders.
    const QString abandoned = u"20250714-093004.partial"_s;
    storeBackupWriteFile(filled.root() + u'/' + abandoned + u"/Store/Tandor.sqlite"_s, "halb");

    // The first backup stops in the middle of its copy until it is let go.
    std::promise<void> copying;
    // copying tells the test that the writer has reached its copy; letGo tells the writer to go
    // on.
    std::future<void> copyingStarted = copying.get_future();
    std::promise<void> letGo;
    const std::shared_future<void> goOn = letGo.get_future().share();
    std::atomic_bool stopped = false;
    const auto stopOnce = [&](qint64, qint64) {
        // Progress may be reported many times, while a second set_value on the promise would
        // throw, so only the first report signals and waits. The first report comes from the
        // writer's thread, which stands still here.
        if (!stopped.exchange(true)) {
            copying.set_value();
            goOn.wait();
        }
    };
    // Declared outside the block below. The future of std::async waits in its destructor for the
    // thread to end, so the writer must have been let go before this one is destroyed.
    std::future<StoreBackup::Backup> writer;
    QString secondID;
    {
        // Lets the writer go at the end of the block even when an ASSERT returns early; it would
        // wait for ever otherwise.
        const auto letGoAtLast = qScopeGuard([&] { letGo.set_value(); });
        writer = std::async(std::launch::async, [&] {
            return StoreBackup::backupClosedStore(filled.store.path(), filled.root(), filled.counts,
                                                  filled.now, stopOnce);
        });
        // A writer that fails before its first report ends the wait after 30 seconds instead of
        // hanging the test.
        ASSERT_EQ(copyingStarted.wait_for(std::chrono::seconds(30)), std::future_status::ready);

        // The first backup is still partial but its name is taken, so this one gets -2. The lock
        // on the first copy marks it as alive and keeps it out of the clean-up.
        secondID = filled.backup().id;
        EXPECT_EQ(secondID, u"20250714-093005-2"_s);
        EXPECT_EQ(entriesOf(filled.root()),
                  (QStringList{u"20250714-093005-2"_s, u"20250714-093005.partial"_s,
                               u"20250714-093005.partial.lock"_s}));
    }

    // get also rethrows what the writer threw.
    EXPECT_EQ(writer.get().id, u"20250714-093005"_s);
    // With the copy finished, its lock file is gone as well.
    EXPECT_EQ(entriesOf(filled.root()), (QStringList{u"20250714-093005"_s, secondID}));
}

TEST(StoreBackup, WhereLocksCannotBeHadOnlyCopiesBegunADayAgoAreTakenForAbandoned)
{
    struct Case
    {
        const char *name;
        QString copy;
        // Without locks the time in the name is what the clean-up goes by. 09:30:04 on 13 July
        // lies 24 hours and one second before the backup and is removed; a time in the future
        // proves nothing and is kept.
        bool removed;
    };
    // The backup runs at 09:30:05 on 14 July, salon time.
    const QList<Case> cases{
        {"begun an hour ago", u"20250714-083005.partial"_s, false},
        {"begun a day and a second ago", u"20250713-093004.partial"_s, true},
        {"begun tomorrow by a clock set wrong", u"20250715-093005.partial"_s, false},
    };
    for (const Case &row : cases) {
        FilledStore filled;
        storeBackupWriteFile(filled.root() + u'/' + row.copy + u"/Store/Tandor.sqlite"_s, "halb");
        {
            // Ends with its block, so the checks below see an ordinary disk.
            FaultyDisk disk;
            disk.refuseLocks();
            EXPECT_EQ(filled.backup().id, u"20250714-093005"_s) << row.name;
        }
        QStringList expected{u"20250714-093005"_s};
        if (!row.removed)
            expected.append(row.copy);
        // By name the kept copy of 08:30:05 comes before the new backup and the one of 15 July
        // after it.
        expected.sort();
        EXPECT_EQ(entriesOf(filled.root()), expected) << row.name;
    }
}

TEST(StoreBackup, ARootThatCannotBeReadIsReportedNotListedAsEmpty)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"Sicherungen"_s);
    // A plain file stands where the folder should be. A root that does not exist at all is no
    // failure and lists as empty.
    storeBackupWriteFile(root, "kein Ordner");
    const auto failure = thrownBy<StoreBackup::Failure>([&] { StoreBackup::list(root); });
    EXPECT_EQ(failure, StoreBackup::Failure::folderUnreadable(u"kein Ordner"_s));
    EXPECT_EQ(failure->germanDescription(),
              u"Der Sicherungsordner konnte nicht gelesen werden (kein Ordner). Es werden keine "
              u"Sicherungen angezeigt."_s);

    // The superuser reads folders whatever their permissions, so the refusal cannot be brought
    // about there.
    if (::geteuid() != 0) {
        QFile::remove(root);
        QDir().mkpath(root);
        QFile::setPermissions(root, QFileDevice::WriteOwner);
        EXPECT_EQ(thrownBy<StoreBackup::Failure>([&] { StoreBackup::list(root); }),
                  StoreBackup::Failure::folderUnreadable(u"keine Berechtigung"_s));
        // Given back so that the temporary folder can be removed.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(StoreBackup, ReportsTheCopiedPagesUpToAll)
{
    FilledStore filled;
    QList<std::pair<qint64, qint64>> reports;
    StoreBackup::backupClosedStore(filled.store.path(), filled.root(), filled.counts, filled.now,
                                   [&](qint64 done, qint64 total) { reports.append({done, total}); });
    ASSERT_FALSE(reports.isEmpty());
    // Rules out a last report of 0 of 0, which would pass the next check.
    EXPECT_GT(reports.last().second, 0);
    EXPECT_EQ(reports.last().first, reports.last().second);
}

TEST(StoreBackup, AFullDiskOrAFolderThatMayNotBeWrittenHaveTheirOwnFailure)
{
    using Failure = StoreBackup::Failure;
    // writeFailure translates only errors that concern the place the backup is written to. No
    // value means that the error is something else and must not be told to the user as a full or
    // protected backup folder.
    const QList<std::pair<StoreError, std::optional<Failure>>> cases{
        {StoreError::sqlite(SQLITE_FULL, {}), Failure::diskFull()},
        {StoreError::fileSystem(ENOSPC, {}), Failure::diskFull()},
        {StoreError::fileSystem(EDQUOT, {}), Failure::diskFull()},
        {StoreError::sqlite(SQLITE_IOERR_WRITE, {}), Failure::folderNotWritable()},
        {StoreError::sqlite(SQLITE_READONLY_DIRECTORY, {}), Failure::folderNotWritable()},
        {StoreError::fileSystem(EACCES, {}), Failure::folderNotWritable()},
        {StoreError::fileSystem(EROFS, {}), Failure::folderNotWritable()},
        // Reading the store is not the backup folder's fault.
        {StoreError::sqlite(SQLITE_IOERR_READ, {}), std::nullopt},
        {StoreError::sqlite(SQLITE_CORRUPT, {}), std::nullopt},
        {StoreError::fileSystem(ENOENT, {}), std::nullopt},
        {StoreError(StoreError::Kind::Closed, {}), std::nullopt},
    };
    for (const auto &[error, expected] : cases)
        EXPECT_EQ(StoreBackup::writeFailure(error), expected) << error.what();

    EXPECT_EQ(Failure::diskFull().germanDescription(),
              u"Für die Sicherung ist nicht genug Speicherplatz frei. Es wurde keine Sicherung "
              u"angelegt."_s);
    EXPECT_EQ(Failure::folderNotWritable().germanDescription(),
              u"In den Sicherungsordner kann nicht geschrieben werden. Es wurde keine Sicherung "
              u"angelegt."_s);
}

TEST(StoreBackup, ARootThatMayNotBeWrittenIsRefusedAsSuch)
{
    FilledStore filled;
    const QString parent = filled.store.dir.filePath(u"Gesperrt"_s);
    QDir().mkpath(parent);
    FaultyDisk disk;
    // The backup root does not exist yet, so creating it in the protected parent is the step that
    // fails.
    disk.writeProtectFolder(parent);
    const auto failure = thrownBy<StoreBackup::Failure>([&] {
        StoreBackup::backupClosedStore(filled.store.path(), parent + u"/Sicherungen"_s,
                                       filled.counts, filled.now);
    });
    EXPECT_EQ(failure, StoreBackup::Failure::folderNotWritable());
    EXPECT_TRUE(entriesOf(parent).isEmpty());
}

TEST(StoreBackup, ADiskThatFillsDuringTheCopyFailsItAsFullAndLeavesNothing)
{
    // Nothing written at all, and the first of the copy's gathered writes written.
    for (const qint64 budget : {qint64(0), qint64(64 * 1024)}) {
        FilledStore filled;
        // Comes after the store is made, so that writing the store itself does not use up the
        // budget.
        FaultyDisk disk;
        // With 64 * 1024 the copy may write 65536 bytes before the disk is full, so there is a
        // real beginning to clear away.
        disk.fillAfter(budget);
        const auto failure = thrownBy<StoreBackup::Failure>([&] { filled.backup(); });
        EXPECT_EQ(failure, StoreBackup::Failure::diskFull()) << budget;
        EXPECT_TRUE(entriesOf(filled.root()).isEmpty()) << budget;
    }
}

TEST(StoreBackup, RefusalsTouchNothing)
{
    struct Case
    {
        const char *name;
        QString storeFile;
        QString root;
        StoreBackup::Failure expected;
    };
    // One store serves for all rows, since a refusal must not change it.
    FilledStore filled;
    // The roots below name this folder in other spellings: with a slash at the end, or by way of
    // ../Store/., which comes back to the same place. The path has to be resolved before it is
    // compared.
    const QString folder = filled.storeFolder();
    const QList<Case> cases{
        {"no store file", folder + u"/Fehlt.sqlite"_s, filled.root(),
         StoreBackup::Failure::storeMissing()},
        {"root is the store folder", filled.store.path(), folder + u'/',
         StoreBackup::Failure::backupInsideStoreFolder()},
        {"root inside the store folder", filled.store.path(), folder + u"/Sicherungen"_s,
         StoreBackup::Failure::backupInsideStoreFolder()},
        {"root inside by a detour", filled.store.path(), folder + u"/../Store/./Sicherungen"_s,
         StoreBackup::Failure::backupInsideStoreFolder()},
    };
    const QStringList before = entriesOf(folder);
    for (const Case &row : cases) {
        const auto failure = thrownBy<StoreBackup::Failure>([&] {
            StoreBackup::backupClosedStore(row.storeFile, row.root, filled.counts, filled.now);
        });
        EXPECT_EQ(failure, row.expected) << row.name;
        EXPECT_EQ(entriesOf(folder), before) << row.name;
        // The first row has a root that could be used, so this shows that a missing store file is
        // noticed without the root being left behind.
        EXPECT_FALSE(QFileInfo::exists(filled.root())) << row.name;
    }
}

/** A new folder holding the store file copied as a backup copies it. */
QString copiedAsBackup(const FilledStore &filled, const QString &storePath)
{
    // A fixed name, so one store takes one such copy at a time; a caller that needs the place
    // again moves this one away.
    const QString folder = filled.store.dir.filePath(u"Kopie"_s);
    QDir().mkpath(folder);
    SqliteDatabase(storePath, SqliteDatabase::Mode::ReadOnly).copyTo(folder + u'/' + storeFileName);
    return folder;
}

/** Overwrites the first page of the table's own rows with noise. */
void damageTable(const QString &storePath, const QString &table)
{
    qint64 offset = 0;
    qint64 pageSize = 0;
    {
        // Closed at the end of the block, before the file is written behind SQLite's back.
        SqliteDatabase database(storePath, SqliteDatabase::Mode::ReadOnly);
        auto size = database.prepare(u"PRAGMA page_size"_s);
        size.step();
        pageSize = size.columnInt64(0);
        auto root = database.prepare(u"SELECT rootpage FROM sqlite_schema WHERE name = ?1"_s);
        root.bind(1, table);
        ASSERT_TRUE(root.step());
        // SQLite numbers pages from 1. A root page of 5 with 4096 bytes per page starts at 4 *
        // 4096 = 16384.
        offset = (root.columnInt64(0) - 1) * pageSize;
    }
    QFile file(storePath);
    // ReadWrite keeps the content; WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    // Exactly one page is replaced, so the file keeps its size, and the table's indexes, which lie
    // on other pages, stay whole.
    file.write(QByteArray(pageSize, '\x5a'));
}

TEST(StoreBackup, VerificationNamesWhatFailedAndLeavesTheCopyAsItWas)
{
    struct Case
    {
        const char *name;
        /** Prepares what is verified and gives its folder. */
        std::function<QString(FilledStore &)> prepare;
        // The German reason carried by verificationFailed. It tells the stages apart: finding the
        // folder, opening the store, reading the rows, comparing the counts.
        QString reason;
    };
    const auto copied = [](FilledStore &filled) { return copiedAsBackup(filled, filled.store.path()); };
    const QList<Case> cases{
        {"one more client in the copy",
         [&](FilledStore &filled) {
             // The counts were taken before, so the copy has three clients where two are expected.
             addAClient(filled.store);
             return copied(filled);
         },
         u"Anzahl der Datensätze weicht ab"_s},
        {"expected counts lack an entity",
         [&](FilledStore &filled) {
             // The copy is right, but both sets of counts must hold the same entities; an entity
             // known to one side alone counts as a difference.
             filled.counts.remove(filled.counts.lastKey());
             return copied(filled);
         },
         u"Anzahl der Datensätze weicht ab"_s},
        {"no such folder",
         [](FilledStore &filled) { return filled.store.dir.filePath(u"Fehlt"_s); },
         u"Kopie nicht lesbar"_s},
        {"not a database",
         [](FilledStore &filled) {
             const QString folder = filled.store.dir.filePath(u"Kopie"_s);
             // 4096 bytes of x do not begin with SQLite's header.
             storeBackupWriteFile(folder + u'/' + storeFileName, QByteArray(4096, 'x'));
             return folder;
         },
         u"Datenbank lässt sich nicht öffnen"_s},
        {"no store file",
         [](FilledStore &filled) {
             const QString folder = filled.store.dir.filePath(u"Kopie"_s);
             QDir().mkpath(folder);
             return folder;
         },
         u"Datenbank lässt sich nicht öffnen"_s},
        {"an older model",
         [](FilledStore &filled) {
             const QString older = filled.store.dir.filePath(u"Alt/"_s + storeFileName);
             // The context is a temporary: it makes the store one version below the current one
             // and closes it. The verification does not upgrade what it checks, so an older copy
             // must fail.
             StoreContext(StoreModel::schemaAtVersion(StoreModel::currentVersion - 1), older);
             return copiedAsBackup(filled, older);
         },
         u"Datenbank lässt sich nicht öffnen"_s},
        {"a cut-off copy",
         [&](FilledStore &filled) {
             const QString folder = copied(filled);
             QFile file(folder + u'/' + storeFileName);
             // The header still tells of the full number of pages, while half of the file is gone.
             file.resize(file.size() / 2);
             return folder;
         },
         u"Datenbank lässt sich nicht öffnen"_s},
        {"rows that cannot be counted",
         [&](FilledStore &filled) {
             // Same columns, but reading the rows fails (abs overflows).
             SqliteDatabase(filled.store.path(), SqliteDatabase::Mode::ReadWrite)
                 .execute(u"ALTER TABLE Client RENAME TO ClientRows; "
                          u"CREATE VIEW Client AS SELECT * FROM ClientRows "
                          u"WHERE abs(-9223372036854775807 - 1) > 0"_s);
             // Copied after the change, so the view comes along; the copy opens, and the error
             // arises only when the rows are counted.
             return copied(filled);
         },
         u"Datensätze nicht lesbar"_s},
        // The clients' index is whole: counting from it would not notice.
        {"a damaged page of a table",
         [&](FilledStore &filled) {
             const QString folder = copied(filled);
             damageTable(folder + u'/' + storeFileName, u"Client"_s);
             return folder;
         },
         u"Datensätze nicht lesbar"_s},
    };
    for (const Case &row : cases) {
        // A new store for each row, as prepare may change the store or the counts.
        FilledStore filled;
        const QString folder = row.prepare(filled);
        // Taken after prepare. Checking must not add files, such as a -wal or -shm, to the folder
        // it checks; for the folder that does not exist both lists are empty.
        const QStringList before = entriesOf(folder);
        const auto failure = thrownBy<StoreBackup::Failure>(
            [&] { StoreBackup::verify(folder, storeFileName, filled.counts); });
        EXPECT_EQ(failure, StoreBackup::Failure::verificationFailed(row.reason)) << row.name;
        EXPECT_EQ(entriesOf(folder), before) << row.name;
    }
}

TEST(StoreBackup, FailuresSayWhatWasNotDoneInGerman)
{
    const QList<std::pair<StoreBackup::Failure, QString>> cases{
        {StoreBackup::Failure::backupExists(u"20250714-093005"_s),
         u"Eine Sicherung „20250714-093005“ existiert bereits. Bitte kurz warten und erneut "
         u"versuchen."_s},
        {StoreBackup::Failure::verificationFailed(u"Kopie nicht lesbar"_s),
         u"Die Sicherung konnte nicht bestätigt werden (Kopie nicht lesbar). Der Import wurde "
         u"nicht ausgeführt."_s},
        {StoreBackup::Failure::storeMissing(),
         u"Die Datenbankdatei wurde nicht gefunden. Es wurde keine Sicherung angelegt."_s},
        {StoreBackup::Failure::restoreTargetMissing(),
         u"Die ausgewählte Sicherung ist unvollständig. Es wurde nichts verändert."_s},
        {StoreBackup::Failure::backupInsideStoreFolder(),
         u"Der Sicherungsordner darf nicht im Datenbankordner liegen. Es wurde keine Sicherung "
         u"angelegt."_s},
        {StoreBackup::Failure::restoreFailed(u"Datensätze nicht lesbar"_s),
         u"Die Sicherung konnte nicht wiederhergestellt werden (Datensätze nicht lesbar). Es "
         u"wurde nichts verändert."_s},
        {StoreBackup::Failure::backupOutsideRoot(),
         u"Die ausgewählte Sicherung liegt nicht im Sicherungsordner. Es wurde nichts "
         u"verändert."_s},
        {StoreBackup::Failure::storeSetAside(u"/daten/Sicherungen/20250715-100000-ersetzt"_s),
         u"Die Sicherung konnte nicht wiederhergestellt werden, und die bisherige Datenbank ließ "
         u"sich nicht an ihren Platz zurückbringen. Sie liegt vollständig im Ordner "
         u"„/daten/Sicherungen/20250715-100000-ersetzt“. Es wurde nichts gelöscht und keine neue "
         u"Datenbank angelegt."_s},
    };
    // The whole sentence is compared, since it tells the user what state the data is in. Reasons,
    // names and paths appear in it as given.
    for (const auto &[failure, text] : cases)
        EXPECT_EQ(failure.germanDescription(), text);
}

TEST(StoreBackup, FolderNamesAreTheSalonsLocalTime)
{
    // In July the salon is two hours ahead of UTC, in March before the clock change one hour, so
    // both times become 09:30:05.
    EXPECT_EQ(StoreBackup::folderName(utc(2025, 7, 14, 7, 30, 5)), u"20250714-093005"_s);
    EXPECT_EQ(StoreBackup::folderName(utc(2025, 3, 14, 8, 30, 5)), u"20250314-093005"_s);
}

TEST(StoreBackup, ListsDatedFoldersNewestFirst)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"Sicherungen"_s);
    // No folder yet is the state before the first backup, not a failure.
    EXPECT_TRUE(StoreBackup::list(root).isEmpty());

    for (const QString &name : {u"20250114-080000"_s, u"20250314-080000"_s, u"20251314-080000"_s,
                                u"2025-03-14-080000"_s, u"20250314-0800"_s, u"x20250314-080000"_s,
                                u"20250314-090000.partial"_s, u"20250314-080000-2"_s,
                                u"20250314-080000-0"_s, u"20250314-080000-ersetzt"_s,
                                u"20250314-080000-ersetzt-2"_s})
        QDir().mkpath(root + u'/' + name);
    // 5 bytes here and 2 in the hidden file below. The expected byte counts are these sizes, so
    // files in subfolders and hidden files are counted.
    storeBackupWriteFile(root + u"/20250314-080000/Store/Tandor.sqlite"_s, "12345");
    storeBackupWriteFile(root + u"/20250114-080000/.versteckt"_s, "12");

    // A date and time with an optional number make a backup name; -0, -ersetzt and .partial do
    // not. 20251314 has the right form but a thirteenth month, so it is listed without a time.
    // 08:00:00 in winter time is 07:00:00 UTC.
    const QList<StoreBackup::Backup> expected{
        {u"20251314-080000"_s, root + u"/20251314-080000"_s, std::nullopt, 0},
        {u"20250314-080000-2"_s, root + u"/20250314-080000-2"_s, utc(2025, 3, 14, 7, 0, 0), 0},
        {u"20250314-080000"_s, root + u"/20250314-080000"_s, utc(2025, 3, 14, 7, 0, 0), 5},
        {u"20250114-080000"_s, root + u"/20250114-080000"_s, utc(2025, 1, 14, 7, 0, 0), 2},
    };
    EXPECT_EQ(StoreBackup::list(root), expected);
}

/**
 * A backup of the filled store (two clients), and the live store gone on to three clients,
 * closed as a restore finds it.
 */
struct StoreRestoreScene
{
    FilledStore filled;
    // Made while the store has two clients: members are initialised in this order, and the
    // constructor adds the third client only afterwards. Placed above filled, it would use a store
    // that does not exist yet.
    StoreBackup::Backup backup = filled.backup();
    // 10:00:00 in the salon, which gives the name of the folder below.
    const QDateTime restoreNow = utc(2025, 7, 15, 8, 0, 0);
    const QString asideName = u"20250715-100000-ersetzt"_s;

    StoreRestoreScene() { addAClient(filled.store); }

    QString restore() const { return restore(backup); }
    QString restore(const StoreBackup::Backup &chosen) const
    {
        return StoreBackup::restore(chosen, filled.root(), filled.store.path(), restoreNow);
    }
    QString backupStoreFile() const { return backup.folderPath + u"/Store/"_s + storeFileName; }
    // Where a restore builds its copy, beside the store folder. The tests expect it gone
    // afterwards, whether the restore failed or not.
    QString staging() const { return filled.storeFolder() + u".wiederherstellung"_s; }
};

QByteArray restoreFileBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so two missing files compare as equal; the failure cases
    // below rely on this where prepare took the backup's file away.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 restoredClientsIn(const QString &storeFile)
{
    // Read-only, so that looking at a store does not change it.
    StoreContext store(StoreModel::schema(), storeFile, SqliteDatabase::Mode::ReadOnly);
    return store.count(u"Client"_s);
}

/** A backup under the scene's root of a store written by an older version: a client and its pet. */
StoreBackup::Backup olderBackup(const StoreRestoreScene &scene, int version)
{
    // Has the form of a backup name, without which list would pass it over, and a date of its own
    // beside the scene's backup.
    const QString id = u"20250701-080000"_s;
    writeOlderStore(scene.filled.root() + u'/' + id + u"/Store/"_s + storeFileName, version);
    for (const StoreBackup::Backup &backup : StoreBackup::list(scene.filled.root())) {
        if (backup.id == id)
            return backup;
    }
    // Marks the test as failed but does not end it.
    ADD_FAILURE() << "the older backup is not listed";
    return {};
}

class StoreBackupRestoreOlder : public testing::TestWithParam<int>
{
};

TEST_P(StoreBackupRestoreOlder, UpgradesTheCopyBeforeItTakesTheStoresPlace)
{
    StoreRestoreScene scene;
    const StoreBackup::Backup older = olderBackup(scene, GetParam());
    const QString olderFile = older.folderPath + u"/Store/"_s + storeFileName;
    const QByteArray olderBytes = restoreFileBytes(olderFile);

    const QString aside = scene.restore(older);

    StoreContext restored(StoreModel::schema(), scene.filled.store.path(),
                          SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(restored.storedSchemaVersion(), StoreModel::currentVersion);
    // The older backup has one client, the scene's own backup two and the live store three, so
    // each count tells where the rows came from.
    EXPECT_EQ(restored.count(u"Client"_s), 1);
    EXPECT_EQ(restored.count(u"Pet"_s), 1);
    EXPECT_EQ(restoredClientsIn(aside + u"/Store/"_s + storeFileName), 3);
    // The backup stays at its own version, to be restored again.
    EXPECT_EQ(restoreFileBytes(olderFile), olderBytes);
    EXPECT_FALSE(QFileInfo::exists(scene.staging()));
}

// Range leaves out its end: with an oldest version of 1 and a current one of 4 it would run 1, 2
// and 3.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, StoreBackupRestoreOlder,
                         testing::Range(StoreModel::oldestVersion, StoreModel::currentVersion),
                         [](const testing::TestParamInfo<int> &row) {
                             return "Version" + std::to_string(row.param);
                         });

TEST(StoreBackupRestore, AStoreFolderThatCannotEvenMoveBackIsNamedWhereItLies)
{
    StoreRestoreScene scene;
    const QString aside = scene.filled.root() + u'/' + scene.asideName;
    std::optional<StoreBackup::Failure> failure;
    {
        FaultyDisk disk;
        // Where the folders must move one after the other: both the copy's move into place
        // and the store folder's move back.
        disk.refuseExchanges();
        // The store folder's move to the aside place is not affected, so the store is already away
        // when the next move fails.
        disk.failMovesTo(scene.filled.storeFolder());
        failure = thrownBy<StoreBackup::Failure>([&] { scene.restore(); });
    }

    // Names the aside folder, the one place where the store now lies.
    EXPECT_EQ(failure, StoreBackup::Failure::storeSetAside(aside));
    EXPECT_FALSE(QFileInfo::exists(scene.filled.storeFolder()));
    EXPECT_EQ(restoredClientsIn(aside + u"/Store/"_s + storeFileName), 3);
    EXPECT_FALSE(QFileInfo::exists(scene.staging()));
    // The aside folder is no backup and is not offered as one.
    EXPECT_EQ(StoreBackup::list(scene.filled.root()), QList<StoreBackup::Backup>{scene.backup});

    // The next opening puts the store back where it was.
    const std::optional<StoreBackup::InterruptedRestore> ended =
        StoreBackup::finishInterruptedRestore(scene.filled.store.path());
    // The faulty disk ended with its block, so the move back can succeed now.
    ASSERT_TRUE(ended.has_value());
    // Undone means here that the replaced store is back: three clients, not the backup's two.
    EXPECT_EQ(ended->outcome, StoreBackup::InterruptedRestore::Outcome::Undone);
    EXPECT_EQ(restoredClientsIn(scene.filled.store.path()), 3);
    EXPECT_FALSE(QFileInfo::exists(aside));
}

TEST(StoreBackupRestore, PutsTheBackupInPlaceAndKeepsTheReplacedStoreAside)
{
    StoreRestoreScene scene;
    const QByteArray backupBytes = restoreFileBytes(scene.backupStoreFile());
    // Left by a restore that was cut off.
    storeBackupWriteFile(scene.staging() + u"/Rest.txt"_s, "halb");

    const QString aside = scene.restore();

    EXPECT_EQ(aside, scene.filled.root() + u'/' + scene.asideName);
    // Two clients are the backup's, and the three set aside are those of the store it replaced.
    EXPECT_EQ(restoredClientsIn(scene.filled.store.path()), 2);
    EXPECT_EQ(restoredClientsIn(aside + u"/Store/"_s + storeFileName), 3);
    EXPECT_EQ(modeOf(scene.filled.storeFolder()), 0700);
    EXPECT_FALSE(QFileInfo::exists(scene.staging()));
    // The backup stays as it was and is still the only one offered.
    EXPECT_EQ(restoreFileBytes(scene.backupStoreFile()), backupBytes);
    EXPECT_EQ(StoreBackup::list(scene.filled.root()), QList<StoreBackup::Backup>{scene.backup});
    EXPECT_EQ(entriesOf(scene.filled.root()), (QStringList{scene.backup.id, scene.asideName}));
}

/** Whether another instance opening the store in `folder` would find it in use. */
bool lockedElsewhere(const QString &folder)
{
    // A lock that is obtained is released again when the lambda ends, so the trial leaves nothing
    // held.
    const std::optional<StoreError> refusal = thrownBy<StoreError>([&] { StoreFolderLock attempt(folder); });
    // Errors of another kind do not count as locked.
    return refusal && refusal->kind() == StoreError::Kind::StoreInUse;
}

TEST(StoreBackupRestore, TheStoreFolderStaysLockedUntilTheStoreIsOpenedAgain)
{
    StoreRestoreScene scene;
    const QString folder = scene.filled.storeFolder();
    std::unique_ptr<StoreFolderLock> lock = StoreFolderLock::whileClosed(folder);
    // Empty until the hook has seen the copy's folder being made, so a restore that makes no such
    // folder fails the check below instead of passing unnoticed.
    std::optional<bool> lockedWhileCopying;
    StoreFiles::setFaultHook([&](StoreFiles::Operation operation, const QString &path) {
        if (operation == StoreFiles::Operation::CreateFolder && path.endsWith(u".wiederherstellung"_s))
            lockedWhileCopying = lockedElsewhere(folder);
        // 0 is no fault: the hook only watches, and the operation goes on.
        return 0;
    });
    // The hook outlives this scope unless it is cleared, and it refers to local variables, so it
    // is taken off however the test ends.
    const auto unhook = qScopeGuard([] { StoreFiles::setFaultHook({}); });

    StoreBackup::restore(scene.backup, scene.filled.root(), scene.filled.store.path(), scene.restoreNow, {},
                         &lock);

    EXPECT_EQ(lockedWhileCopying, true);
    // The lock moved to the copy in the store's place; the store's next opening takes it over,
    // and only that one.
    EXPECT_EQ(restoredClientsIn(scene.filled.store.path()), 2);
    EXPECT_TRUE(lockedElsewhere(folder));
    // From here one opening may take the lock over. The store that opens next holds it, so others
    // are still refused.
    lock->handOver();
    std::unique_ptr<StoreContext> reopened = scene.filled.store.open();
    EXPECT_TRUE(lockedElsewhere(folder));
    // The old lock object no longer matters; the open store keeps the folder locked until it is
    // closed.
    lock.reset();
    EXPECT_TRUE(lockedElsewhere(folder));
    reopened.reset();
    EXPECT_FALSE(lockedElsewhere(folder));
}

TEST(StoreBackupRestore, AMissingStoreFolderIsTakenFromTheBackupWithNothingSetAside)
{
    StoreRestoreScene scene;
    // The whole folder goes, not only the store file, so there is nothing to move aside.
    QDir(scene.filled.storeFolder()).removeRecursively();

    scene.restore();

    EXPECT_EQ(restoredClientsIn(scene.filled.store.path()), 2);
    // No folder ending in -ersetzt stands beside the backup.
    EXPECT_EQ(entriesOf(scene.filled.root()), QStringList{scene.backup.id});
}

TEST(StoreBackupRestore, FurtherRestoresInTheSameSecondSetAsideUnderTheNextNumber)
{
    StoreRestoreScene scene;
    const QString root = scene.filled.root();
    QStringList asides;
    QByteArray firstReplaced;
    for (int restore = 0; restore < 3; ++restore) {
        // restoreNow is the same each time, so from the second restore on the plain name is taken.
        asides.append(QFileInfo(scene.restore()).fileName());
        if (restore == 0)
            firstReplaced = restoreFileBytes(root + u'/' + asides[0] + u"/Store/"_s + storeFileName);
        // The restored store has two clients again; this makes it three, so each restore replaces
        // a store of three.
        addAClient(scene.filled.store);
    }

    EXPECT_EQ(asides, (QStringList{scene.asideName, scene.asideName + u"-2"_s,
                                   scene.asideName + u"-3"_s}));
    // Each holds the store its restore replaced; the first one's stays as it was.
    EXPECT_EQ(restoreFileBytes(root + u'/' + asides[0] + u"/Store/"_s + storeFileName),
              firstReplaced);
    for (const QString &aside : std::as_const(asides))
        EXPECT_EQ(restoredClientsIn(root + u'/' + aside + u"/Store/"_s + storeFileName), 3);
    EXPECT_EQ(StoreBackup::list(root), QList<StoreBackup::Backup>{scene.backup});
}

TEST(StoreBackupRestore, FailuresLeaveTheStoreFolderAsItWasAndRemoveOnlyTheCopy)
{
    using Failure = StoreBackup::Failure;
    struct Case
    {
        const char *name;
        /** Prepares the scene and gives the backup to restore. */
        std::function<StoreBackup::Backup(StoreRestoreScene &)> prepare;
        Failure expected;
    };
    /** The backup copied to `folder` and described as lying there. */
    const auto movedTo = [](StoreRestoreScene &scene, const QString &folder) {
        QDir().mkpath(folder);
        copiedAsBackup(scene.filled, scene.backupStoreFile());
        // copiedAsBackup leaves its copy in Kopie; here it becomes the Store folder of the place
        // given.
        QDir().rename(scene.filled.store.dir.filePath(u"Kopie"_s), folder + u"/Store"_s);
        // The scene's own record with only the place changed, so that nothing but the place can be
        // the reason for a refusal.
        StoreBackup::Backup elsewhere = scene.backup;
        elsewhere.folderPath = folder;
        return elsewhere;
    };
    const QList<Case> cases{
        {"no store file in the backup",
         [&](StoreRestoreScene &scene) {
             QFile::remove(scene.backupStoreFile());
             return scene.backup;
         },
         Failure::restoreTargetMissing()},
        {"a cut-off backup",
         [&](StoreRestoreScene &scene) {
             QFile file(scene.backupStoreFile());
             file.resize(file.size() / 2);
             return scene.backup;
         },
         Failure::restoreFailed(u"Datenbank lässt sich nicht öffnen"_s)},
        {"a damaged page in the backup",
         [&](StoreRestoreScene &scene) {
             damageTable(scene.backupStoreFile(), u"Client"_s);
             return scene.backup;
         },
         Failure::restoreFailed(u"Datensätze nicht lesbar"_s)},
        {"a backup outside the root",
         [&](StoreRestoreScene &scene) {
             return movedTo(scene, scene.filled.store.dir.filePath(u"Anderswo/20250714-093005"_s));
         },
         Failure::backupOutsideRoot()},
        {"a detour out of the root",
         [&](StoreRestoreScene &scene) {
             StoreBackup::Backup detour =
                 movedTo(scene, scene.filled.store.dir.filePath(u"Anderswo/20250714-093005"_s));
             // As text this path begins with the root; resolved, it lies outside.
             detour.folderPath = scene.filled.root() + u"/../Anderswo/20250714-093005"_s;
             return detour;
         },
         Failure::backupOutsideRoot()},
        {"a link in the root to a folder outside",
         [&](StoreRestoreScene &scene) {
             const QString outside =
                 movedTo(scene, scene.filled.store.dir.filePath(u"Anderswo/20250714-093005"_s))
                     .folderPath;
             StoreBackup::Backup linked = scene.backup;
             linked.folderPath = scene.filled.root() + u"/20250714-120000"_s;
             // The link has a proper backup name and lies in the root, so only following it shows
             // that the content is elsewhere.
             QFile::link(outside, linked.folderPath);
             return linked;
         },
         Failure::backupOutsideRoot()},
        {"a linked store folder in the backup",
         [&](StoreRestoreScene &scene) {
             const QString inside = scene.backup.folderPath + u"/Store"_s;
             QDir().rename(inside, scene.filled.store.dir.filePath(u"Verlinkt"_s));
             // Here the backup folder is real and the Store folder in it is the link.
             QFile::link(scene.filled.store.dir.filePath(u"Verlinkt"_s), inside);
             return scene.backup;
         },
         Failure::backupOutsideRoot()},
        {"a folder of the root that is no backup",
         [&](StoreRestoreScene &scene) {
             StoreBackup::Backup aside = scene.backup;
             aside.folderPath = scene.filled.root() + u'/' + scene.asideName;
             // The content is a good backup, but a name ending in -ersetzt is that of a replaced
             // store.
             QDir().rename(scene.backup.folderPath, aside.folderPath);
             return aside;
         },
         Failure::backupOutsideRoot()},
        {"a backup of a newer version",
         [&](StoreRestoreScene &scene) {
             // Only the version number in the file is changed, to one above the current.
             SqliteDatabase(scene.backupStoreFile(), SqliteDatabase::Mode::ReadWrite)
                 .setUserVersion(StoreModel::currentVersion + 1);
             return scene.backup;
         },
         Failure::restoreFailed(u"Datenbank lässt sich nicht öffnen"_s)},
        // The next version's table is in the way as a view.
        {"an older backup that cannot be upgraded",
         [&](StoreRestoreScene &scene) {
             // The view does not keep the copy from being opened at version 3; the failure comes
             // with the upgrade and has its own reason.
             const StoreBackup::Backup older = olderBackup(scene, 3);
             SqliteDatabase(older.folderPath + u"/Store/"_s + storeFileName,
                            SqliteDatabase::Mode::ReadWrite)
                 .execute(u"CREATE VIEW TagDefinition AS SELECT 1 AS x"_s);
             return older;
         },
         Failure::restoreFailed(u"Datenbank lässt sich nicht aktualisieren"_s)},
    };
    for (const Case &row : cases) {
        StoreRestoreScene scene;
        const StoreBackup::Backup backup = row.prepare(scene);
        const QString root = scene.filled.root();
        // What prepare changed belongs to the state before. From here on nothing in the root, the
        // store folder or the backup may differ.
        const QStringList rootBefore = entriesOf(root);
        const QStringList storeBefore = entriesOf(scene.filled.storeFolder());
        const QByteArray storeBytes = restoreFileBytes(scene.filled.store.path());
        const QByteArray backupBytes = restoreFileBytes(scene.backupStoreFile());

        const auto failure = thrownBy<Failure>([&] { scene.restore(backup); });

        EXPECT_EQ(failure, row.expected) << row.name;
        EXPECT_EQ(entriesOf(scene.filled.storeFolder()), storeBefore) << row.name;
        EXPECT_EQ(restoreFileBytes(scene.filled.store.path()), storeBytes) << row.name;
        EXPECT_EQ(entriesOf(root), rootBefore) << row.name;
        EXPECT_EQ(restoreFileBytes(scene.backupStoreFile()), backupBytes) << row.name;
        EXPECT_FALSE(QFileInfo::exists(scene.staging())) << row.name;
    }
}

TEST(StoreBackupRestore, AFolderThatMayNotBeWrittenIsRefusedAsSuch)
{
    struct Case
    {
        const char *name;
        /** The folder made read-only. */
        std::function<QString(const StoreRestoreScene &)> folder;
    };
    const QList<Case> cases{
        // Fails at the copy, before anything moves.
        {"the store folder's parent",
         [](const StoreRestoreScene &scene) { return scene.filled.store.dir.path(); }},
        // Fails at the aside folder, after the copy was made and verified.
        {"the backup root", [](const StoreRestoreScene &scene) { return scene.filled.root(); }},
    };
    for (const Case &row : cases) {
        StoreRestoreScene scene;
        const QByteArray storeBytes = restoreFileBytes(scene.filled.store.path());
        std::optional<StoreBackup::Failure> failure;
        {
            FaultyDisk disk;
            // Comes after the scene is complete, since the scene itself has to write there.
            disk.writeProtectFolder(row.folder(scene));
            failure = thrownBy<StoreBackup::Failure>([&] { scene.restore(); });
        }

        EXPECT_EQ(failure, StoreBackup::Failure::restoreFailed(u"Ordner nicht beschreibbar"_s))
            << row.name;
        // The live store must be untouched even in the second case, where a verified copy was
        // already waiting beside it.
        EXPECT_EQ(restoreFileBytes(scene.filled.store.path()), storeBytes) << row.name;
        EXPECT_FALSE(QFileInfo::exists(scene.staging())) << row.name;
        EXPECT_EQ(StoreBackup::list(scene.filled.root()), QList<StoreBackup::Backup>{scene.backup})
            << row.name;
    }
}

} // namespace
