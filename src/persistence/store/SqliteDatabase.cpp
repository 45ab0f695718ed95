#include "persistence/store/SqliteDatabase.h"

#include "base/app/Logging.h"
#include "persistence/store/GatheringVfs.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/store/StoreFolderLock.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Enough for every statement shape of a running session; beyond it statements are one-off.
constexpr size_t statementCacheLimit = 512;

/**
 * Whether a read-only connection may treat the file as immutable. Even a read-only connection
 * makes -wal and -shm files beside a WAL database and leaves them behind. A WAL database
 * without a -wal file is held by no connection and whole in its file, so nothing is missed by
 * reading only the file; a -wal file may hold commits, which need the usual reading.
 */
bool isIdleWalDatabase(const QString &path)
{
    if (QFileInfo::exists(path + u"-wal"_s))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bytes 18 and 19 of the header are the write and read versions; 2 means WAL.
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2
        && header[19] == 2;
}

/** The name that sqlite3_open_v2 takes for the file. */
QByteArray openName(const QString &path, bool immutable)
{
    if (!immutable)
        return QFile::encodeName(path);
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(u"immutable=1"_s);
    return url.toEncoded();
}

/**
 * The copy takes the store's WAL flag with its first page; set back, the copy is one file that
 * even a read-only check opens without making companions beside it. These are the two header
 * bytes (write and read version) that "PRAGMA journal_mode = DELETE" sets, without opening a
 * WAL for it. Returns 0 or errno.
 */
