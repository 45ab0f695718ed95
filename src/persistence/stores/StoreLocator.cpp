/*
 * Builds store and folder paths below one shared root. The public functions get their folder from
 * areaPath(), directly or through another function, and store paths then append a file name.
 * Nothing is cached, so a call that builds a path looks up the data folder again and creates it
 * when absent.
 */
#include "persistence/stores/StoreLocator.h"

#include "persistence/errors/PersistenceError.h"
#include "persistence/store/StoreError.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace StoreLocator {

namespace {

QString areaPath(QLatin1StringView area)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        throw StoreError::fileSystem(ENOENT, u"no user data folder"_s);
    // mkpath() also succeeds for an existing folder. It gives no reason for a failure, so EACCES
    // is reported whatever the cause.
    if (!QDir().mkpath(data))
        throw StoreError::fileSystem(EACCES, u"cannot create the user data folder"_s);
    return QDir(data).filePath(appFolderName + u'/' + area);
}

} // namespace

QString productionFolderPath()
{
    return areaPath(productionFolderName);
}

QString syncTestFolderPath()
{
    return areaPath(syncTestFolderName);
}

QString storePath(StoreSelection selection)
{
    // Checked before a path is built, so a refused selection does not create the data folder.
    if (selection != StoreSelection::Production)
        throw PersistenceError::storeNotAvailableInThisApp();
    return productionFolderPath() + u'/' + productionStoreFileName;
}

QString importBackupsPath()
{
    return areaPath(importBackupsFolderName);
}

QString developmentStorePath()
{
    return areaPath(developmentFolderName) + u'/' + developmentStoreFileName;
}

QString importReviewStorePath()
{
    return areaPath(importReviewFolderName) + u'/' + importReviewStoreFileName;
}

QString syncTestStorePath(const QString &profile)
{
    // Profile "A" ends in SyncTest/Profil-A/Tandor-synctest.sqlite, so each profile has its own
    // folder.
    return syncTestFolderPath() + u'/' + syncTestProfilePrefix + profile + u'/'
        + syncTestStoreFileName;
}

} // namespace StoreLocator
