/*
 * Puts a wrapping SQLite file system in front of the platform's default one, so tests can make a
 * store's disk read-only, full or slow. Opening a file goes through faultyOpen, which has the real
 * file opened behind ours; later calls pass through the faulty functions, and most are forwarded
 * unchanged. The open, write and close calls consult the one live FaultyDisk through a global
 * pointer. Folder operations, moves and locks of the store layer fail through a separate hook that
 * the constructor installs and the destructor clears.
 */
#include "support/FaultyDisk.h"

#include "persistence/store/StoreFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// SQLite's file callbacks carry no pointer to the disk, so they find it here. It is null once the
// disk is gone, and files still open then simply forward to the real ones.
FaultyDisk *activeDisk = nullptr;
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultyVfs;

/** Our file in front, the real file's bytes right behind it. */
struct FaultyFile
{
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to the
    // whole FaultyFile.
    sqlite3_file base;
    sqlite3_file *real;
    /** The store connection of a read on another thread than the application's. */
    bool read;
};

sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<FaultyFile *>(file)->real;
}

int faultyClose(sqlite3_file *file)
{
    // The hold comes before the real close, so a held read still has its store file open.
    if (reinterpret_cast<FaultyFile *>(file)->read && activeDisk)
        activeDisk->readEnds();
    return real(file)->pMethods->xClose(real(file));
}

int faultyRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int faultyWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // A write is refused whole, before the real file is touched. With a budget of 5000, a write of
    // 4096 passes and leaves 904; the next 4096 get SQLITE_FULL.
    if (activeDisk && !activeDisk->takeBytes(amount))
        return SQLITE_FULL;
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int faultyTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return real(file)->pMethods->xTruncate(real(file), size);
}

int faultySync(sqlite3_file *file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}

int faultyFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}

int faultyLock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}

int faultyUnlock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}

int faultyCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int faultyFileControl(sqlite3_file *file, int op, void *argument)
{
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int faultySectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int faultyDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int faultyShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}

int faultyShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void faultyShmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int faultyShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int faultyFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pages)
{
    // No memory-mapped reads: every write goes through the budget.
    (void)file;
    (void)offset;
    (void)amount;
    *pages = nullptr;
    // Success with a null page makes SQLite fall back to xRead.
    return SQLITE_OK;
}

int faultyUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pages)
{
    (void)pages;
    return real(file)->pMethods->xUnfetch(real(file), offset, nullptr);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 is the one
// that includes xFetch and xUnfetch.
const sqlite3_io_methods faultyMethods = {
    3,
    faultyClose,
    faultyRead,
    faultyWrite,
    faultyTruncate,
    faultySync,
    faultyFileSize,
    faultyLock,
    faultyUnlock,
    faultyCheckReservedLock,
    faultyFileControl,
    faultySectorSize,
    faultyDeviceCharacteristics,
    faultyShmMap,
    faultyShmLock,
    faultyShmBarrier,
    faultyShmUnmap,
    faultyFetch,
    faultyUnfetch,
};

int faultyOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *own = reinterpret_cast<FaultyFile *>(file);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. So it starts null
    // and is set below only if the real file has methods to forward to.
    own->base.pMethods = nullptr;
    // The real file lives in the extra room that szOsFile asks SQLite to allocate behind ours.
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    // What SQLite itself does when the file may not be written: open it read-only.
    if (activeDisk && activeDisk->writeProtected() && (flags & SQLITE_OPEN_MAIN_DB)
        && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = realVfs->xOpen(realVfs, name, own->real, flags, outFlags);
    if (own->real->pMethods)
        own->base.pMethods = &faultyMethods;
    // Only the main database file counts, so a connection's journal or WAL file does not add a
    // second read. The application object must exist by the time a store is opened.
    own->read = rc == SQLITE_OK && activeDisk && (flags & SQLITE_OPEN_MAIN_DB)
                && QThread::currentThread() != QCoreApplication::instance()->thread();
    if (own->read)
        activeDisk->readBegins();
    return rc;
}

} // namespace

