/*
 * Creates, copies and syncs store folders and files, and turns failed system calls into StoreError
 * with an errno. Creating a folder or file first asks injectedFault(), which sets errno as a real
 * failure would, so the error path behind it is the same. Copying and syncing build on these
 * steps: a copy goes into a file made by createOwnerOnlyFile(), and syncFolder() walks the tree
 * down to syncPath().
 */
#include "persistence/store/StoreFiles.h"

#include "persistence/store/StoreError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace StoreFiles {

namespace {

/** fdatasync for a file, fsync for a folder, whose names are its data. */
void syncPath(const QString &path, bool folder)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_DIRECTORY anything
    // but a folder.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        throw StoreError::fileSystem(errno, u"cannot open what is to be synced"_s);
    const int rc = folder ? ::fsync(fd) : ::fdatasync(fd);
    // Kept before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw StoreError::fileSystem(error, u"cannot write to the disk"_s);
}

FaultHook &faultHook()
{
    static FaultHook hook;
    return hook;
}

} // namespace

void setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

int injectedFault(Operation operation, const QString &path)
{
    const FaultHook &hook = faultHook();
    // The hook sees an absolute, cleaned path, so it can compare paths however the caller wrote
    // them: "x/../y" arrives as "y" below the working folder.
    const int fault = hook ? hook(operation, QDir::cleanPath(QFileInfo(path).absoluteFilePath())) : 0;
    if (fault != 0)
        errno = fault;
    return fault;
}

bool makeFolder(const QString &path)
{
    if (injectedFault(Operation::CreateFolder, path) != 0)
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

void createOwnerOnlyFolder(const QString &path)
{
    // Cleaning also drops a trailing slash, so that path() below gives the parent: "/a/b/" becomes
    // "/a/b" and then "/a". The recursion ends at the first ancestor that exists.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return;
    createOwnerOnlyFolder(QFileInfo(absolute).path());
    // EEXIST is no failure yet: another process may have made the folder since the check above. If
    // something else has the name, the next check finds it.
    if (!makeFolder(absolute) && errno != EEXIST)
        throw StoreError::fileSystem(errno, u"cannot create the store folder"_s);
    if (!QFileInfo(absolute).isDir())
        throw StoreError::fileSystem(ENOTDIR, u"the store folder is not a folder"_s);
}

bool createOwnerOnlyFile(const QString &path)
{
    if (injectedFault(Operation::CreateFile, path) != 0)
        throw StoreError::fileSystem(errno, u"cannot create the store file"_s);
    // O_EXCL makes the test for an existing file and the creation one step, so of two callers
    // racing for the same name only one gets true.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw StoreError::fileSystem(errno, u"cannot create the store file"_s);
    }
    ::close(fd);
    return true;
}

void copyOwnerOnly(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw StoreError::fileSystem(EACCES, u"cannot read the file to copy"_s);
    // The target is made with mode 0600 before any byte is written, so the content never lies in a
    // file open to others.
    if (!createOwnerOnlyFile(to))
        throw StoreError::fileSystem(EEXIST, u"the copy's file exists already"_s);
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StoreError::fileSystem(EACCES, u"cannot write the copy"_s);
    constexpr qint64 chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        // The source is not at its end, so an empty read is an error; without this check the loop
        // would not finish.
        if (bytes.isEmpty())
            throw StoreError::fileSystem(EIO, u"cannot read the file to copy"_s);
        if (target.write(bytes) != bytes.size())
            throw StoreError::fileSystem(EIO, u"cannot write the copy"_s);
    }
    // Closing flushes what QFile still buffers, so a write that fails this late shows only in
    // error() afterwards. The copy is not synced here.
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw StoreError::fileSystem(EIO, u"cannot write the copy"_s);
}

void syncFolder(const QString &path)
{
    // Hidden entries must be asked for, or dot files would be left unsynced.
    const auto entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        // Entries that are neither folder nor regular file, such as pipes, are passed over.
        if (entry.isDir())
            syncFolder(entry.filePath());
        else if (entry.isFile())
            syncPath(entry.filePath(), false);
    }
    syncFolderEntries(path);
}

void syncFolderEntries(const QString &path)
{
    syncPath(path, true);
}

} // namespace StoreFiles
