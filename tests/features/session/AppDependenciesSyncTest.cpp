/*
 * Checks which sync parts a store is given when it opens, and what closing does to them. The
 * helper writes the pairing first, launches a store file in a sandbox and then connects sync with
 * a factory that gives no transport. A sync store paired with the matching environment has an
 * engine behind its status, trash and organisation sources; the other combinations tested fall
 * back to shared local ones. Closing the session invalidates that engine, and the trash coverage
 * and ledger counts are then empty.
 */
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/statistics/DataFreshnessNote.h"
#include "features/trash/TrashSyncState.h"
#include "domain/tags/OrganisationSyncState.h"
#include "persistence/stores/StoreLocation.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "engine/SyncEngine.h"
#include "engine/transport/SyncTransport.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"

#include "features/StoreSandbox.h"
#include "features/ViewShots.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime appSyncNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// A valid Ed25519 public key (the first test vector of RFC 8032).
VelmoEnrollment appSyncEnrollment(const QString &environment)
{
    // The 64 hex digits give 32 raw bytes. The enrollment carries them as Base64 text, while the
    // fingerprint is taken over the raw bytes, so both must come from this one array to agree.
    const QByteArray key =
        QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    VelmoEnrollment enrollment;
    enrollment.apiBaseURL = u"https://sync.example.test/api/v1/"_s;
    enrollment.environment = environment;
    enrollment.installationID = u"0d7c1f0e-8a51-4a3e-9f61-3f1c2b4d5e60"_s;
    enrollment.organisationID = u"1e8d2a1f-9b62-4b4f-8a72-4a2d3c5e6f71"_s;
    enrollment.datasetID = u"2f9e3b2a-ac73-4c5a-9b83-5b3e4d6f7a82"_s;
    enrollment.signingKey = QString::fromLatin1(key.toBase64());
    enrollment.signingKeyFingerprint = SigningPublicKey::fingerprint(key);
    enrollment.salonName = u"Salon Pfote"_s;
    enrollment.deviceLabel = u"Empfang"_s;
    enrollment.deviceID = u"device-1"_s;
    return enrollment;
}

// Stores opened the way the application opens them, each with its enrollment file or none.
class AppDependenciesSync : public testing::Test
{
protected:
    // The enrollment is written before the launch and connectSync comes last, so the pairing is
    // already on disk when sync is connected. An empty optional writes no file, which gives an
    // unpaired store.
    std::shared_ptr<AppDependencies> open(StoreEnvironment environment,
                                          const std::optional<QString> &enrollmentEnvironment)
    {
        // Counts up before use, so the first store is salon-1.sqlite and the next salon-2.sqlite.
        // With a name of its own, no store shares the enrollment saved for the one before it.
        const QString path = sandbox.path(u"salon-%1.sqlite"_s.arg(++m_stores));
        if (enrollmentEnvironment)
            VelmoEnrollmentStore::save(appSyncEnrollment(*enrollmentEnvironment), path);
        const AppLaunchState state =
            AppBootstrap::open(StoreLocation::onDisk(path), environment, AppFlavor::Development,
                               PersistenceController::MissingStorePolicy::Create, appSyncNow);
        std::shared_ptr<AppDependencies> dependencies = state.dependencies();
        // No request goes out in these tests.
        dependencies->connectSync(std::make_unique<InMemoryKeychain>(), u"format"_s,
                                  [](const VelmoEnrollment &) { return std::shared_ptr<SyncTransport>(); });
        return dependencies;
    }

    StoreSandbox sandbox;
    int m_stores = 0;
};

