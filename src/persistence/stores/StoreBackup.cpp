#include "persistence/stores/StoreBackup.h"

#include "base/app/Logging.h"
#include "domain/calendar/SalonTime.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/SchemaMigrator.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/store/StoreFolderLock.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString folderNamePattern = u"yyyyMMdd-HHmmss"_s;

const QString stagingSuffix = u".partial"_s;
const QString lockSuffix = u".lock"_s;

// Far longer than any backup takes: where locks cannot be had, an unfinished copy begun longer
// ago than this is abandoned.
constexpr qint64 longestBackupSeconds = 24 * 60 * 60;

/** A dated name, with "-2", "-3" … for further backups in the same second. */
bool hasFolderNameShape(const QString &name)
{
    static const QRegularExpression shape(u"^[0-9]{8}-[0-9]{6}(-[1-9][0-9]*)?$"_s);
    return shape.match(name).hasMatch();
}

/** The time in the salon's zone that a dated name stands for. */
std::optional<QDateTime> folderDate(const QString &name)
{
    if (!hasFolderNameShape(name))
        return std::nullopt;
    // Day and time apart: a whole parse would go through the machine's zone.
    const QDate day = QDate::fromString(name.left(8), folderNamePattern.left(8));
    const QTime time = QTime::fromString(name.mid(9, 6), folderNamePattern.mid(9));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, SalonTime::timeZone());
}

/**
 * The lock on an unfinished copy, in a file beside its folder. A backup holds it from before
 * the folder exists until the folder is gone or has its dated name, so no other backup takes it
 * for abandoned meanwhile; the kernel drops it when the process ends, however it ends. The file
 * goes when the lock is let go: whoever finds the file replaced after locking it locked nothing.
 */
class StagingLock
{
public:
    enum class Outcome { Held, Busy, Unavailable };

    explicit StagingLock(const QString &staging)
        : m_path(QFile::encodeName(staging + lockSuffix))
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (StoreFiles::injectedFault(StoreFiles::Operation::Lock, staging + lockSuffix) != 0)
                return;
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_fd < 0)
                return;
            // flock, not fcntl locks: those would not keep out a second backup in this process.
            if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
                // On a file system without locks the file means nothing to anyone.
                m_outcome = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
                release(m_outcome == Outcome::Unavailable);
                return;
            }
            struct stat locked{};
            struct stat named{};
            if (::fstat(m_fd, &locked) == 0 && ::lstat(m_path.constData(), &named) == 0
                && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                m_outcome = Outcome::Held;
                return;
            }
            release(false);
        }
        // The file keeps being replaced: another backup is busy with this name.
        m_outcome = Outcome::Busy;
    }
    ~StagingLock() { release(m_outcome == Outcome::Held); }
    StagingLock(const StagingLock &) = delete;
    StagingLock &operator=(const StagingLock &) = delete;

    Outcome outcome() const { return m_outcome; }

private:
    void release(bool removeFile)
    {
        if (m_fd < 0)
            return;
        // Removed while still locked, so nobody locks the file on its way out.
        if (removeFile)
            ::unlink(m_path.constData());
        ::close(m_fd);
        m_fd = -1;
    }

    QByteArray m_path;
    int m_fd = -1;
    Outcome m_outcome = Outcome::Unavailable;
};

/**
 * Removes the copies that backups cut off (killed, power lost) left under the root, each as
 * large as the store, with their lock files; `own` is the running backup's. A copy whose lock
 * is held is being written. Where locks cannot be had, only a copy whose name is older than any
 * backup takes is removed.
 */
void removeLeftoverCopies(const QString &root, const QString &own, const QDateTime &now)
{
    const QDir folder(root);
    QSet<QString> copies;
    const auto entries = folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden
                                              | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        QString name = entry.fileName();
        if (entry.isFile()) {
            if (!name.endsWith(lockSuffix))
                continue;
            name.chop(lockSuffix.size());
        }
        if (name != own && name.endsWith(stagingSuffix)
            && hasFolderNameShape(name.chopped(stagingSuffix.size())))
            copies.insert(name);
    }
    for (const QString &name : std::as_const(copies)) {
        const QString staging = folder.filePath(name);
        const StagingLock lock(staging);
        bool abandoned = lock.outcome() == StagingLock::Outcome::Held;
        if (lock.outcome() == StagingLock::Outcome::Unavailable) {
            const std::optional<QDateTime> begun = folderDate(name.chopped(stagingSuffix.size()));
            abandoned = begun && begun->secsTo(now) > longestBackupSeconds;
        }
        const QFileInfo copy(staging);
        if (abandoned && copy.isDir() && !copy.isSymLink())
            QDir(staging).removeRecursively();
    }
}

