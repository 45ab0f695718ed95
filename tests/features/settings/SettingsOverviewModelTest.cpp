/*
 * Runs SettingsOverviewModel against real stores that a fixture opens, one for every model it
 * builds. Changes are made through the repository, the persistence controller, the updater and the
 * user defaults, and the tests then read the model's summaries and count its changed signal. What
 * is counted depends on whether the overview is shown: commits made while it is hidden are picked
 * up at the next showing. Tag counts need the event loop to run after a commit, whereas changes of
 * updater and defaults are expected at once.
 */
#include "features/settings/SettingsOverviewModel.h"

#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/shared/update/AppUpdater.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreLocation.h"
#include "platform/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "engine/transport/SyncTransport.h"

#include "features/StoreSandbox.h"
#include "features/shared/update/FakeUpdateFramework.h"
#include "support/ModelStore.h"

#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Env = StoreEnvironment;
using Connection = SettingsOverviewModel::Connection;

// A test calls model() first, which opens a store and leaves it in dependencies; define() and
// direct repository calls then work on the same store the model reads.
class SettingsOverviewModelTest : public testing::Test
{
protected:
    // Opens a new store for the given environment and connects its sync to parts that do no
    // network work. Every call takes a new number, so a test may open several stores one after the
    // other without meeting a lock.
    std::shared_ptr<AppDependencies> open(Env environment)
    {
        // One store per folder: each folder is locked by the store open in it.
        const QString folder = sandbox.path(u"store-%1"_s.arg(++m_stores));
        // The folder has to exist before a store file can be created in it.
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(u"salon.sqlite"_s);
        // The automatic tests' stores live in memory only.
        const StoreLocation location = environment == Env::Test ? StoreLocation::inMemory()
                                                                : StoreLocation::onDisk(path);
        // The folder is new and holds no store yet, hence the Create policy. The clock time is
        // fixed so that a run does not depend on the day. Production gets its own flavor; the
        // other environments share the development one.
        const AppLaunchState state = AppBootstrap::open(
            location, environment,
            environment == Env::Production ? AppFlavor::Production : AppFlavor::Development,
            PersistenceController::MissingStorePolicy::Create,
            QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        std::shared_ptr<AppDependencies> dependencies = state.dependencies();
        // No request goes out in these tests.
        dependencies->connectSync(std::make_unique<InMemoryKeychain>(), u"format"_s,
                                  [](const VelmoEnrollment &) { return std::shared_ptr<SyncTransport>(); });
        return dependencies;
    }

    // Replaces the store in dependencies, so a model from an earlier call no longer matches what
    // define() writes to. The updater is passed as a plain pointer and stays owned by the test;
    // null stands for a build that has none.
    std::unique_ptr<SettingsOverviewModel> model(Env environment, AppUpdater *updater = nullptr)
    {
        dependencies = open(environment);
        return std::make_unique<SettingsOverviewModel>(
            SettingsContext{{environment, u"/tmp/x"_s}, dependencies, nullptr, updater, nullptr},
            sandbox.defaults());
    }

    // Adds a definition of the given kind directly through the store's context and returns its id
    // for later archiving. Needs a preceding model() call, as dependencies is null until then.
    QUuid define(const QString &kind)
    {
        StoreContext &context = dependencies->persistence().context();
        const QUuid id = *addTagDefinition(context, kind)->id();
        context.save();
        return id;
    }

    // Declared before dependencies and so destroyed after it: the fixture lets go of its store
    // before the folder and defaults of the sandbox go.
    StoreSandbox sandbox;
    std::shared_ptr<AppDependencies> dependencies;

private:
    // Raised before use, so the folders are store-1, store-2 and so on.
    int m_stores = 0;
};

// Development, automatic test and import review stay local, while sync test and production offer
// pairing. Each model is a temporary that is gone before the next call replaces the store.
TEST_F(SettingsOverviewModelTest, OffersSyncOnlyWhereAStoreCanReachTheServer)
{
    const std::pair<Env, Connection> cases[] = {
        {Env::Development, Connection::LocalOnly}, {Env::Test, Connection::LocalOnly},
        {Env::ImportReview, Connection::LocalOnly}, {Env::SyncTest, Connection::Pairing},
        {Env::Production, Connection::Pairing}};
    for (const auto &[environment, connection] : cases)
        EXPECT_EQ(model(environment)->connection(), connection) << int(environment);
}

// Follows the changed signal through showing, committing and hiding. The count goes from 0 to 1
// for two archivals in one turn, stays at 1 for a commit while hidden, and reaches 2 when the
// overview shows again.
TEST_F(SettingsOverviewModelTest, CountsTagsOncePerRevisionWhileShownAndAgainWhenShownAfterAChange)
{
    const auto overview = model(Env::Development);
    const QUuid second = define(u"group"_s);
    define(u"group"_s);
    const QUuid flag = define(u"flag"_s);
    // A kind that is neither group nor flag; it must not appear in either count.
    define(u"marker"_s);
    // Nothing is read before the overview shows.
    EXPECT_EQ(overview->organisationSummary().text, u"0 Gruppen · 0 Flags · Farben eingebaut"_s);
    overview->setShown(true);
    EXPECT_EQ(overview->organisationSummary().text, u"2 Gruppen · 1 Flag · Farben eingebaut"_s);

    // Two commits of one turn make one read; archived definitions are not counted.
    QSignalSpy changed(overview.get(), &SettingsOverviewModel::changed);
    // Archiving one of two groups and the single flag takes the text from 2 and 1 to 1 and 0.
    CRMRepository &repository = dependencies->repository();
    repository.setTagDefinitionArchived(second, true);
    repository.setTagDefinitionArchived(flag, true);
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(overview->organisationSummary(),
              SettingsSummary::plain(u"1 Gruppe · 0 Flags · Farben eingebaut"_s));

    overview->setShown(false);
    repository.setTagDefinitionArchived(second, false);
    // Events are processed here too, so an unchanged count shows that the hidden model really
    // ignored the commit and was not merely waiting for its turn.
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    overview->setShown(true);
    EXPECT_EQ(overview->organisationSummary().text, u"2 Gruppen · 0 Flags · Farben eingebaut"_s);
    // Shown again without a change, nothing is read again.
    overview->setShown(false);
    overview->setShown(true);
    EXPECT_EQ(changed.count(), 2);
}

// Closing the store under a shown model makes the next reload fail. The organisation card then
// carries an error text in the problem tone, while the data card returns to the general wording
// used when there is no plan.
TEST_F(SettingsOverviewModelTest, AFailedReadShowsItsErrorAndTheDataCardFallsBack)
{
    const auto overview = model(Env::Production);
    overview->setShown(true);
    EXPECT_EQ(overview->dataSummary().text, u"Alte Tierdaten: alles erledigt"_s);

    dependencies->persistence().close();
    overview->reload();
    EXPECT_EQ(overview->organisationSummary().tone, StatusTone::Problem);
    EXPECT_FALSE(overview->organisationSummary().text.isEmpty());
    EXPECT_EQ(overview->dataSummary(), SettingsSummary::plain(u"Alte Tierdaten, Importdaten"_s));
}

// The update card needs an updater whose framework has a channel: no updater and the bare
// UpdateFramework both give none. After that, the summaries follow the updater and the stored
// defaults without a reload.
TEST_F(SettingsOverviewModelTest, FollowsTheStoredSettingsAndTheUpdater)
{
    AppUpdater withoutChannel(std::make_unique<UpdateFramework>(), true);
    auto made = std::make_unique<FakeFramework>();
    // Ownership moves into the updater on the next line, so the pointer is taken first; it stays
    // valid as long as the updater lives.
    FakeFramework *framework = made.get();
    AppUpdater updater(std::move(made), true);
    EXPECT_FALSE(model(Env::Development)->hasUpdateCard());
    EXPECT_FALSE(model(Env::Development, &withoutChannel)->hasUpdateCard());
    EXPECT_EQ(model(Env::Development, &withoutChannel)->updateSummary(), QString());

    const auto overview = model(Env::Production, &updater);
    ASSERT_TRUE(overview->hasUpdateCard());
    EXPECT_EQ(overview->updateSummary(), u"2.0 (200) · Kanal Produktiv · täglich automatisch"_s);
    EXPECT_EQ(overview->appSummary(),
              u"Version "_s + SettingsOverviewModel::appVersion() + u" · Produktiv"_s);

    QSignalSpy changed(overview.get(), &SettingsOverviewModel::changed);
    updater.setAutomaticChecks(false);
    EXPECT_EQ(overview->updateSummary(), u"2.0 (200) · Kanal Produktiv · nur manuell"_s);
    // The first change gave one signal. A change the framework refuses leaves the state as it was
    // and must add none.
    framework->controller->refusesChanges = true;
    updater.setAutomaticChecks(true);
    EXPECT_EQ(changed.count(), 1);

    // Each of the two stored values adds one signal, taking the count from 1 to 3.
    sandbox.defaults().setValue(UserDefaults::spellChecking, false);
    sandbox.defaults().setValue(UserDefaults::appearanceMode, AppearanceMode::Dark);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(overview->textInputSummary(),
              u"Rechtschreibung aus · Korrektur, Großschreibung: nur gespeichert"_s);
    EXPECT_EQ(overview->appearanceSummary(), u"Erscheinungsbild: Dunkel"_s);
}

} // namespace