int leaveWalMode(int file)
{
    unsigned char versions[2] = {};
    const ssize_t read = ::pread(file, versions, 2, 18);
    if (read < 0)
        return errno;
    if (read != 2 || versions[0] != 2 || versions[1] != 2)
        return 0;
    const unsigned char rollback[2] = {1, 1};
    const ssize_t written = ::pwrite(file, rollback, 2, 18);
    if (written < 0)
        return errno;
    return written == 2 ? 0 : EIO;
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path, Mode mode) : m_path(path), m_mode(mode)
{
    int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    bool immutable = false;
    if (isInMemory()) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    } else if (mode != Mode::ReadWrite) {
        // A store another connection writes must never be read as unchanging.
        immutable = mode == Mode::ReadOnly && isIdleWalDatabase(path);
        flags |= SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    } else {
        const QString folder = QFileInfo(path).absolutePath();
        try {
            StoreFiles::createOwnerOnlyFolder(folder);
            m_lock = std::make_unique<StoreFolderLock>(folder);
            // Made before SQLite sees it: its WAL and shared-memory files copy the file's mode.
            StoreFiles::createOwnerOnlyFile(path);
        } catch (const StoreError &error) {
            m_lock.reset();
            const bool refused = error.kind() == StoreError::Kind::FileSystem
                && (error.systemCode() == EACCES || error.systemCode() == EPERM
                    || error.systemCode() == EROFS);
            if (refused)
                throw StoreError::writeProtected(folder);
            throw;
        }
        flags |= SQLITE_OPEN_READWRITE;
    }

    const QByteArray name = isInMemory() ? QByteArray(":memory:") : openName(path, immutable);
    // An unchanging file is read ahead once its reads follow each other, as a copy's do; a
    // store written here has its log's frames written a commit at a time.
    const char *vfs = nullptr;
    if (immutable)
        vfs = GatheringVfs::name();
    else if (mode == Mode::ReadWrite && !isInMemory())
        vfs = GatheringVfs::storeName();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, vfs);
    if (rc != SQLITE_OK) {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        m_db = nullptr;
        m_lock.reset();
        throw StoreError::sqlite(code, u"open failed: "_s + message);
    }
    // SQLite opens a file it may not write read-only without a word; every save would fail.
    if (mode == Mode::ReadWrite && !isInMemory() && sqlite3_db_readonly(m_db, "main") == 1) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_lock.reset();
        throw StoreError::writeProtected(QFileInfo(path).absolutePath());
    }
    try {
        configure();
    } catch (...) {
        finalizeStatements();
        sqlite3_close(m_db);
        m_db = nullptr;
        m_lock.reset();
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    try {
        close();
    } catch (const StoreError &error) {
        qCWarning(lcPersistence, "Store close failed: %s", error.what());
        // A statement still in use must outlive us; close_v2 waits for it.
        for (auto &[sql, entry] : m_statements) {
            if (!entry.busy)
                sqlite3_finalize(entry.statement);
        }
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDatabase::configure()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // Temporary tables (long IN lists) must work on read-only connections too.
    execute(u"PRAGMA temp_store = MEMORY"_s);
    if (m_mode != Mode::ReadWrite && !isInMemory())
        return;
    execute(u"PRAGMA foreign_keys = ON"_s);
    if (isInMemory())
        return;
    auto journal = prepare(u"PRAGMA journal_mode = WAL"_s);
    if (!journal.step() || journal.columnText(0).compare(u"wal"_s, Qt::CaseInsensitive) != 0)
        throw StoreError::sqlite(SQLITE_ERROR, u"WAL mode unavailable"_s);
    execute(u"PRAGMA synchronous = FULL"_s);
    // A sync pass commits some eighty pages at a time; checkpoints every 16 MiB of log instead
    // of SQLite's 4 MiB copy the same pages back and sync both files a quarter as often.
    execute(u"PRAGMA wal_autocheckpoint = 4000"_s);
    // The snapshot and the lists read whole tables after every commit; a page cache that
    // holds a large store (64 MiB, against SQLite's 2 MB) keeps those reads out of the file.
    execute(u"PRAGMA cache_size = -65536"_s);
}

void SqliteDatabase::close()
{
    if (!m_db)
        return;
    for (const auto &[sql, entry] : m_statements) {
        if (entry.busy)
            throw StoreError(StoreError::Kind::InvalidRequest, u"statement still in use: "_s + sql);
    }
    if (inTransaction())
        execute(u"ROLLBACK"_s);
    if (!isInMemory() && m_mode == Mode::ReadWrite) {
        // Leaves the store whole in one file: backups and copies need nothing beside it.
        auto checkpoint = prepare(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        checkpoint.run();
    }
    finalizeStatements();
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        fail(u"close"_s);
    m_db = nullptr;
    m_lock.reset();
}

bool SqliteDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void SqliteDatabase::execute(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw StoreError::lastOf(m_db, text + u" in: "_s + sql);
    }
}

SqliteStatement SqliteDatabase::prepare(const QString &sql)
{
    if (!m_db)
        throw StoreError(StoreError::Kind::Closed, u"database closed"_s);
    const auto found = m_statements.find(sql);
    if (found != m_statements.end() && !found->second.busy)
        return SqliteStatement(m_db, found->second.statement, &found->second.busy);

    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw StoreError::sqlite(sqlite3_extended_errcode(m_db),
                                 QString::fromUtf8(sqlite3_errmsg(m_db)) + u" in: "_s + sql);
    if (found != m_statements.end() || m_statements.size() >= statementCacheLimit)
        return SqliteStatement(m_db, statement, nullptr);
    CachedStatement &entry = m_statements[sql];
    entry.statement = statement;
    return SqliteStatement(m_db, statement, &entry.busy);
}

void SqliteDatabase::copyTo(const QString &destinationPath,
                            const std::function<void(qint64 done, qint64 total)> &progress)
{
    if (!m_db)
        throw StoreError(StoreError::Kind::Closed, u"database closed"_s);
    if (!StoreFiles::createOwnerOnlyFile(destinationPath))
        throw StoreError::fileSystem(EEXIST, u"the copy's file exists already"_s);
    // Closed only after the copy's connection: closing any descriptor of a file drops the
    // locks that the process holds on it, SQLite's too.
    const int file = ::open(QFile::encodeName(destinationPath).constData(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        throw StoreError::fileSystem(errno, u"cannot open the copy"_s);

    sqlite3 *destination = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(destinationPath).constData(), &destination,
                             flags, GatheringVfs::name());
    // No journal and no syncs: nobody reads the new file before it is complete, a copy cut off
    // is thrown away, and whoever keeps the copy syncs it once (StoreFiles::syncFolder).
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(destination, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(destination, "main", m_db, "main");
        if (backup) {
            // In steps, so that a large store reports how far the copy is.
            constexpr int pagesPerStep = 1024;
            int stepped = SQLITE_OK;
            while (stepped == SQLITE_OK) {
                stepped = sqlite3_backup_step(backup, pagesPerStep);
                const qint64 total = sqlite3_backup_pagecount(backup);
                if (progress && (stepped == SQLITE_OK || stepped == SQLITE_DONE))
                    progress(total - sqlite3_backup_remaining(backup), total);
                // The disk writes what is copied meanwhile; the final sync waits for less.
                ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
            const int finished = sqlite3_backup_finish(backup);
            rc = stepped == SQLITE_DONE ? finished : stepped;
            if (rc == SQLITE_OK)
                rc = GatheringVfs::flush(destination);
        } else {
            rc = sqlite3_extended_errcode(destination);
        }
    } else if (destination) {
        rc = sqlite3_extended_errcode(destination);
    }
    const QString message = destination && rc != SQLITE_OK
        ? QString::fromUtf8(sqlite3_errmsg(destination))
        : QString();
    if (sqlite3_close(destination) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    const int written = rc == SQLITE_OK ? leaveWalMode(file) : 0;
    if (rc == SQLITE_OK && written == 0)
        ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(file);
    if (rc != SQLITE_OK)
        throw StoreError::sqlite(rc, u"copy failed: "_s + message);
    if (written != 0)
        throw StoreError::fileSystem(written, u"cannot write the copy's header"_s);
}

void SqliteDatabase::setSyncsEveryCommit(bool syncs)
{
    execute(syncs ? u"PRAGMA synchronous = FULL"_s : u"PRAGMA synchronous = NORMAL"_s);
}

void SqliteDatabase::syncLog()
{
    if (!m_db)
        throw StoreError(StoreError::Kind::Closed, u"database closed"_s);
    if (isInMemory() || isReadOnly())
        return;
    // The log's own file: a commit or a checkpoint would sync it only with new pages to write.
    sqlite3_file *log = nullptr;
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods)
        rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK)
        throw StoreError::sqlite(rc, u"cannot sync the write-ahead log"_s);
}

int SqliteDatabase::userVersion()
{
    auto statement = prepare(u"PRAGMA user_version"_s);
    statement.step();
    return int(statement.columnInt64(0));
}

void SqliteDatabase::setUserVersion(int version)
{
    // PRAGMA takes no parameters; the number is ours, not data.
    execute(u"PRAGMA user_version = "_s + QString::number(version));
}

int SqliteDatabase::parameterLimit() const
{
    return sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

void SqliteDatabase::fail(const QString &what) const
{
    throw StoreError::lastOf(m_db, what + u": "_s + QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void SqliteDatabase::finalizeStatements()
{
    for (auto &[sql, entry] : m_statements)
        sqlite3_finalize(entry.statement);
    m_statements.clear();
}
