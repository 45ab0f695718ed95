#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

/**
 * Holds the lock file of a store folder for as long as it lives, so that a second running
 * instance cannot open the same store. The kernel drops the lock when the process ends, even
 * by a crash, so a lock is never left stale.
 */
class StoreFolderLock
{
public:
    static constexpr QLatin1StringView fileName{".tandor-store.lock"};

    /** Throws StoreError(StoreInUse) when another holder has it, FileSystem when it cannot. */
    explicit StoreFolderLock(const QString &folder);
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock &) = delete;
    StoreFolderLock &operator=(const StoreFolderLock &) = delete;

private:
    int m_fd = -1;
};
