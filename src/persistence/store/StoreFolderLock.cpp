#include "persistence/store/StoreFolderLock.h"

#include "persistence/store/StoreError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every lock this process holds: work on a closed store shares the lock its store held, and
// the store's reopening takes it back.
std::mutex heldLocksMutex;
std::vector<StoreFolderLock *> &heldLocks()
{
    static std::vector<StoreFolderLock *> locks;
    return locks;
}

} // namespace

StoreFolderLock::StoreFolderLock(const QString &folder) : StoreFolderLock(folder, Sharing::HandedOver)
{
}

StoreFolderLock::StoreFolderLock(const QString &folder, Sharing sharing)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw StoreError::fileSystem(errno, u"cannot open the store lock file"_s);
    const std::lock_guard guard(heldLocksMutex);
    // flock, not fcntl locks: those would not keep out a second open in this same process.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const int shared = error == EWOULDBLOCK ? shareHeld(sharing) : -1;
        ::close(m_fd);
        m_fd = shared;
        if (m_fd < 0 && error == EWOULDBLOCK)
            throw StoreError(StoreError::Kind::StoreInUse, u"store folder is locked"_s);
        if (m_fd < 0)
            throw StoreError::fileSystem(error, u"cannot lock the store folder"_s);
    }
    heldLocks().push_back(this);
}

StoreFolderLock::~StoreFolderLock()
{
    const std::lock_guard guard(heldLocksMutex);
    std::erase(heldLocks(), this);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<StoreFolderLock> StoreFolderLock::whileClosed(const QString &folder)
{
    return std::unique_ptr<StoreFolderLock>(new StoreFolderLock(folder, Sharing::Any));
}

void StoreFolderLock::handOver()
{
    const std::lock_guard guard(heldLocksMutex);
    m_handedOver = true;
}

int StoreFolderLock::shareHeld(Sharing sharing)
{
    struct stat own{};
    if (::fstat(m_fd, &own) != 0)
        return -1;
    for (StoreFolderLock *held : heldLocks()) {
        struct stat theirs{};
        if ((sharing == Sharing::HandedOver && !held->m_handedOver) || ::fstat(held->m_fd, &theirs) != 0
            || theirs.st_dev != own.st_dev || theirs.st_ino != own.st_ino)
            continue;
        if (sharing == Sharing::HandedOver)
            held->m_handedOver = false;
        // A duplicate shares the lock: the file stays locked until every descriptor is closed.
        return ::fcntl(held->m_fd, F_DUPFD_CLOEXEC, 0);
    }
    return -1;
}
