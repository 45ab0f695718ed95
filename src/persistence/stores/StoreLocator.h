#pragma once

#include "persistence/stores/StoreSelection.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

/**
 * Every store file and folder path, under the user's data folder (XDG_DATA_HOME on Linux).
 * Only that data folder is ever created here: a store's own folder is made, owner-only, when
 * the store is opened, and the backup root by the backup.
 */
namespace StoreLocator {

inline constexpr QLatin1StringView appFolderName{"Tandor"};
inline constexpr QLatin1StringView developmentFolderName{"Development"};
inline constexpr QLatin1StringView importReviewFolderName{"Importpruefung"};
inline constexpr QLatin1StringView syncTestFolderName{"SyncTest"};
inline constexpr QLatin1StringView productionFolderName{"Produktiv"};
inline constexpr QLatin1StringView importBackupsFolderName{"Importpruefung-Sicherungen"};
inline constexpr QLatin1StringView productionStoreFileName{"Tandor.sqlite"};
inline constexpr QLatin1StringView developmentStoreFileName{"Tandor-dev.sqlite"};
inline constexpr QLatin1StringView importReviewStoreFileName{"Tandor-import.sqlite"};
inline constexpr QLatin1StringView syncTestStoreFileName{"Tandor-synctest.sqlite"};
inline constexpr QLatin1StringView syncTestProfilePrefix{"Profil-"};

// All of these throw StoreError(FileSystem) when the user's data folder cannot be had.

QString productionFolderPath();
/** The folder of the sync-test profiles' folders. */
QString syncTestFolderPath();
/** The production store; every other selection throws PersistenceError, touching nothing. */
QString storePath(StoreSelection selection);
QString importBackupsPath();
QString developmentStorePath();
QString importReviewStorePath();
QString syncTestStorePath(const QString &profile);

} // namespace StoreLocator
