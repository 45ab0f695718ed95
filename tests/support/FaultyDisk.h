#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>

struct sqlite3_vfs;

/**
 * A disk that says no, as SQLite sees it, for the superuser too: while it lives, a wrapping
 * SQLite file system is the default for connections opened from then on. It can act as a
 * write-protected store file (opened for writing, it opens read-only, as SQLite does with a
 * file it may not write) and as a full disk (writes beyond a budget fail as SQLITE_FULL).
 * Folders and files of the store layer fail the same way (StoreFiles::setFaultHook): a folder
 * may refuse to be written, a folder may not be moved into a place, and locks may be refused.
 * It also counts the reads of other threads than the application's (a store connection each)
 * and can hold them when done, before they answer. One at a time.
 */
class FaultyDisk
{
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    /** Store files opened from now on for writing open read-only. */
    void writeProtect() { m_writeProtected = true; }
    /** Writes fail once `bytes` more have been written; none means no limit. */
    void fillAfter(std::optional<qint64> bytes) { m_bytesLeft = bytes; }

    /** Nothing can be made in or moved into `folder` or below it (EACCES). */
    void writeProtectFolder(const QString &folder) { m_protectedFolders.append(folder); }
    /** Moving a folder to exactly `path` fails (EIO), however often it is tried. */
    void failMovesTo(const QString &path) { m_failedMoveTargets.append(path); }
    /** Files cannot be locked (ENOLCK), as on some network file systems. */
    void refuseLocks() { m_locksRefused = true; }
    /** Two folders cannot swap places in one step (EINVAL), as on some file systems. */
    void refuseExchanges() { m_exchangesRefused = true; }

    /**
     * While on, a read of another thread, its store connection opened from now on, holds when
     * it closes the connection, until turned off; a minute at most.
     */
    void holdReads(bool hold);
    /** Reads of other threads begun so far. */
    int readsBegun();
    /** The most reads of other threads running at once so far. */
    int mostReadsAtOnce();
    /** Reads holding now. */
    int readsHeld();

    bool writeProtected() const { return m_writeProtected; }
    /** Takes `bytes` from the budget; false when they do not fit. */
    bool takeBytes(qint64 bytes);
    /** From the file calls of a read's connection, on its thread; readEnds() holds while told. */
    void readBegins();
    void readEnds();

private:
    sqlite3_vfs *m_real = nullptr;
    bool m_writeProtected = false;
    std::optional<qint64> m_bytesLeft;
    QStringList m_protectedFolders;
    QStringList m_failedMoveTargets;
    bool m_locksRefused = false;
    bool m_exchangesRefused = false;

    std::mutex m_readsLock;
    std::condition_variable m_readsChanged;
    bool m_holdReads = false;
    int m_readsBegun = 0;
    int m_readsRunning = 0;
    int m_mostReadsAtOnce = 0;
    int m_readsHeld = 0;
};
