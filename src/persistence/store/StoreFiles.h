#pragma once

#include <QtCore/QString>

#include <functional>

/** Store folders and files are private to the user: folders 0700, files 0600. */
namespace StoreFiles {

/** What a test's fault hook may make fail. */
enum class Operation { CreateFolder, CreateFile, Rename, Lock, Exchange, Remove };
/** The errno the operation on `path` (for a rename, its target) fails with, or 0. */
using FaultHook = std::function<int(Operation operation, const QString &path)>;
/**
 * For tests: makes folder and file operations fail as a disk that says no would, for the
 * superuser too. Set while no other thread works on files; empty removes it.
 */
void setFaultHook(FaultHook hook);
/** What the hook says for the operation, 0 without one; sets errno to it. */
int injectedFault(Operation operation, const QString &path);

/** mkdir with mode 0700; false with errno set when it fails. */
bool makeFolder(const QString &path);

/** Creates the folder and any missing parents owner-only; existing ones are left as they are. */
void createOwnerOnlyFolder(const QString &path);

/** Creates an empty owner-only file unless one exists. Returns whether it made one. */
bool createOwnerOnlyFile(const QString &path);

/** Copies a regular file into a new owner-only file; an existing target is refused. */
void copyOwnerOnly(const QString &from, const QString &to);

/**
 * Waits until the files below the folder, the names in its folders and in the folder itself
 * are on the disk. Symbolic links are not followed. Throws StoreError.
 */
void syncFolder(const QString &path);

/** Waits until the names in the folder (made, removed or moved there) are on the disk. */
void syncFolderEntries(const QString &path);

} // namespace StoreFiles