/** German reasons for a root that cannot be listed; errno stays in the log's detail. */
QString unreadableReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"keine Berechtigung"_s;
    case ENOTDIR:
        return u"kein Ordner"_s;
    default:
        return u"Systemfehler "_s + QString::number(error);
    }
}

/**
 * Copies a folder owner-only into a new folder. The store file goes through SQLite's backup;
 * its journal, WAL and shared memory and the folder's lock belong to connections, not to the
 * store, and are left out. Symbolic links are not followed.
 */
void copyFolder(const QString &from, const QString &to, const QString &storeFileName = {},
                const StoreBackup::Progress &progress = {})
{
    const QFileInfo source(from);
    if (!source.isDir() || !source.isReadable())
        throw StoreError::fileSystem(ENOENT, u"the folder to copy cannot be read"_s);
    StoreFiles::createOwnerOnlyFolder(to);

    QSet<QString> leftOut;
    if (!storeFileName.isEmpty())
        leftOut = {storeFileName + u"-wal"_s, storeFileName + u"-shm"_s,
                   storeFileName + u"-journal"_s, StoreFolderLock::fileName};
    const auto entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString target = QDir(to).filePath(name);
        if (entry.isSymLink() || leftOut.contains(name))
            continue;
        if (name == storeFileName)
            SqliteDatabase(entry.filePath(), SqliteDatabase::Mode::ReadOnly).copyTo(target, progress);
        else if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else if (entry.isFile())
            StoreFiles::copyOwnerOnly(entry.filePath(), target);
    }
}

/**
 * The absolute path with links resolved as far as it exists, and a trailing "/", so that
 * neither a link nor a name that merely begins like another folder's fools the comparison.
 */