TEST_F(AppDependenciesSync, APairedSyncStoreGetsAnEngineThatFeedsTheScreens)
{
    const std::shared_ptr<AppDependencies> dependencies = open(StoreEnvironment::SyncTest, u"test"_s);

    SyncEngine *engine = dependencies->syncEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(dependencies->canPair());
    EXPECT_EQ(engine->endpoint().host, u"sync.example.test");
    // Compares addresses: the status must come from a source of this store's own, not from the
    // shared local one.
    EXPECT_NE(&dependencies->syncStatusSource(), &SyncStatusSource::localOnly());
    EXPECT_EQ(dependencies->syncStatusSource().status()->phaseText, u"Bereit.");
    // Nothing has been heard from a server yet, so these are empty. The ledger counts below are
    // different: an empty optional would not equal LedgerCounts{}, so the engine must already give
    // counts, all at their defaults.
    EXPECT_FALSE(dependencies->trashSyncState().serverFeatures().has_value());
    EXPECT_FALSE(dependencies->trashSyncState().coverage().has_value());
    EXPECT_FALSE(dependencies->organisationSyncState().protocolVersion().has_value());
    EXPECT_EQ(dependencies->organisationSyncState().ledgerCounts(), OrganisationSyncState::LedgerCounts{});

    // Without a device token the pass ends at once; the status says so, once.
    QSignalSpy announced(&dependencies->syncStatusSource(), &SyncStatusSource::changed);
    std::optional<SyncPhase> ended;
    engine->run(false, false, [&](const SyncPhase &phase) { ended = phase; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }));
    EXPECT_EQ(dependencies->syncStatusSource().status()->phaseText, ended->germanText());
    EXPECT_EQ(dependencies->syncStatusSource().status()->phaseSymbol, u"network");
    EXPECT_EQ(announced.size(), 1);

    // The statistics' note over the engine, to look at.
    DataFreshnessNote note(dependencies->syncStatusSource());
    note.setFixedWidth(520);
    ViewShots::shoot(note, u"data-freshness-from-sync-engine"_s);
    EXPECT_TRUE(note.accessibleName().contains(ended->germanText()));
}

TEST_F(AppDependenciesSync, OtherStoresKeepTheLocalSources)
{
    // A development store with a pairing, a sync store with none, and a sync store whose pairing
    // names another environment. None of the three may get an engine.
    const std::pair<StoreEnvironment, std::optional<QString>> stores[] = {
        {StoreEnvironment::Development, u"test"_s},
        {StoreEnvironment::SyncTest, std::nullopt},
        {StoreEnvironment::SyncTest, u"production"_s},
    };
    // One store open at a time.
    for (const auto &[environment, enrollment] : stores) {
        const std::shared_ptr<AppDependencies> dependencies = open(environment, enrollment);
        ASSERT_TRUE(dependencies);
        EXPECT_EQ(dependencies->syncEngine(), nullptr);
        // An unpaired sync store keeps what pairing needs.
        EXPECT_EQ(dependencies->canPair(), environment == StoreEnvironment::SyncTest);
        EXPECT_EQ(&dependencies->syncStatusSource(), &SyncStatusSource::localOnly());
        EXPECT_EQ(&dependencies->trashSyncState(), &TrashSyncState::notYetKnown());
        EXPECT_EQ(&dependencies->organisationSyncState(), &OrganisationSyncState::withoutEngine());
    }
}

TEST_F(AppDependenciesSync, ClosingTheStoreInvalidatesTheEngineFirst)
{
    const std::shared_ptr<AppDependencies> dependencies = open(StoreEnvironment::SyncTest, u"test"_s);
    OpenFormRegistry forms;
    // The session takes over the same dependencies, while the test's own pointer keeps them alive
    // after the close so that they can still be asked.
    AppSession session(AppLaunchState::ready(dependencies), StoreSelection::SyncTestA, forms,
                       sandbox.defaults(), AppSession::Options{AppFlavor::Development, {}, {}, {}});

    session.closeCurrentStore();

    EXPECT_TRUE(dependencies->syncEngine()->isInvalidated());
    EXPECT_TRUE(dependencies->persistence().isClosed());
    EXPECT_FALSE(dependencies->trashSyncState().coverage().has_value());
    // An open engine gives default counts here; after the close there is no value at all, so
    // callers must expect an empty answer.
    EXPECT_FALSE(dependencies->organisationSyncState().ledgerCounts().has_value());
}

} // namespace
