#pragma once

#include "persistence/errors/StoreBackupFailure.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class StoreContext;
class StoreError;
class StoreFolderLock;

/**
 * Verified copies of a closed store's folder, one dated folder per backup under a root. A
 * backup counts only when its copy opens as a store of the current model and holds exactly the
 * rows counted in the live store just before it was closed.
 *
 * Folders and files made here are owner-only. The store file is copied through SQLite's online
 * backup, never byte by byte.
 */
class StoreBackup
{
public:
    StoreBackup() = delete;

    using Failure = StoreBackupFailure;
    /** Rows per entity name. */
    using EntityCounts = QMap<QString, qint64>;
    /** Called from the copying thread with the store's pages copied so far and their number. */
    using Progress = std::function<void(qint64 done, qint64 total)>;

    struct Backup
    {
        /** The dated folder's name. */
        QString id;
        QString folderPath;
        /** Read back from the folder name; none when it does not parse. */
        std::optional<QDateTime> createdAt;
        /** The size of everything in the backup's copy. */
        qint64 byteCount = 0;

        friend bool operator==(const Backup &, const Backup &) = default;
    };

    /**
     * Copies the folder of the store file at `storePath` into root/<folderName(now)>/ (with
     * "-2", "-3" … when that name is taken) and verifies the copy against `expectedCounts`,
     * taken by entityCounts before the store was closed. The copy gets its dated name only
     * once verified and on the disk; a copy that fails is removed, so only verified backups
     * are ever listed. Copies that earlier backups left unfinished under
     * the root are removed, but none that another backup is still writing: each holds a lock
     * beside its copy while it writes. Throws Failure (also for a full disk or a folder
     * that may not be written), or StoreError for other failures of the file system.
     * May run on any thread while nothing else uses the closed store.
     */
    static Backup backupClosedStore(const QString &storePath, const QString &root,
                                    const EntityCounts &expectedCounts, const QDateTime &now,
                                    const Progress &progress = {});
    /** What a failed write of a backup means for the user; none for other store errors. */
    static std::optional<Failure> writeFailure(const StoreError &error);
    /**
     * The backups under the root, newest first; empty when there is no root. Throws
     * Failure::folderUnreadable for a root that exists but cannot be listed.
     */
    static QList<Backup> list(const QString &root);
    /** Every entity of the context's model with its row count. Throws StoreError. */
    static EntityCounts entityCounts(StoreContext &context);
    /** The time in the salon's zone as yyyyMMdd-HHmmss; such names sort in time order. */
    static QString folderName(const QDateTime &time);
    /**
     * Proves one copied store folder: opens its store file read-only where it lies, without
     * upgrading it, reads every table whole and compares the rows counted with
     * `expectedCounts`. The copy is one file without a journal (SqliteDatabase::copyTo), so the
     * check leaves the folder as it was. Throws Failure::verificationFailed.
     */
    static void verify(const QString &backupFolder, const QString &storeFileName,
                       const EntityCounts &expectedCounts);
    /**
     * Puts the backup's copy of the store folder in place of the folder of the closed store
     * file at `storePath`. The copy is made beside the store folder and verified against the
     * rows of the backup's own store file before anything moves; a backup of an older model
     * version is upgraded there and verified again. Then the store folder goes into
     * root/<folderName(now)>-ersetzt/ (with "-2", "-3" … when that name is taken) and the copy
     * takes its place. Any failure leaves the store folder as it was and the backup untouched;
     * only the unfinished copy is removed. Should the store folder not even move back,
     * Failure::storeSetAside names where it lies.
     * Returns the folder holding the replaced store folder. Throws Failure (also for a full
     * disk or a folder that may not be written), or StoreError for other failures of the file
     * system. May run on any thread while nothing else uses the closed store; `progress`
     * hears of the copy as backupClosedStore's does.
     *
     * With `lock` holding the store folder's lock (StoreFolderLock::whileClosed), the copy is
     * locked before it takes the store folder's place and `lock` holds the copy's lock
     * afterwards: the folder at the store's place is never without this process's lock.
     */
    static QString restore(const Backup &backup, const QString &root, const QString &storePath,
                           const QDateTime &now, const Progress &progress = {},
                           std::unique_ptr<StoreFolderLock> *lock = nullptr);

    /** How a restore cut off in its swap was brought to an end. */
    struct InterruptedRestore
    {
        /** Finished: the backup's copy is the store now; undone: the store is as it was. */
        enum class Outcome { Finished, Undone };
        Outcome outcome;
        /** Where the replaced store lies after a finished one. */
        QString asideFolder;
    };
    /**
     * Before the store file at `storePath` is opened: ends a restore whose swap of the store
     * folder and the backup's copy was cut off (a kill, a logout, a power failure), finishing it
     * where the whole copy is ready, else undoing it, so that a store is always found where it
     * was. None when no restore was cut off. Throws StoreError(StoreInUse) while another
     * instance swaps, StoreError for a failure of the file system.
     */
    static std::optional<InterruptedRestore> finishInterruptedRestore(const QString &storePath);

private:
    [[noreturn]] static void throwAsBackupFailure(const StoreError &error);
    /** Where a restore makes its copy, beside the store folder. */
    static QString restoreCopyPath(const QString &storeFolder);
    /** Marks the restore's copy as whole, before it is synced; returns the restore's token. */
    static QByteArray markRestoreCopy(const QString &copy);
    /**
     * Puts the marked, synced copy in the store folder's place, the store folder (if any) into
     * `aside` (a new folder; empty without a store folder). A cut at any moment is ended by
     * finishInterruptedRestore. Throws with everything as it was, or Failure::storeSetAside.
     */
    static void swapInRestoreCopy(const QString &storeFolder, const QByteArray &token,
                                  const QString &aside);
    /** Renames a folder, never over an existing one; one in the way fails as backupExists(name). */
    static void moveFolder(const QString &from, const QString &to, const QString &name);
    struct CountedStore
    {
        int version = 0;
        EntityCounts counts;
    };
    /**
     * Opens the store file read-only where it lies and counts every table's rows; `older`
     * admits the older model versions the upgrader knows.
     */
    static CountedStore storeCounts(const QString &folder, const QString &storeFileName,
                                    bool older = false);
    /** Upgrades a restore's copy of an older store and proves that it kept every row. */
    static void upgradeRestoreCopy(const QString &folder, const QString &storeFileName,
                                   const EntityCounts &backupCounts);
    /** Throws BackupOutsideRoot unless the backup is a dated folder right inside the root. */
    static void requireInsideRoot(const Backup &backup, const QString &root);
    static qint64 folderSize(const QString &path);
};
