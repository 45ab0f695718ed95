#include "persistence/store/GatheringVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The most a page can be; SQLite's unix file system takes no more than 128 KiB at once.
constexpr int windowBytes = 64 * 1024;
// Ours: SQLite's own file controls are numbered far below.
constexpr int flushControl = 0x54470001;
// A WAL frame header; its bytes 4 to 7 hold the database's page count after a commit, else 0.
constexpr int frameHeaderBytes = 24;

enum class Use { PassThrough, ReadAhead, Gather, GatherLog };

/** Ours in front; the file of the file system below lives in its own allocation. */
struct GatheringFile
{
    sqlite3_file base;
    sqlite3_file *real;
    Use use;
    char *window;
    /** Where in the file the window's bytes begin, and how many it holds. */
    sqlite3_int64 windowStart;
    int windowFilled;
    /** ReadAhead: where the next read would begin if it followed the last one. */
    sqlite3_int64 nextRead;
    /** ReadAhead: the size of the unchanging file. */
    sqlite3_int64 fileSize;
    /** Gather: the first failed write, returned from then on. */
    int failed;
    /** GatherLog: where the page of the last commit frame whose header was written begins. */
    sqlite3_int64 commitPageAt;
};

GatheringFile *own(sqlite3_file *file)
{
    return reinterpret_cast<GatheringFile *>(file);
}

sqlite3_file *real(sqlite3_file *file)
{
    return own(file)->real;
}

sqlite3_vfs *below()
{
    return sqlite3_vfs_find(nullptr);
}

int flushWrites(GatheringFile *file)
{
    // A window read ahead is no write.
    if (file->use != Use::Gather && file->use != Use::GatherLog)
        return SQLITE_OK;
    if (file->failed != SQLITE_OK || file->windowFilled == 0)
        return file->failed;
    const int rc = file->real->pMethods->xWrite(file->real, file->window, file->windowFilled,
                                                file->windowStart);
    file->windowFilled = 0;
    // A copy is thrown away after a failed write; a log is written on after a failed commit.
    if (file->use == Use::Gather)
        file->failed = rc;
    return rc;
}

bool ensureWindow(GatheringFile *file)
{
    if (!file->window)
        file->window = static_cast<char *>(sqlite3_malloc(windowBytes));
    return file->window != nullptr;
}

int gatheringClose(sqlite3_file *file)
{
    GatheringFile *self = own(file);
    flushWrites(self);
    const int rc = self->real->pMethods->xClose(self->real);
    sqlite3_free(self->window);
    sqlite3_free(self->real);
    self->window = nullptr;
    self->real = nullptr;
    return rc;
}

int gatheringRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    GatheringFile *self = own(file);
    if (const int rc = flushWrites(self); rc != SQLITE_OK)
        return rc;
    if (self->use != Use::ReadAhead)
        return self->real->pMethods->xRead(self->real, buffer, amount, offset);

    const bool following = offset == self->nextRead;
    self->nextRead = offset + amount;
    if (offset >= self->windowStart && offset + amount <= self->windowStart + self->windowFilled) {
        std::memcpy(buffer, self->window + (offset - self->windowStart), size_t(amount));
        return SQLITE_OK;
    }
    // Scattered reads go one by one: a window would mostly be read in vain.
    const sqlite3_int64 ahead = std::min<sqlite3_int64>(windowBytes, self->fileSize - offset);
    if (!following || ahead < amount || !ensureWindow(self))
        return self->real->pMethods->xRead(self->real, buffer, amount, offset);
    self->windowFilled = 0;
    if (self->real->pMethods->xRead(self->real, self->window, int(ahead), offset) != SQLITE_OK)
        return self->real->pMethods->xRead(self->real, buffer, amount, offset);
    self->windowStart = offset;
    self->windowFilled = int(ahead);
    std::memcpy(buffer, self->window, size_t(amount));
    return SQLITE_OK;
}

