/*
 * Turns the choice of a store into a launch state: ready with its dependencies, a request to set
 * up production, a failure with text for the user, or a bare test host. The path is resolved
 * first, then an interrupted restore is ended, then the store is opened, and sync is connected
 * last. Stores other than production are created when missing, whereas production is created only
 * by an explicit call. A flag in the defaults tells a production store that was lost from one that
 * was never set up.
 */
#include "features/session/AppBootstrap.h"

#include "base/app/Logging.h"
#include "base/error/TandorError.h"
#include "features/session/AppDependencies.h"
#include "features/session/StoreDisplayInfo.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreError.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreLocator.h"
#include "platform/UserDefaults.h"
#include "platform/keychain/SystemKeychain.h"
#include "repositories/CRMRepository.h"
#include "engine/client/VelmoServerIdentity.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using namespace Qt::StringLiterals;

using MissingStorePolicy = PersistenceController::MissingStorePolicy;

// Only the presence of a variable counts, so one set to an empty value also makes this a test
// host.
bool AppBootstrap::isUnitTestHost(const QProcessEnvironment &environment)
{
    for (QLatin1StringView name : testHostVariables) {
        if (environment.contains(name))
            return true;
    }
    return false;
}

// The production flavor leaves every selection to the general lookup. An exception from the
// locator passes through to the caller; launch() turns it into a state.
QString AppBootstrap::storePath(StoreSelection selection, AppFlavor flavor)
{
    if (flavor == AppFlavor::Production)
        return StoreLocator::storePath(selection);
    switch (selection.value()) {
    case StoreSelection::Development:
        return StoreLocator::developmentStorePath();
    case StoreSelection::ImportReview:
        return StoreLocator::importReviewStorePath();
    case StoreSelection::SyncTestA:
    case StoreSelection::SyncTestB:
        return StoreLocator::syncTestStorePath(selection.syncTestProfile());
    case StoreSelection::Production:
        break;
    }
    // Such a build may not open it; the controller says so when it is tried.
    return StoreLocator::storePath(selection);
}

AppLaunchState AppBootstrap::launch(const QProcessEnvironment &environment,
                                    StoreSelection selection, UserDefaults &defaults,
                                    AppFlavor flavor, const QDateTime &now)
{
    if (isUnitTestHost(environment))
        return AppLaunchState::testHost();
    QString path;
    try {
        path = storePath(selection, flavor);
    } catch (const std::exception &error) {
        return folderUnavailable(error);
    }
    return open(selection, path, defaults, flavor, now);
}

AppLaunchState AppBootstrap::open(StoreSelection selection, const QString &path,
                                  UserDefaults &defaults, AppFlavor flavor, const QDateTime &now,
                                  const AppSyncSetup &syncSetup)
{
    // Before anything looks at the store's path: a restore cut off there may have left no store.
    std::optional<QString> ended;
    // If this throws, openEnded() is not reached. It would otherwise create an empty
    // non-production store where the restore had left a gap.
    try {
        ended = endInterruptedRestore(path);
    } catch (const std::exception &error) {
        return AppLaunchState::storeUnavailable(
            {interruptedRestoreFailedText(error), StoreDisplayInfo::describe(StoreLocation::onDisk(path))});
    }
    AppLaunchState state = openEnded(selection, path, defaults, flavor, now, syncSetup);
    // Attached to whatever state came out, a failed open included, so the outcome of the restore
    // is reported in either case. It is nullopt when there was nothing to end.
    state.setNotice(std::move(ended));
    return state;
}

