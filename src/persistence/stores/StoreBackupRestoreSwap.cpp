// The last step of a restore: the whole, verified copy takes the store folder's place, so that a
// cut at any moment (a kill, a logout, a power failure) leaves a store at the store's path.

#include "persistence/stores/StoreBackup.h"

#include "base/app/Logging.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/store/StoreFolderLock.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/**
 * In a copy that is whole and on the disk, holding the restore's own token; where it lies after
 * a cut tells which way the swap went. One left behind by an earlier restore holds another token.
 */
const QString copyMarkerName = u".tandor-wiederherstellung"_s;

QString copyPath(const QString &storeFolder)
{
    return storeFolder + u".wiederherstellung"_s;
}

QString intentPath(const QString &storeFolder)
{
    return storeFolder + u".wiederherstellung-laeuft"_s;
}

bool hasMarker(const QString &folder, const QByteArray &token)
{
    QFile marker(QDir(folder).filePath(copyMarkerName));
    return !token.isEmpty() && marker.open(QIODevice::ReadOnly) && marker.read(256) == token;
}

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removeIntent(const QString &path)
{
    if (StoreFiles::injectedFault(StoreFiles::Operation::Remove, path) != 0
        || (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT))
        throw StoreError::fileSystem(errno, u"cannot remove the restore's intent"_s);
    StoreFiles::syncFolderEntries(QFileInfo(path).absolutePath());
}

/**
 * Written and on the disk before the first move, naming the folder the replaced store goes to,
 * and locked while the swap runs, so that a start meanwhile finds the store in use instead of
 * finishing a swap that is not cut off.
 */
class RestoreIntent
{
public:
    RestoreIntent(const QString &storeFolder, const QByteArray &token, const QString &aside)
        : m_path(intentPath(storeFolder))
    {
        const QString written = m_path + u".neu"_s;
        const QByteArray name = QFile::encodeName(written);
        ::unlink(name.constData());
        if (StoreFiles::injectedFault(StoreFiles::Operation::CreateFile, written) != 0)
            throw StoreError::fileSystem(errno, u"cannot write the restore's intent"_s);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw StoreError::fileSystem(errno, u"cannot write the restore's intent"_s);
        const QByteArray text = token + '\n' + aside.toUtf8();
        if (::flock(m_fd, LOCK_EX) != 0 || ::write(m_fd, text.constData(), size_t(text.size())) != text.size()
            || ::fsync(m_fd) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            throw StoreError::fileSystem(error ? error : EIO, u"cannot write the restore's intent"_s);
        }
        if (StoreFiles::injectedFault(StoreFiles::Operation::Rename, m_path) != 0
            || ::rename(name.constData(), QFile::encodeName(m_path).constData()) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            throw StoreError::fileSystem(error, u"cannot write the restore's intent"_s);
        }
        StoreFiles::syncFolderEntries(QFileInfo(m_path).absolutePath());
    }
    ~RestoreIntent()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RestoreIntent(const RestoreIntent &) = delete;
    RestoreIntent &operator=(const RestoreIntent &) = delete;

    /** The swap is over, done or undone. */
    void remove() const { removeIntent(m_path); }

private:
    QString m_path;
    int m_fd = -1;
};

/** Swaps two folders in one step; false where the file system cannot. */
bool exchangeFolders(const QString &a, const QString &b)
{
    if (StoreFiles::injectedFault(StoreFiles::Operation::Exchange, b) != 0) {
        if (errno == EINVAL || errno == ENOSYS)
            return false;
        throw StoreError::fileSystem(errno, u"cannot swap the folders"_s);
    }
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                    QFile::encodeName(b).constData(), RENAME_EXCHANGE)
        == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        return false;
    throw StoreError::fileSystem(errno, u"cannot swap the folders"_s);
}

/** What stays of a swap besides the two folders, once its intent is gone. */
void tidyAfterSwap(const QString &storeFolder, const QString &replaced)
{
    QFile::remove(QDir(storeFolder).filePath(copyMarkerName));
    // The replaced store is no store any more: nothing may lock it, and nothing of it says so.
    if (!replaced.isEmpty())
        QFile::remove(QDir(replaced).filePath(StoreFolderLock::fileName));
}

} // namespace

QString StoreBackup::restoreCopyPath(const QString &storeFolder)
{
    return copyPath(storeFolder);
}

QByteArray StoreBackup::markRestoreCopy(const QString &copy)
{
    const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QString path = QDir(copy).filePath(copyMarkerName);
    StoreFiles::createOwnerOnlyFile(path);
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) || marker.write(token) != token.size()
        || !marker.flush())
        throw StoreError::fileSystem(EIO, u"cannot mark the restore's copy"_s);
    return token;
}

