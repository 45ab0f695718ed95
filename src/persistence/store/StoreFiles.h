#pragma once

#include <QtCore/QString>

/** Store folders and files are private to the user: folders 0700, files 0600. */
namespace StoreFiles {

/** Creates the folder and any missing parents owner-only; existing ones are left as they are. */
void createOwnerOnlyFolder(const QString &path);

/** Creates an empty owner-only file unless one exists. Returns whether it made one. */
bool createOwnerOnlyFile(const QString &path);

/** Copies a regular file into a new owner-only file; an existing target is refused. */
void copyOwnerOnly(const QString &from, const QString &to);

} // namespace StoreFiles