// Returns the text to show once a restore was ended, or nullopt when none was pending. An outcome
// other than Undone is reported as finished, with the folder that holds the previous data.
std::optional<QString> AppBootstrap::endInterruptedRestore(const QString &path)
{
    const std::optional<StoreBackup::InterruptedRestore> ended = StoreBackup::finishInterruptedRestore(path);
    if (!ended)
        return std::nullopt;
    if (ended->outcome == StoreBackup::InterruptedRestore::Outcome::Undone) {
        qCInfo(lcApp, "A restore cut off in an earlier run was undone.");
        return u"Eine unterbrochene Wiederherstellung wurde rückgängig gemacht: Die Daten sind wie "
               u"vor der Wiederherstellung."_s;
    }
    qCInfo(lcApp, "A restore cut off in an earlier run was finished.");
    return u"Eine unterbrochene Wiederherstellung wurde abgeschlossen: Die Daten der Sicherung "
           u"sind jetzt in Gebrauch. Der vorherige Stand liegt unter „"_s
        + QDir::toNativeSeparators(ended->asideFolder) + u"“."_s;
}

QString AppBootstrap::interruptedRestoreFailedText(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for other exception types, and these get the
    // longer text. A store in use gets its own message alone, without the sentences about the
    // restore.
    const auto *storeError = dynamic_cast<const StoreError *>(&error);
    if (storeError && storeError->kind() == StoreError::Kind::StoreInUse)
        return UserFacingMessage::text(error);
    return u"Eine unterbrochene Wiederherstellung konnte nicht beendet werden. Es wurde keine "
           u"neue, leere Datenbank angelegt. "_s
        + UserFacingMessage::text(error);
}

AppLaunchState AppBootstrap::openEnded(StoreSelection selection, const QString &path,
                                       UserDefaults &defaults, AppFlavor flavor, const QDateTime &now,
                                       const AppSyncSetup &syncSetup)
{
    const StoreLocation location = StoreLocation::onDisk(path);
    if (selection != StoreSelection::Production)
        return withSync(open(location, selection.environment(), flavor, MissingStorePolicy::Create, now),
                        defaults, syncSetup);

    if (!QFileInfo::exists(path)) {
        // The flag decides what a missing file means. If it is set, a store was open before under
        // these defaults, and an error appears instead of a fresh start; if not, setup is offered.
        if (defaults.value(UserDefaults::productionStoreConnected)) {
            return AppLaunchState::storeUnavailable(
                {u"Die Produktivdatenbank wurde nicht gefunden. Es wurde keine neue, leere "
                 u"Datenbank angelegt."_s,
                 path});
        }
        return AppLaunchState::productionSetupRequired(path);
    }
    // Refuse is passed although the file was just seen, because it could vanish before the
    // controller opens it.
    AppLaunchState state =
        open(location, StoreEnvironment::Production, flavor, MissingStorePolicy::Refuse, now);
    // A file that exists but cannot be opened leaves the flag as it was.
    if (state.kind() == AppLaunchState::Kind::Ready)
        defaults.setValue(UserDefaults::productionStoreConnected, true);
    return withSync(std::move(state), defaults, syncSetup);
}

AppLaunchState AppBootstrap::withSync(AppLaunchState state, const UserDefaults &defaults,
                                      const AppSyncSetup &syncSetup)
{
    // A state without dependencies, such as a failure or a setup request, goes back unchanged.
    const std::shared_ptr<AppDependencies> dependencies = state.dependencies();
    if (!dependencies)
        return state;
    // A given syncSetup replaces the system keychain and the default format tag entirely. It works
    // on the same object that the returned state shares, so what it connects is in place before
    // the caller sees the state.
    if (syncSetup)
        syncSetup(*dependencies);
    else
        dependencies->connectSync(std::make_unique<SystemKeychain>(),
                                  VelmoServerIdentity::formatTag(defaults));
    return state;
}

AppLaunchState AppBootstrap::open(const StoreLocation &location, StoreEnvironment environment,
                                  AppFlavor flavor, MissingStorePolicy missingStore,
                                  const QDateTime &now)
{
    std::unique_ptr<PersistenceController> persistence;
    try {
        persistence = std::make_unique<PersistenceController>(StoreModel::schema(), location,
                                                              environment, now, flavor,
                                                              missingStore);
    } catch (const std::exception &error) {
        return AppLaunchState::storeUnavailable(
            {UserFacingMessage::text(error), StoreDisplayInfo::describe(location)});
    }
    return ready(std::move(persistence));
}

