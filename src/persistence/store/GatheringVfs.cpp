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

enum class Use { PassThrough, ReadAhead, Gather };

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
    if (file->failed != SQLITE_OK || file->windowFilled == 0)
        return file->failed;
    const int rc = file->real->pMethods->xWrite(file->real, file->window, file->windowFilled,
                                                file->windowStart);
    file->windowFilled = 0;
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
    if (self->use == Use::Gather)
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
    if (self->use == Use::Gather) {
        if (const int rc = flushWrites(self); rc != SQLITE_OK)
            return rc;
    }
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

int gatheringWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    GatheringFile *self = own(file);
    if (self->use != Use::Gather)
        return self->real->pMethods->xWrite(self->real, buffer, amount, offset);
    if (self->failed != SQLITE_OK)
        return self->failed;
    const bool follows = self->windowFilled > 0
        && offset == self->windowStart + self->windowFilled
        && self->windowFilled + amount <= windowBytes;
    if (!follows) {
        if (const int rc = flushWrites(self); rc != SQLITE_OK)
            return rc;
        if (amount >= windowBytes || !ensureWindow(self)) {
            self->failed = self->real->pMethods->xWrite(self->real, buffer, amount, offset);
            return self->failed;
        }
        self->windowStart = offset;
    }
    std::memcpy(self->window + self->windowFilled, buffer, size_t(amount));
    self->windowFilled += amount;
    return SQLITE_OK;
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

int gatheringOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    GatheringFile *self = own(file);
    *self = GatheringFile{};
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
    if (rc != SQLITE_OK || !(flags & SQLITE_OPEN_MAIN_DB))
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

} // namespace

namespace GatheringVfs {

const char *name()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gatheringVfs.mxPathname = below()->mxPathname;
        sqlite3_vfs_register(&gatheringVfs, 0);
    });
    return gatheringVfs.zName;
}

int flush(sqlite3 *db)
{
    return sqlite3_file_control(db, "main", flushControl, nullptr);
}

} // namespace GatheringVfs
