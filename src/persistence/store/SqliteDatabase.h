#pragma once

#include "persistence/store/SqliteStatement.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <unordered_map>

class StoreFolderLock;
struct sqlite3;

/**
 * One SQLite connection. A read-write file store runs in WAL mode with synchronous=FULL and
 * foreign keys on, holds the lock of its folder and is created owner-only; a clean close
 * checkpoints the WAL into the database file. ":memory:" opens a private in-memory database.
 */
class SqliteDatabase
{
public:
    enum class Mode {
        /** Creates the file (and its folder) when missing. */
        ReadWrite,
        /**
         * Never writes and never creates, not even SQLite's -wal and -shm files of a store
         * that no connection holds; takes no lock. For checks before opening.
         */
        ReadOnly,
        /**
         * Never writes and takes no lock, for reading on another thread a store that this
         * process holds open for writing; always sees that connection's commits.
         */
        ReadBeside,
    };

    static constexpr QLatin1StringView inMemoryPath{":memory:"};

    /** Throws StoreError. */
    SqliteDatabase(const QString &path, Mode mode);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    /** Rolls back an open transaction, checkpoints a WAL store, then closes. Throws on failure. */
    void close();
    bool isOpen() const { return m_db != nullptr; }

    const QString &path() const { return m_path; }
    bool isReadOnly() const { return m_mode != Mode::ReadWrite; }
    bool isInMemory() const { return m_path == inMemoryPath; }
    bool inTransaction() const;

    /** Runs SQL without parameters and without results (may hold several statements). */
    void execute(const QString &sql);
    /** A statement from the cache (or a fresh one while the cached one is in use). */
    SqliteStatement prepare(const QString &sql);

    /**
     * Writes a consistent copy of the database into a new owner-only file through SQLite's
     * online backup, so that the copy is whole even while other connections use the store.
     * The copy is one file in rollback mode. It is on its way to the disk but not yet synced
     * when this returns: whoever keeps it syncs it (StoreFiles::syncFolder), and may check it
     * meanwhile. Throws StoreError; a file already at `destinationPath` is refused, never
     * overwritten. `progress` gets the pages copied so far and the pages in all after every step.
     */
    void copyTo(const QString &destinationPath,
                const std::function<void(qint64 done, qint64 total)> &progress = {});

    /**
     * synchronous=FULL (true) or NORMAL: a WAL commit without a sync of its own stays whole but
     * may be lost to a power cut until the log is synced. Refused inside a transaction.
     */
    void setSyncsEveryCommit(bool syncs);
    /** Syncs the write-ahead log once, putting every commit so far on the disk. Throws StoreError. */
    void syncLog();

    int userVersion();
    void setUserVersion(int version);
    /** The most parameters one statement may have. */
    int parameterLimit() const;

    /** Throws the connection's last error as StoreError. */
    [[noreturn]] void fail(const QString &what) const;

    sqlite3 *handle() const { return m_db; }

private:
    struct CachedStatement
    {
        struct sqlite3_stmt *statement = nullptr;
        bool busy = false;
    };
    struct TextHash
    {
        size_t operator()(const QString &text) const { return qHash(text); }
    };

    void configure();
    void finalizeStatements();

    QString m_path;
    Mode m_mode;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<StoreFolderLock> m_lock;
    std::unordered_map<QString, CachedStatement, TextHash> m_statements;
};