void StoreBackup::swapInRestoreCopy(const QString &storeFolder, const QByteArray &token, const QString &aside)
{
    const QString copy = copyPath(storeFolder);
    const QString storeFolderName = QFileInfo(storeFolder).fileName();
    const RestoreIntent intent(storeFolder, token, aside);
    if (aside.isEmpty()) {
        try {
            moveFolder(copy, storeFolder, storeFolderName);
        } catch (...) {
            intent.remove();
            throw;
        }
        intent.remove();
        tidyAfterSwap(storeFolder, {});
        return;
    }

    const QString asideName = QFileInfo(aside).fileName();
    const QString replaced = QDir(aside).filePath(storeFolderName);
    bool exchanged = false;
    try {
        exchanged = exchangeFolders(copy, storeFolder);
    } catch (...) {
        intent.remove();
        throw;
    }
    if (exchanged) {
        // The copy's path holds the replaced store now. Should it not move on, the restore is
        // done all the same, and the next opening moves it where it belongs.
        try {
            moveFolder(copy, replaced, asideName);
            intent.remove();
        } catch (const std::exception &error) {
            qCWarning(lcPersistence, "Replaced store not set aside yet: %s", error.what());
            return;
        }
        tidyAfterSwap(storeFolder, replaced);
        return;
    }

    // Two steps where the file system cannot swap: between them the intent says how to go on.
    try {
        moveFolder(storeFolder, replaced, asideName);
    } catch (...) {
        intent.remove();
        throw;
    }
    try {
        moveFolder(copy, storeFolder, storeFolderName);
    } catch (...) {
        // Puts the store back; should even that fail, it stays whole in the aside folder, the
        // next opening tries again, and the user must learn where it lies.
        if (StoreFiles::injectedFault(StoreFiles::Operation::Rename, storeFolder) != 0
            || ::rename(QFile::encodeName(replaced).constData(), QFile::encodeName(storeFolder).constData())
                != 0)
            throw Failure::storeSetAside(aside);
        intent.remove();
        throw;
    }
    intent.remove();
    tidyAfterSwap(storeFolder, replaced);
}

std::optional<StoreBackup::InterruptedRestore> StoreBackup::finishInterruptedRestore(const QString &storePath)
{
    const QString storeFolder = QFileInfo(storePath).absolutePath();
    const QString intent = intentPath(storeFolder);
    const int fd = ::open(QFile::encodeName(intent).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw StoreError::fileSystem(errno, u"cannot read the restore's intent"_s);
    }
    // Locked by a restore still running in another instance.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw StoreError(StoreError::Kind::StoreInUse, u"a restore is running"_s);
        throw StoreError::fileSystem(error, u"cannot lock the restore's intent"_s);
    }
    // Held until the end, so that no other start ends the same swap meanwhile.
    QFile file;
    QByteArray token;
    QString aside;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QByteArray text = file.read(64 * 1024);
        const qsizetype lineEnd = text.indexOf('\n');
        token = text.left(lineEnd);
        aside = lineEnd < 0 ? QString() : QString::fromUtf8(text.mid(lineEnd + 1));
    } else {
        ::close(fd);
    }

    const QString copy = copyPath(storeFolder);
    const QString storeFolderName = QFileInfo(storeFolder).fileName();
    const QString replaced = aside.isEmpty() ? QString() : QDir(aside).filePath(storeFolderName);
    InterruptedRestore result{InterruptedRestore::Outcome::Undone, aside};
    if (existsOrLink(storeFolder) && hasMarker(storeFolder, token)) {
        // The copy took the store's place; the replaced store may still wait at the copy's path.
        result.outcome = InterruptedRestore::Outcome::Finished;
        if (existsOrLink(copy) && !hasMarker(copy, token) && !replaced.isEmpty()) {
            StoreFiles::createOwnerOnlyFolder(aside);
            moveFolder(copy, replaced, QFileInfo(aside).fileName());
        }
    } else if (existsOrLink(storeFolder)) {
        // Cut off before the swap: the store is as it was, the copy never took its place.
        if (existsOrLink(copy) && hasMarker(copy, token))
            QDir(copy).removeRecursively();
    } else if (existsOrLink(copy) && hasMarker(copy, token)) {
        // Between the two steps: the replaced store lies aside, the whole copy goes in.
        result.outcome = InterruptedRestore::Outcome::Finished;
        moveFolder(copy, storeFolder, storeFolderName);
    } else if (!replaced.isEmpty() && existsOrLink(replaced)) {
        moveFolder(replaced, storeFolder, storeFolderName);
    }
    if (result.outcome == InterruptedRestore::Outcome::Undone && !aside.isEmpty())
        QDir().rmdir(aside); // only when nothing was set aside in it
    removeIntent(intent);
    tidyAfterSwap(storeFolder, result.outcome == InterruptedRestore::Outcome::Finished ? replaced : QString());
    return result;
}
