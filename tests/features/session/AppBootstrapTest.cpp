/*
 * Checks which state the app starts in, given the environment, the chosen store, the build flavor
 * and what is already on disk. Two facts decide the production cases: whether the store file
 * exists, and whether the defaults remember that this machine was connected. Each fixture test
 * sets up its combination in a sandbox, launches, creates or opens a store, and compares the
 * resulting kind, failure text and path. Several also check that a refusal leaves the flag unset
 * or creates no file.
 */
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/StoreDisplayInfo.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include "features/StoreSandbox.h"
#include "support/TestSupport.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = AppLaunchState::Kind;
using Policy = PersistenceController::MissingStorePolicy;

// A fixed time handed to each launch and creation here, so the results do not depend on the clock.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Builds an environment from nothing instead of copying the process's own, so the test runner's
// variables cannot affect the result. The named variable gets an empty value, which shows that its
// presence alone counts; an empty name leaves just HOME.
QProcessEnvironment environmentWith(const QString &name)
{
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, u"/home/salon"_s);
    if (!name.isEmpty())
        environment.insert(name, QString());
    return environment;
}

TEST(AppBootstrap, AnyOfTheTestHostVariablesMarksATestHostWhateverItsValue)
{
    EXPECT_FALSE(AppBootstrap::isUnitTestHost(QProcessEnvironment()));
    EXPECT_FALSE(AppBootstrap::isUnitTestHost(environmentWith({})));
    for (const QString &name : {u"XCTestConfigurationFilePath"_s, u"XCTestBundlePath"_s,
                               u"XCTestSessionIdentifier"_s, u"TANDOR_TEST_HOST"_s})
        EXPECT_TRUE(AppBootstrap::isUnitTestHost(environmentWith(name))) << qPrintable(name);
}

class AppBootstrapTest : public testing::Test
{
protected:
    // The environment defaults to an empty one, so a launch counts as a test host only when a test
    // passes a marker variable itself.
    AppLaunchState launch(StoreSelection selection, AppFlavor flavor = AppFlavor::Production,
                          const QProcessEnvironment &environment = QProcessEnvironment())
    {
        return AppBootstrap::launch(environment, selection, sandbox.defaults(), flavor, now);
    }
    bool connected() { return sandbox.defaults().value(UserDefaults::productionStoreConnected); }
    void setConnected(bool on) { sandbox.defaults().setValue(UserDefaults::productionStoreConnected, on); }

    /** A production store file made the way the setup screen makes it, then closed. */
    void makeProductionFile()
    {
        // Creation is refused while the flag is set, so it has to be cleared first.
        setConnected(false);
        // A failed assertion leaves only this helper; the calling test continues and would then
        // meet a missing file.
        ASSERT_EQ(AppBootstrap::createProductionStore(sandbox.productionPath(), sandbox.defaults(),
                                                      AppFlavor::Production, now)
                      .kind(),
                  Kind::Ready);
        // Successful creation sets the flag. Clearing it again leaves a file on a machine that
        // does not count as connected, so callers can test the file's effect alone.
        setConnected(false);
    }

    StoreSandbox sandbox;
};

TEST_F(AppBootstrapTest, ATestHostOpensNothingWhateverIsStored)
{
    // With the flag set and no file, an ordinary launch would report an unavailable store. Getting
    // TestHost instead shows that the environment is checked first, before any data folder is
    // made.
    setConnected(true);
    const AppLaunchState state =
        launch(StoreSelection::Production, AppFlavor::Production, environmentWith(u"TANDOR_TEST_HOST"_s));
    EXPECT_EQ(state.kind(), Kind::TestHost);
    EXPECT_FALSE(QFileInfo::exists(sandbox.path(u"data"_s)));
}

TEST_F(AppBootstrapTest, AFirstStartWithoutProductionStoreAsksForSetupAndCreatesNothing)
{
    // Neither file nor flag is present, which is read as a first start: the state names the place
    // for the store but creates nothing there.
    const AppLaunchState state = launch(StoreSelection::Production);
    ASSERT_EQ(state.kind(), Kind::ProductionSetupRequired);
    EXPECT_EQ(state.setupLocationDescription(), sandbox.productionPath());
    EXPECT_FALSE(QFileInfo::exists(sandbox.productionPath()));
    EXPECT_FALSE(connected());
}

TEST_F(AppBootstrapTest, AMissingProductionStoreThatWasConnectedIsAnErrorAndNotReplaced)
{
    // The flag without a file means a store has gone missing. Starting setup here could hide lost
    // data behind an empty database, so the launch fails and names the expected path.
    setConnected(true);
    const AppLaunchState state = launch(StoreSelection::Production);
    ASSERT_EQ(state.kind(), Kind::StoreUnavailable);
    EXPECT_EQ(*state.failure(),
              (StoreOpenFailure{u"Die Produktivdatenbank wurde nicht gefunden. Es wurde keine neue, "
                                u"leere Datenbank angelegt."_s,
                                sandbox.productionPath()}));
    EXPECT_FALSE(QFileInfo::exists(sandbox.productionPath()));
}

