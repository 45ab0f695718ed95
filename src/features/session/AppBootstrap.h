#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "features/session/AppLaunchState.h"
#include "features/session/AppSyncSetup.h"
#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreSelection.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QProcessEnvironment>

#include <array>
#include <exception>
#include <memory>

class StoreLocation;
class UserDefaults;

/**
 * Decides how the application starts and opens stores, the same way at start and for every
 * later reopening. Never throws and never asks: each outcome is a launch state. The production
 * store is created only on the user's explicit request, and only on a machine that never had
 * one connected.
 */
class AppBootstrap
{
public:
    AppBootstrap() = delete;

    /** Their mere presence marks a test host; the last one is ours. */
    static constexpr std::array<QLatin1StringView, 4> testHostVariables{
        QLatin1StringView("XCTestConfigurationFilePath"),
        QLatin1StringView("XCTestBundlePath"),
        QLatin1StringView("XCTestSessionIdentifier"),
        QLatin1StringView("TANDOR_TEST_HOST"),
    };
    static constexpr QLatin1StringView storeFolderDescription{"Application Support"};

    static bool isUnitTestHost(const QProcessEnvironment &environment);

    /**
     * The store file of a selection in a build of this flavour. The production build knows only
     * the production store and refuses the rest. Throws what the store locator throws.
     */
    static QString storePath(StoreSelection selection, AppFlavor flavor);

    /** The launch state at start: a test host opens nothing, else the selected store. */
    static AppLaunchState launch(const QProcessEnvironment &environment, StoreSelection selection,
                                 UserDefaults &defaults, AppFlavor flavor, const QDateTime &now);

    /**
     * Opens the store of a selection at `path`. A missing production file is never created
     * here: it asks for setup on a new machine and is an error on one that had it connected.
     * A restore cut off in an earlier run is ended first, and the state's notice says how.
     */
    static AppLaunchState open(StoreSelection selection, const QString &path,
                               UserDefaults &defaults, AppFlavor flavor, const QDateTime &now,
                               const AppSyncSetup &syncSetup = {});
    static AppLaunchState open(const StoreLocation &location, StoreEnvironment environment,
                               AppFlavor flavor,
                               PersistenceController::MissingStorePolicy missingStore,
                               const QDateTime &now);

    /**
     * What open() does for a selection other than production before the repository is made:
     * checks, opens and, where needed, upgrades the store at `path`, on any thread. Null for
     * the production store, which only open() opens, and when opening failed: open() then
     * tells why.
     */
    static std::unique_ptr<PersistenceController> prepareStore(StoreSelection selection, const QString &path,
                                                               AppFlavor flavor, const QDateTime &now);
    /** The state open() gives, over a store prepareStore() opened; it is used on this thread now. */
    static AppLaunchState openPrepared(std::unique_ptr<PersistenceController> persistence,
                                       const UserDefaults &defaults, const AppSyncSetup &syncSetup = {});

    /** Creates the empty production store, refused once a file exists or one was connected. */
    static AppLaunchState createProductionStore(const QString &path, UserDefaults &defaults,
                                                AppFlavor flavor, const QDateTime &now,
                                                const AppSyncSetup &syncSetup = {});

    /**
     * A ready state with what its store needs for sync: the engine its enrollment calls for,
     * or what pairing needs. Empty `syncSetup`: the system keychain.
     */
    static AppLaunchState withSync(AppLaunchState state, const UserDefaults &defaults,
                                   const AppSyncSetup &syncSetup = {});

    /** The state when the store's folder cannot be found (`error` is the locator's). */
    static AppLaunchState folderUnavailable(const std::exception &error);

private:
    /** open() once no cut-off restore is left at `path`. */
    static AppLaunchState openEnded(StoreSelection selection, const QString &path,
                                    UserDefaults &defaults, AppFlavor flavor, const QDateTime &now,
                                    const AppSyncSetup &syncSetup);
    /** Ends a restore cut off at `path`; what the user learns of it. Throws StoreError. */
    static std::optional<QString> endInterruptedRestore(const QString &path);
    static QString interruptedRestoreFailedText(const std::exception &error);
    /** The ready state over an open store: its repository and dependency set. */
    static AppLaunchState ready(std::unique_ptr<PersistenceController> persistence);
};