/**
 * SQLite writes a WAL frame as its header and then its page, and a commit's frames one after
 * another. They are gathered up to the commit frame's page: that write returns only once all of
 * them are in the file, before SQLite shows the commit to other connections, and a failed write
 * fails the commit as it did before. A header that finds nothing gathered goes at once: it is the
 * first of a commit or one that SQLite rewrites alone, with no page after it.
 */
struct LogWrite
{
    /** Goes at once unless it follows what is gathered. */
    bool alone = false;
    /** The commit frame's page. */
    bool endsCommit = false;
};

LogWrite logWrite(GatheringFile *self, const void *buffer, int amount, sqlite3_int64 offset)
{
    const bool header = amount == frameHeaderBytes;
    const bool commitPage = !header && offset == self->commitPageAt;
    self->commitPageAt = -1;
    if (header) {
        const auto *bytes = static_cast<const unsigned char *>(buffer);
        if ((bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0)
            self->commitPageAt = offset + amount;
    }
    return {header || commitPage, commitPage};
}

int gatheringWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    GatheringFile *self = own(file);
    if (self->use != Use::Gather && self->use != Use::GatherLog)
        return self->real->pMethods->xWrite(self->real, buffer, amount, offset);
    if (self->failed != SQLITE_OK)
        return self->failed;
    const LogWrite log =
        self->use == Use::GatherLog ? logWrite(self, buffer, amount, offset) : LogWrite{};
    const bool follows = self->windowFilled > 0
        && offset == self->windowStart + self->windowFilled
        && self->windowFilled + amount <= windowBytes;
    if (!follows) {
        if (const int rc = flushWrites(self); rc != SQLITE_OK)
            return rc;
        if (log.alone || amount >= windowBytes || !ensureWindow(self)) {
            const int rc = self->real->pMethods->xWrite(self->real, buffer, amount, offset);
            if (self->use == Use::Gather)
                self->failed = rc;
            return rc;
        }
        self->windowStart = offset;
    }
    std::memcpy(self->window + self->windowFilled, buffer, size_t(amount));
    self->windowFilled += amount;
    return log.endsCommit ? flushWrites(self) : SQLITE_OK;
}

int gatheringTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int rc = flushWrites(own(file)); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xTruncate(real(file), size);
}

int gatheringSync(sqlite3_file *file, int flags)
{
    if (const int rc = flushWrites(own(file)); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xSync(real(file), flags);
}

int gatheringFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    if (const int rc = flushWrites(own(file)); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xFileSize(real(file), size);
}

int gatheringLock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}

int gatheringUnlock(sqlite3_file *file, int level)
{
    // What was written under the lock is in the file before the lock goes.
    flushWrites(own(file));
    return real(file)->pMethods->xUnlock(real(file), level);
}

int gatheringCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int gatheringFileControl(sqlite3_file *file, int op, void *argument)
{
    if (op == flushControl)
        return flushWrites(own(file));
    // Size hints and the like act on the file as written so far.
    if (own(file)->use == Use::GatherLog) {
        if (const int rc = flushWrites(own(file)); rc != SQLITE_OK)
            return rc;
    }
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int gatheringSectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int gatheringDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int gatheringShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}

int gatheringShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void gatheringShmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int gatheringShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// Version 2: shared memory for WAL stores, but no memory-mapped reads past the window.
const sqlite3_io_methods gatheringMethods = {
    2,
    gatheringClose,
    gatheringRead,
    gatheringWrite,
    gatheringTruncate,
    gatheringSync,
    gatheringFileSize,
    gatheringLock,
    gatheringUnlock,
    gatheringCheckReservedLock,
    gatheringFileControl,
    gatheringSectorSize,
    gatheringDeviceCharacteristics,
    gatheringShmMap,
    gatheringShmLock,
    gatheringShmBarrier,
    gatheringShmUnmap,
    nullptr,
    nullptr,
};

sqlite3_vfs storeVfs;

