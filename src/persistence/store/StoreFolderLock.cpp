#include "persistence/store/StoreFolderLock.h"

#include "persistence/store/StoreError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

StoreFolderLock::StoreFolderLock(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw StoreError::fileSystem(errno, u"cannot open the store lock file"_s);
    // flock, not fcntl locks: those would not keep out a second open in this same process.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        if (error == EWOULDBLOCK)
            throw StoreError(StoreError::Kind::StoreInUse, u"store folder is locked"_s);
        throw StoreError::fileSystem(error, u"cannot lock the store folder"_s);
    }
}

StoreFolderLock::~StoreFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