TEST_F(AppBootstrapTest, AnExistingProductionStoreOpensReadyAndMarksTheMachineConnected)
{
    makeProductionFile();
    const AppLaunchState state = launch(StoreSelection::Production);
    ASSERT_EQ(state.kind(), Kind::Ready);
    const PersistenceController &persistence = state.dependencies()->persistence();
    EXPECT_EQ(persistence.environment(), StoreEnvironment::Production);
    EXPECT_EQ(persistence.location(), StoreLocation::onDisk(sandbox.productionPath()));
    // The helper left the flag off, so it can only have been set by this launch.
    EXPECT_TRUE(connected());
}

TEST_F(AppBootstrapTest, TheDevelopmentBuildOpensItsStoreAndCreatesItWhenMissing)
{
    const AppLaunchState state = launch(StoreSelection::Development, AppFlavor::Development);
    ASSERT_EQ(state.kind(), Kind::Ready);
    EXPECT_EQ(state.dependencies()->persistence().environment(), StoreEnvironment::Development);
    EXPECT_TRUE(QFileInfo::exists(sandbox.developmentPath()));
    // Opening the development store must not set the production flag, or a later production start
    // would report a missing store instead of asking for setup.
    EXPECT_FALSE(connected());
}

TEST_F(AppBootstrapTest, AStoreTheLocatorRefusesReportsTheFolderWithDomainAndCode)
{
    // A production build may not open the development store. No path is worked out in this case,
    // so the failure names a general folder, and its message carries the error's domain and code.
    const AppLaunchState state = launch(StoreSelection::Development, AppFlavor::Production);
    ASSERT_EQ(state.kind(), Kind::StoreUnavailable);
    EXPECT_EQ(*state.failure(),
              (StoreOpenFailure{u"Der Ordner für die lokale Datenbank ist nicht verfügbar "
                                u"(Tandor.PersistenceError 7)."_s,
                                u"Application Support"_s}));
}

TEST_F(AppBootstrapTest, ARefusedStoreShowsItsGermanErrorAndPathAndStaysAsItWas)
{
    // A development store where the production store belongs.
    {
        // The inner scope destroys this controller before the launch below opens the same path.
        PersistenceController development(StoreModel::schema(),
                                          StoreLocation::onDisk(sandbox.productionPath()),
                                          StoreEnvironment::Development, now,
                                          AppFlavor::Development, Policy::Create);
    }
    const AppLaunchState state = launch(StoreSelection::Production);
    ASSERT_EQ(state.kind(), Kind::StoreUnavailable);
    EXPECT_EQ(state.failure()->locationDescription, sandbox.productionPath());
    EXPECT_EQ(state.failure()->message,
              *PersistenceError::environmentMismatch(StoreEnvironment::Production, u"development"_s)
                   .germanDescription());
    // A refused store must not count as connected, so the flag is set only after the open has
    // succeeded.
    EXPECT_FALSE(connected());
}

TEST_F(AppBootstrapTest, CreatingTheProductionStoreIsRefusedOnceOneExistsOrWasConnected)
{
    const StoreOpenFailure refused{u"Eine Produktivdatenbank ist bereits vorhanden oder war "
                                   u"verbunden. Es wurde nichts neu angelegt."_s,
                                   sandbox.productionPath()};
    // First case: the flag alone is enough for a refusal, though no file exists.
    setConnected(true);
    AppLaunchState state = AppBootstrap::createProductionStore(
        sandbox.productionPath(), sandbox.defaults(), AppFlavor::Production, now);
    ASSERT_EQ(state.kind(), Kind::StoreUnavailable);
    EXPECT_EQ(*state.failure(), refused);
    EXPECT_FALSE(QFileInfo::exists(sandbox.productionPath()));

    // Second case: the file exists but the helper has cleared the flag, so this refusal comes from
    // the file alone. The flag must still be off afterwards.
    makeProductionFile();
    state = AppBootstrap::createProductionStore(sandbox.productionPath(), sandbox.defaults(),
                                                AppFlavor::Production, now);
    ASSERT_EQ(state.kind(), Kind::StoreUnavailable);
    EXPECT_EQ(*state.failure(), refused);
    EXPECT_FALSE(connected());
}

TEST_F(AppBootstrapTest, CreatingTheProductionStoreOpensItReadyAndMarksTheMachineConnected)
{
    // The sandbox is new, with neither file nor flag, which is the one combination in which
    // creation is allowed.
    const AppLaunchState state = AppBootstrap::createProductionStore(
        sandbox.productionPath(), sandbox.defaults(), AppFlavor::Production, now);
    ASSERT_EQ(state.kind(), Kind::Ready);
    EXPECT_TRUE(QFileInfo::exists(sandbox.productionPath()));
    EXPECT_TRUE(connected());
}

TEST_F(AppBootstrapTest, AnInMemoryStoreOpensReadyAndIsDescribedAsMemory)
{
    // Calls open directly with a location, so neither a store selection nor the stored flag takes
    // part.
    const AppLaunchState state = AppBootstrap::open(StoreLocation::inMemory(),
                                                    StoreEnvironment::Test, AppFlavor::Production,
                                                    Policy::Create, now);
    ASSERT_EQ(state.kind(), Kind::Ready);
    EXPECT_EQ(StoreDisplayInfo::describe(state.dependencies()->persistence().location()),
              u"Arbeitsspeicher (nur Vorschau/Test)"_s);
}

} // namespace
