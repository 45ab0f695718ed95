#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <memory>

/**
 * Holds the lock file of a store folder for as long as it lives, so that a second running
 * instance cannot open the same store. The kernel drops the lock when the process ends, even
 * by a crash, so a lock is never left stale.
 */
class StoreFolderLock
{
public:
    static constexpr QLatin1StringView fileName{".tandor-store.lock"};

    /**
     * Throws StoreError(StoreInUse) when another holder has it, FileSystem when it cannot. A
     * lock of this process handed over (handOver()) is taken over instead of refused.
     */
    explicit StoreFolderLock(const QString &folder);
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock &) = delete;
    StoreFolderLock &operator=(const StoreFolderLock &) = delete;

    /**
     * Keeps the folder locked while its store is closed for work, so that no other instance
     * opens the store meanwhile: shares the lock of this process's store open there, so that
     * closing that store leaves the folder locked, or takes the lock. The folder stays locked
     * until every holder is gone. Throws like the constructor.
     */
    static std::unique_ptr<StoreFolderLock> whileClosed(const QString &folder);
    /** The store's next opening in this process shares this lock, once, instead of being refused. */
    void handOver();

private:
    /** Whose lock of the same file, held in this process, may be shared instead of refused. */
    enum class Sharing { HandedOver, Any };

    StoreFolderLock(const QString &folder, Sharing sharing);
    /** A second descriptor of a held lock of m_fd's file that `sharing` admits; -1 without. */
    int shareHeld(Sharing sharing);

    int m_fd = -1;
    bool m_handedOver = false;
};