int gatheringOpen(sqlite3_vfs *vfsAbove, const char *name, sqlite3_file *file, int flags,
                  int *outFlags)
{
    GatheringFile *self = own(file);
    *self = GatheringFile{};
    self->commitPageAt = -1;
    sqlite3_vfs *vfs = below();
    self->real = static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile));
    if (!self->real)
        return SQLITE_NOMEM;
    std::memset(self->real, 0, size_t(vfs->szOsFile));
    const int rc = vfs->xOpen(vfs, name, self->real, flags, outFlags);
    if (!self->real->pMethods || self->real->pMethods->iVersion < 2) {
        if (self->real->pMethods)
            self->real->pMethods->xClose(self->real);
        sqlite3_free(self->real);
        self->real = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    self->base.pMethods = &gatheringMethods;
    if (rc != SQLITE_OK)
        return rc;
    // A store's database file is written as SQLite writes it; only its log is gathered.
    if (vfsAbove == &storeVfs) {
        if (flags & SQLITE_OPEN_WAL)
            self->use = Use::GatherLog;
        return rc;
    }
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return rc;
    if (flags & SQLITE_OPEN_READWRITE) {
        self->use = Use::Gather;
    } else if (sqlite3_uri_boolean(name, "immutable", 0)
               && self->real->pMethods->xFileSize(self->real, &self->fileSize) == SQLITE_OK) {
        self->use = Use::ReadAhead;
        self->nextRead = -1;
    }
    return rc;
}

int gatheringDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return below()->xDelete(below(), name, syncDir);
}

int gatheringAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return below()->xAccess(below(), name, flags, result);
}

int gatheringFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return below()->xFullPathname(below(), name, size, out);
}

void *gatheringDlOpen(sqlite3_vfs *, const char *name)
{
    return below()->xDlOpen(below(), name);
}

void gatheringDlError(sqlite3_vfs *, int size, char *message)
{
    below()->xDlError(below(), size, message);
}

void (*gatheringDlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return below()->xDlSym(below(), library, symbol);
}

void gatheringDlClose(sqlite3_vfs *, void *library)
{
    below()->xDlClose(below(), library);
}

int gatheringRandomness(sqlite3_vfs *, int size, char *out)
{
    return below()->xRandomness(below(), size, out);
}

int gatheringSleep(sqlite3_vfs *, int microseconds)
{
    return below()->xSleep(below(), microseconds);
}

int gatheringCurrentTime(sqlite3_vfs *, double *time)
{
    return below()->xCurrentTime(below(), time);
}

int gatheringGetLastError(sqlite3_vfs *, int size, char *message)
{
    return below()->xGetLastError(below(), size, message);
}

int gatheringCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *time)
{
    sqlite3_vfs *vfs = below();
    if (vfs->iVersion >= 2 && vfs->xCurrentTimeInt64)
        return vfs->xCurrentTimeInt64(vfs, time);
    double days = 0;
    const int rc = vfs->xCurrentTime(vfs, &days);
    *time = sqlite3_int64(days * 86400000.0);
    return rc;
}

sqlite3_vfs gatheringVfs = {
    2,
    int(sizeof(GatheringFile)),
    0,
    nullptr,
    "tandor-gathering",
    nullptr,
    gatheringOpen,
    gatheringDelete,
    gatheringAccess,
    gatheringFullPathname,
    gatheringDlOpen,
    gatheringDlError,
    gatheringDlSym,
    gatheringDlClose,
    gatheringRandomness,
    gatheringSleep,
    gatheringCurrentTime,
    gatheringGetLastError,
    gatheringCurrentTimeInt64,
    nullptr,
    nullptr,
    nullptr,
};

void registerOnce()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gatheringVfs.mxPathname = below()->mxPathname;
        storeVfs = gatheringVfs;
        storeVfs.zName = "tandor-store";
        sqlite3_vfs_register(&gatheringVfs, 0);
        sqlite3_vfs_register(&storeVfs, 0);
    });
}

} // namespace

namespace GatheringVfs {

const char *name()
{
    registerOnce();
    return gatheringVfs.zName;
}

const char *storeName()
{
    registerOnce();
    return storeVfs.zName;
}

int flush(sqlite3 *db)
{
    return sqlite3_file_control(db, "main", flushControl, nullptr);
}

} // namespace GatheringVfs