// Opens the store ahead of its use and hands over only the controller; repository and sync follow
// in openPrepared(). Null means that nothing was prepared: production, whose flag is checked in
// openEnded(), is left out, and a failure gives no reason here, whereas open() on the same path
// reports one.
std::unique_ptr<PersistenceController> AppBootstrap::prepareStore(StoreSelection selection,
                                                                  const QString &path, AppFlavor flavor,
                                                                  const QDateTime &now)
{
    if (selection == StoreSelection::Production)
        return nullptr;
    try {
        endInterruptedRestore(path);
        return std::make_unique<PersistenceController>(StoreModel::schema(), StoreLocation::onDisk(path),
                                                       selection.environment(), now, flavor,
                                                       MissingStorePolicy::Create);
    } catch (const std::exception &) {
        return nullptr;
    }
}

AppLaunchState AppBootstrap::openPrepared(std::unique_ptr<PersistenceController> persistence,
                                          const UserDefaults &defaults, const AppSyncSetup &syncSetup)
{
    // Call this on the thread that will use the store, and with a non-null controller, so a null
    // from prepareStore() has to be caught before. The thread changes before the repository is
    // built on the controller.
    persistence->moveToCurrentThread();
    return withSync(ready(std::move(persistence)), defaults, syncSetup);
}

AppLaunchState AppBootstrap::ready(std::unique_ptr<PersistenceController> persistence)
{
    // Built in its own statement, since persistence is empty once moved from. Moving the
    // unique_ptr leaves the controller where it is, so the reference given to the repository stays
    // valid.
    auto repository = std::make_unique<CRMRepository>(*persistence);
    return AppLaunchState::ready(
        std::make_shared<AppDependencies>(std::move(persistence), std::move(repository)));
}

AppLaunchState AppBootstrap::createProductionStore(const QString &path, UserDefaults &defaults,
                                                   AppFlavor flavor, const QDateTime &now,
                                                   const AppSyncSetup &syncSetup)
{
    // Either sign is enough to refuse. A set flag without a file means that a store was once
    // connected, and an empty new one would mask its loss.
    if (QFileInfo::exists(path) || defaults.value(UserDefaults::productionStoreConnected)) {
        return AppLaunchState::storeUnavailable(
            {u"Eine Produktivdatenbank ist bereits vorhanden oder war verbunden. Es wurde nichts "
             u"neu angelegt."_s,
             path});
    }
    AppLaunchState state = open(StoreLocation::onDisk(path), StoreEnvironment::Production, flavor,
                                MissingStorePolicy::Create, now);
    // From here on openEnded() treats a missing file as lost rather than as never set up.
    if (state.kind() == AppLaunchState::Kind::Ready)
        defaults.setValue(UserDefaults::productionStoreConnected, true);
    // A new store has no enrollment: this only readies it for pairing.
    return withSync(std::move(state), defaults, syncSetup);
}

AppLaunchState AppBootstrap::folderUnavailable(const std::exception &error)
{
    // These values stand for exceptions that are no TandorError; the message then contains
    // "(Tandor 0)".
    QString domain = u"Tandor"_s;
    int code = 0;
    if (const auto *tandorError = dynamic_cast<const TandorError *>(&error)) {
        domain = tandorError->domain();
        code = tandorError->code();
    }
    qCWarning(lcApp, "Store folder unavailable: %s %d", qUtf8Printable(domain), code);
    // No path could be resolved, so a general description of the folder takes its place.
    return AppLaunchState::storeUnavailable(
        {u"Der Ordner für die lokale Datenbank ist nicht verfügbar ("_s + domain + u' '
             + QString::number(code) + u")."_s,
         storeFolderDescription});
}