QString comparablePath(const QString &path)
{
    QFileInfo existing(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList missing;
    while (!existing.exists() && !existing.isRoot()) {
        missing.prepend(existing.fileName());
        existing = QFileInfo(existing.absolutePath());
    }
    QString resolved = existing.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing.absoluteFilePath();
    for (const QString &part : std::as_const(missing))
        resolved = QDir(resolved).filePath(part);
    return resolved + u'/';
}

/**
 * Rows per entity counted from each table's own b-tree, never from an index: every page of
 * every table is read and checked on the way, so a cut-off or damaged copy fails here instead
 * of being counted from an intact index.
 */
StoreBackup::EntityCounts tableCounts(SqliteDatabase &database, const StoreSchema &schema)
{
    StoreBackup::EntityCounts counts;
    for (const EntityDescription &entity : schema.entities()) {
        auto statement = database.prepare(u"SELECT count(*) FROM "_s
                                          + SchemaSql::quoted(entity.name()) + u" NOT INDEXED"_s);
        statement.step();
        counts.insert(entity.name(), statement.columnInt64(0));
    }
    return counts;
}

/** Removes the folder or file at `path` without following a link. */
void removeRestoreCopy(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

StoreBackup::Backup StoreBackup::backupClosedStore(const QString &storePath, const QString &root,
                                                   const EntityCounts &expectedCounts,
                                                   const QDateTime &now, const Progress &progress)
{
    const QFileInfo storeFile(storePath);
    const QString storeFolder = storeFile.absolutePath();
    if (!storeFile.isFile())
        throw Failure::storeMissing();
    if (comparablePath(root).startsWith(comparablePath(storeFolder)))
        throw Failure::backupInsideStoreFolder();

    // The copy is made and verified under a name that is no backup's, and takes the dated name
    // only once verified: a failed or interrupted copy is never listed.
    QString name;
    QString backupFolder;
    QString staging;
    std::optional<StagingLock> lock;
    try {
        StoreFiles::createOwnerOnlyFolder(root);
        // A second backup in the same second takes the next free number, so a retry just works.
        // The copy's folder is made exclusively: two racing backups never share one.
        for (int number = 1;; ++number) {
            name = folderName(now) + (number > 1 ? u'-' + QString::number(number) : QString());
            backupFolder = QDir(root).filePath(name);
            staging = backupFolder + stagingSuffix;
            // Locked before the dated name is looked for: a backup lets go only once its copy
            // has that name. Without locks the copy goes ahead unlocked; its fresh name
            // protects it then.
            lock.emplace(staging);
            if (lock->outcome() == StagingLock::Outcome::Busy || QFileInfo::exists(backupFolder))
                continue;
            if (StoreFiles::makeFolder(staging))
                break;
            if (errno != EEXIST)
                throw StoreError::fileSystem(errno, u"cannot create the backup folder"_s);
        }
    } catch (const StoreError &error) {
        throwAsBackupFailure(error);
    }
    removeLeftoverCopies(root, QFileInfo(staging).fileName(), now);
    const QString storeFolderName = QFileInfo(storeFolder).fileName();
    try {
        copyFolder(storeFolder, QDir(staging).filePath(storeFolderName), storeFile.fileName(),
                   progress);
        // Checked while the disk still writes the copy; it takes its dated name only once
        // it is on the disk, so a backup cut off by a power failure is never listed.
        verify(QDir(staging).filePath(storeFolderName), storeFile.fileName(), expectedCounts);
        StoreFiles::syncFolder(staging);
        moveFolder(staging, backupFolder, name);
    } catch (const StoreError &error) {
        QDir(staging).removeRecursively();
        throwAsBackupFailure(error);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    try {
        StoreFiles::syncFolderEntries(root);
    } catch (const StoreError &error) {
        QDir(backupFolder).removeRecursively();
        throwAsBackupFailure(error);
    }
    return Backup{name, backupFolder, now, folderSize(QDir(backupFolder).filePath(storeFolderName))};
}

std::optional<StoreBackup::Failure> StoreBackup::writeFailure(const StoreError &error)
{
    if (StoreError::meansDiskFull(error.domain(), error.code()))
        return Failure::diskFull();
    if (error.kind() == StoreError::Kind::Sqlite) {
        // Only writes: a failed read of the store is not the backup folder's fault.
        switch (error.systemCode()) {
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
        case SQLITE_IOERR_TRUNCATE:
            return Failure::folderNotWritable();
        default:
            break;
        }
        switch (error.systemCode() & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Failure::folderNotWritable();
        default:
            return std::nullopt;
        }
    }
    if (error.kind() == StoreError::Kind::FileSystem) {
        switch (error.systemCode()) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Failure::folderNotWritable();
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void StoreBackup::throwAsBackupFailure(const StoreError &error)
{
    if (std::optional<Failure> failure = writeFailure(error))
        throw *std::move(failure);
    throw error;
}

void StoreBackup::moveFolder(const QString &fromPath, const QString &toPath, const QString &name)
{
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(toPath);
    if (StoreFiles::injectedFault(StoreFiles::Operation::Rename, toPath) != 0)
        throw StoreError::fileSystem(errno, u"cannot move the folder"_s);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        throw Failure::backupExists(name);
    // A file system without the no-replace flag: the folder was free a moment ago.
    if ((errno == EINVAL || errno == ENOSYS) && !QFileInfo::exists(toPath)
        && ::rename(from.constData(), to.constData()) == 0)
        return;
    throw StoreError::fileSystem(errno, u"cannot move the folder"_s);
}

void StoreBackup::verify(const QString &backupFolder, const QString &storeFileName,
                         const EntityCounts &expectedCounts)
{
    if (storeCounts(backupFolder, storeFileName).counts != expectedCounts)
        throw Failure::verificationFailed(u"Anzahl der Datensätze weicht ab"_s);
}

StoreBackup::CountedStore StoreBackup::storeCounts(const QString &folder,
                                                   const QString &storeFileName, bool older)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw Failure::verificationFailed(u"Kopie nicht lesbar"_s);

    // Read-only and in place: neither created nor upgraded. Only a store of this model opens,
    // or, when asked for, one of an older version that the upgrader knows.
    std::shared_ptr<const StoreSchema> model = StoreModel::schema();
    std::unique_ptr<SqliteDatabase> store;
    int version = 0;
    try {
        store = std::make_unique<SqliteDatabase>(QDir(folder).filePath(storeFileName),
                                                 SqliteDatabase::Mode::ReadOnly);
        version = store->userVersion();
        if (older && version != model->version() && version >= model->oldestUpgradableVersion())
            model = StoreModel::schemaAtVersion(version);
        if (!model || version != model->version())
            throw StoreError(StoreError::Kind::UnsupportedSchemaVersion, QString());
        SchemaMigrator::verify(*store, *model);
    } catch (const StoreError &) {
        throw Failure::verificationFailed(u"Datenbank lässt sich nicht öffnen"_s);
    }

    try {
        EntityCounts counts = tableCounts(*store, *model);
        store->close();
        return {version, std::move(counts)};
    } catch (const StoreError &) {
        throw Failure::verificationFailed(u"Datensätze nicht lesbar"_s);
    }
}

void StoreBackup::upgradeRestoreCopy(const QString &folder, const QString &storeFileName,
                                     const EntityCounts &backupCounts)
{
    try {
        SqliteDatabase store(QDir(folder).filePath(storeFileName), SqliteDatabase::Mode::ReadWrite);
        SchemaMigrator::prepare(store, *StoreModel::schema());
        store.close();
    } catch (const StoreError &error) {
        if (writeFailure(error))
            throw;
        throw Failure::verificationFailed(u"Datenbank lässt sich nicht aktualisieren"_s);
    }
    // The upgrade adds tables and columns; every row of the backup must still be there.
    const EntityCounts upgraded = storeCounts(folder, storeFileName).counts;
    for (auto it = backupCounts.cbegin(); it != backupCounts.cend(); ++it) {
        if (upgraded.value(it.key(), -1) != it.value())
            throw Failure::verificationFailed(u"Anzahl der Datensätze weicht ab"_s);
    }
}

QString StoreBackup::restore(const Backup &backup, const QString &root, const QString &storePath,
                             const QDateTime &now, const Progress &progress,
                             std::unique_ptr<StoreFolderLock> *lock)
{
    requireInsideRoot(backup, root);
    const QFileInfo storeFile(storePath);
    const QString storeFileName = storeFile.fileName();
    const QString storeFolder = storeFile.absolutePath();
    const QString storeFolderName = QFileInfo(storeFolder).fileName();
    const QString source = QDir(backup.folderPath).filePath(storeFolderName);
    const QFileInfo sourceFile(QDir(source).filePath(storeFileName));
    // A link would lead out of the backup root.
    if (QFileInfo(source).isSymLink() || sourceFile.isSymLink())
        throw Failure::backupOutsideRoot();
    if (!sourceFile.isFile())
        throw Failure::restoreTargetMissing();
    CountedStore expected;
    try {
        expected = storeCounts(source, storeFileName, true);
    } catch (const Failure &failure) {
        throw Failure::restoreFailed(failure.value());
    }

    // Copied, upgraded and verified beside the store folder under a name that is never a
    // store's, so that the store folder moves only once a whole copy is ready to take its place.
    const QString staging = restoreCopyPath(storeFolder);
    QString asideName = folderName(now) + u"-ersetzt"_s;
    QString aside = QDir(root).filePath(asideName);
    // A swap cut off is ended first: then a copy left behind was never the store.
    finishInterruptedRestore(storePath);
    try {
        removeRestoreCopy(staging);
        StoreFiles::createOwnerOnlyFolder(QFileInfo(storeFolder).absolutePath());
        if (!StoreFiles::makeFolder(staging))
            throw StoreError::fileSystem(errno, u"cannot create the restore's copy folder"_s);
        copyFolder(source, staging, storeFileName, progress);
        try {
            if (storeCounts(staging, storeFileName, true).counts != expected.counts)
                throw Failure::verificationFailed(u"Anzahl der Datensätze weicht ab"_s);
            // A backup from before the last model upgrade is brought up to date here, never
            // in the live store's place.
            if (expected.version != StoreModel::currentVersion)
                upgradeRestoreCopy(staging, storeFileName, expected.counts);
        } catch (const Failure &failure) {
            throw Failure::restoreFailed(failure.value());
        }

        // Whole and on the disk before it takes the store's place.
        const QByteArray token = markRestoreCopy(staging);
        StoreFiles::syncFolder(staging);

        // Another instance may open the store the moment the copy is in its place.
        std::unique_ptr<StoreFolderLock> copyLock =
            lock ? StoreFolderLock::whileClosed(staging) : nullptr;
        const QFileInfo live(storeFolder);
        const bool liveExists = live.exists() || live.isSymLink();
        if (liveExists) {
            // A further restore in the same second sets aside under the next free number; the
            // folder is made exclusively, so no earlier replaced store is ever joined.
            const QString firstName = asideName;
            for (int number = 2; !StoreFiles::makeFolder(aside); ++number) {
                if (errno != EEXIST)
                    throw StoreError::fileSystem(errno, u"cannot create the aside folder"_s);
                asideName = firstName + u'-' + QString::number(number);
                aside = QDir(root).filePath(asideName);
            }
        }
        try {
            swapInRestoreCopy(storeFolder, token, liveExists ? aside : QString());
        } catch (...) {
            if (liveExists)
                QDir().rmdir(aside); // only while nothing was set aside in it
            throw;
        }
        if (lock)
            *lock = std::move(copyLock);
        try {
            StoreFiles::syncFolderEntries(QFileInfo(storeFolder).absolutePath());
        } catch (const StoreError &error) {
            // The copy is in the store's place either way; only a power failure could undo it.
            qCWarning(lcPersistence, "Restored store folder not synced: %s", error.what());
        }
    } catch (const StoreError &error) {
        removeRestoreCopy(staging);
        // The backup texts of a full disk or a locked folder speak of a backup not made.
        if (std::optional<Failure> failure = writeFailure(error)) {
            throw Failure::restoreFailed(failure->kind() == Failure::Kind::DiskFull
                                             ? u"nicht genug Speicherplatz frei"_s
                                             : u"Ordner nicht beschreibbar"_s);
        }
        throw;
    } catch (...) {
        removeRestoreCopy(staging);
        throw;
    }
    return aside;
}

void StoreBackup::requireInsideRoot(const Backup &backup, const QString &root)
{
    const QFileInfo folder(QDir::cleanPath(QFileInfo(backup.folderPath).absoluteFilePath()));
    if (folder.isSymLink() || !hasFolderNameShape(folder.fileName())
        || comparablePath(folder.absolutePath()) != comparablePath(root))
        throw Failure::backupOutsideRoot();
}

StoreBackup::EntityCounts StoreBackup::entityCounts(StoreContext &context)
{
    EntityCounts counts;
    for (const EntityDescription &entity : context.schema().entities())
        counts.insert(entity.name(), context.count(entity.name()));
    return counts;
}

QList<StoreBackup::Backup> StoreBackup::list(const QString &root)
{
    // QDir lists an unreadable folder as empty; asked first, it says why it cannot be read.
    const QFileInfo rootInfo(root);
    if (rootInfo.exists() || rootInfo.isSymLink()) {
        DIR *folder = ::opendir(QFile::encodeName(root).constData());
        if (!folder)
            throw Failure::folderUnreadable(unreadableReason(errno));
        ::closedir(folder);
    }
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    names.removeIf([](const QString &name) { return !hasFolderNameShape(name); });
    std::sort(names.begin(), names.end(), std::greater<>());

    QList<Backup> backups;
    for (const QString &name : std::as_const(names)) {
        const QString folder = QDir(root).filePath(name);
        backups.append(Backup{name, folder, folderDate(name), folderSize(folder)});
    }
    return backups;
}

QString StoreBackup::folderName(const QDateTime &time)
{
    return QLocale::c().toString(time.toTimeZone(SalonTime::timeZone()), folderNamePattern);
}

qint64 StoreBackup::folderSize(const QString &path)
{
    qint64 size = 0;
    QDirIterator items(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QFileInfo item = items.nextFileInfo();
        if (item.isFile() && !item.isSymLink())
            size += item.size();
    }
    return size;
}
