/*
 * Maps a store environment to its photo cache folder and deletes a pet's two files there; the text
 * overload of remove() only parses the id and leaves the deleting to the QUuid one.
 */
#include "persistence/stores/PetPhotoCacheFiles.h"

#include "base/text/UuidText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

QString PetPhotoCacheFiles::directory(StoreEnvironment environment)
{
    QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (root.isEmpty())
        root = QDir::tempPath();
    // Stays for every environment not named below, so a Test store shares "local" with
    // development.
    QString name = u"local"_s;
    if (environment == StoreEnvironment::SyncTest)
        name = u"test"_s;
    else if (environment == StoreEnvironment::Production)
        name = u"production"_s;
    return QDir(root).filePath(u"Tandor/PetPhotos/"_s + name);
}

void PetPhotoCacheFiles::remove(const QUuid &petID) const
{
    // QDir takes an empty path for the current directory, so without this check a
    // default-constructed object would delete files there.
    if (m_folder.isEmpty() || petID.isNull())
        return;
    const QDir folder(m_folder);
    const QString name = uuidUpperText(petID);
    // A file that is gone or cannot be removed only costs disk space.
    QFile::remove(folder.filePath(name + u".jpg"_s));
    QFile::remove(folder.filePath(name + u".etag"_s));
}

void PetPhotoCacheFiles::remove(QStringView petIDText) const
{
    if (const std::optional<QUuid> petID = parseUuidText(petIDText))
        remove(*petID);
}