FaultyDisk::FaultyDisk()
{
    if (activeDisk)
        throw std::logic_error("one FaultyDisk at a time");
    // Looked up before ours is registered; afterwards the default would be the wrapper itself.
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real implementations of everything not replaced below, such as deleting
    // files or telling the time.
    faultyVfs = *realVfs;
    faultyVfs.zName = "tandor-faulty-disk";
    faultyVfs.pNext = nullptr;
    faultyVfs.szOsFile = int(sizeof(FaultyFile)) + realVfs->szOsFile;
    faultyVfs.xOpen = faultyOpen;
    activeDisk = this;
    sqlite3_vfs_register(&faultyVfs, 1);
    // The hook answers with an errno value, or 0 to let the operation go ahead.
    StoreFiles::setFaultHook([this](StoreFiles::Operation operation, const QString &path) {
        const auto clean = [](const QString &folder) {
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        };
        if (operation == StoreFiles::Operation::Lock && m_locksRefused)
            return ENOLCK;
        if (operation == StoreFiles::Operation::Exchange && m_exchangesRefused)
            return EINVAL;
        for (const QString &target : std::as_const(m_failedMoveTargets)) {
            if (operation == StoreFiles::Operation::Rename && path == clean(target))
                return EIO;
        }
        for (const QString &folder : std::as_const(m_protectedFolders)) {
            // The slash limits the match to what lies inside: protecting /a/Store refuses
            // /a/Store/x, but neither /a/Store2 nor /a/Store itself.
            if (path.startsWith(clean(folder) + u'/'))
                return EACCES;
        }
        return 0;
    });
}

FaultyDisk::~FaultyDisk()
{
    {
        // A held read must not reach a disk that is gone.
        std::unique_lock lock(m_readsLock);
        m_holdReads = false;
        m_readsChanged.notify_all();
        // Reads wait on this object's mutex and condition, so they must have left readEnds()
        // before the members are destroyed.
        m_readsChanged.wait_for(lock, std::chrono::minutes(1), [this] { return m_readsHeld == 0; });
    }
    StoreFiles::setFaultHook({});
    sqlite3_vfs_unregister(&faultyVfs);
    // Registering the real file system again makes it the default once more, rather than whichever
    // one SQLite picked when ours went.
    sqlite3_vfs_register(realVfs, 1);
    activeDisk = nullptr;
}

void FaultyDisk::holdReads(bool hold)
{
    const std::lock_guard lock(m_readsLock);
    m_holdReads = hold;
    m_readsChanged.notify_all();
}

int FaultyDisk::readsBegun()
{
    const std::lock_guard lock(m_readsLock);
    return m_readsBegun;
}

int FaultyDisk::mostReadsAtOnce()
{
    const std::lock_guard lock(m_readsLock);
    return m_mostReadsAtOnce;
}

int FaultyDisk::readsHeld()
{
    const std::lock_guard lock(m_readsLock);
    return m_readsHeld;
}

void FaultyDisk::readBegins()
{
    const std::lock_guard lock(m_readsLock);
    ++m_readsBegun;
    m_mostReadsAtOnce = std::max(m_mostReadsAtOnce, ++m_readsRunning);
}

// With no hold on, the condition is true at once and the lock is not released, so readsHeld() does
// not see the brief increment. A held read still counts as running, so reads that begin meanwhile
// raise mostReadsAtOnce().
void FaultyDisk::readEnds()
{
    std::unique_lock lock(m_readsLock);
    ++m_readsHeld;
    m_readsChanged.wait_for(lock, std::chrono::minutes(1), [this] { return !m_holdReads; });
    --m_readsHeld;
    --m_readsRunning;
    m_readsChanged.notify_all();
}

// A refused write leaves the budget as it was, so a later, smaller one may still fit.
bool FaultyDisk::takeBytes(qint64 bytes)
{
    if (!m_bytesLeft)
        return true;
    if (bytes > *m_bytesLeft)
        return false;
    *m_bytesLeft -= bytes;
    return true;
}
