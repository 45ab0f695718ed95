/*
 * Drives SyncEngine through a harness and checks how a pass ends when something stops it before
 * the network: no token, no enrollment, a wrong server environment or an invalidated engine. An
 * engine is made first, then configure() hands over the token, then run() yields the phase the
 * pass ended in, while the request list of the harness server shows whether anything was sent.
 * Engines made by one harness share its store and keychain, so a second makeEngine() finds the
 * token the first one left.
 */
#include "EngineHarness.h"

#include "persistence/model/sync/SyncStateMO.h"
#include "support/LogCapture.h"
#include "engine/SyncEngineError.h"
#include "engine/client/SyncCancellation.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/ledger/SyncLedgerError.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SyncEngine, WithoutATokenThePassEndsNotConfiguredBeforeAnyRequest)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();

    EXPECT_EQ(harness.run(false), SyncPhase::plain(SyncPhase::Kind::NotConfigured));
    EXPECT_TRUE(harness.server.requests().isEmpty());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.isConfigured());
    // The identity exists even here, so NotConfigured comes from the missing token alone.
    ASSERT_TRUE(engine.identity().has_value());
}

TEST(SyncEngine, ConfiguringTurnsNotConfiguredIntoIdleAndIsRememberedByTheNextEngine)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    // This run puts the engine into NotConfigured. A default SyncPhase is already Idle, so without
    // it the check below would not prove a transition.
    harness.run(false);
    QSignalSpy changes(&engine, &SyncEngine::changed);

    harness.configure();

    EXPECT_EQ(engine.phase(), SyncPhase::plain(SyncPhase::Kind::Idle));
    EXPECT_TRUE(engine.isConfigured());
    EXPECT_FALSE(changes.isEmpty());
    SyncEngine &next = harness.makeEngine();
    // The new engine learns of the stored token asynchronously, so the event loop has to run
    // before isConfigured() can turn true.
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.isConfigured(); }));
    EXPECT_EQ(next.phase(), SyncPhase::plain(SyncPhase::Kind::Idle));
}

TEST(SyncEngine, TokenPresenceIsKnownOnceTheKeychainAnsweredAndThatIsAnnounced)
{
    EngineHarness harness;
    harness.makeEngine();
    harness.configure();
    SyncEngine &next = harness.makeEngine();
    // The spy is attached before the event loop runs again, so the keychain's answer cannot slip
    // past it.
    QSignalSpy changes(&next, &SyncEngine::changed);

    // Both checks must come before the wait: until the answer is in, isConfigured() is false even
    // though a token is stored.
    EXPECT_FALSE(next.tokenPresenceKnown());
    EXPECT_FALSE(next.isConfigured());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }));
    EXPECT_TRUE(next.tokenPresenceKnown());
    EXPECT_TRUE(next.isConfigured());

    // Without an identity there is nothing to ask for.
    EngineHarness bare(StoreEnvironment::Development);
    EXPECT_TRUE(bare.makeEngine().tokenPresenceKnown());
}

TEST(SyncEngine, ConfiguringAStoreOutsideSyncStoresNoToken)
{
    EngineHarness harness(StoreEnvironment::Development);
    harness.makeEngine();

    EXPECT_THROW(harness.configure(), std::runtime_error);
    // The refusal has to come before the keychain is written, or a token would stay behind for a
    // store that does not sync.
    EXPECT_EQ(harness.keychain.count(), 0);
    EXPECT_FALSE(harness.engine->isConfigured());
}

TEST(SyncEngine, AnEndpointOfAnotherServerEnvironmentIsADataErrorWithoutARequest)
{
    EngineHarness harness;
    SyncEndpoint production = harness.endpoint();
    production.serverEnvironment = u"production"_s;
    harness.makeEngine(production);
    harness.configure();
    // Capturing starts after configure(), because the comparison below expects exactly one
    // critical message, the one of the pass.
    const LogCapture log;

    const SyncPhase phase = harness.run(false);

    EXPECT_EQ(phase, SyncPhase::dataError(
                         SyncLedgerError::plain(SyncLedgerError::Kind::ServerEnvironmentMismatch).reasonCode()));
    EXPECT_TRUE(harness.server.requests().isEmpty());
    EXPECT_EQ(log.texts(QtCriticalMsg), QStringList{u"Sync data error: "_s + phase.text()});
}

TEST(SyncEngine, AnEndpointWithoutEnrollmentEndsNotConfiguredWithoutARequest)
{
    EngineHarness harness;
    SyncEndpoint unpaired = harness.endpoint();
    // The token is still configured below, so the missing enrollment is the one thing that stops
    // the pass.
    unpaired.enrollment.reset();
    harness.makeEngine(unpaired);
    harness.configure();

    EXPECT_EQ(harness.run(true), SyncPhase::plain(SyncPhase::Kind::NotConfigured));
    EXPECT_TRUE(harness.server.requests().isEmpty());
}

TEST(SyncEngine, AnInvalidatedEngineStartsNothingAndEveryCheckFails)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    harness.configure();
    const QUuid storeID = engine.identity()->localStoreID;
    const int pass = engine.generation();
    // The same pass is valid before invalidate(), so the exceptions further down are due to the
    // invalidation.
    EXPECT_NO_THROW(engine.ensureCurrent(pass, storeID));

    engine.invalidate();
    // A committed change and a scheduled save are both in place, so an engine that was still live
    // would have a reason to begin a pass within the 20 ms.
    harness.commitChange();
    const std::chrono::milliseconds delay(20);
    engine.setAfterSaveDelay(delay);
    engine.scheduleAfterSave(true);

    EXPECT_EQ(harness.run(false), SyncPhase::plain(SyncPhase::Kind::Idle));
    EXPECT_FALSE(engine.isRunning());
    // Even the generation read just now fails. The older pass, checked with the third argument
    // set, ends as SyncCancellation instead of SyncEngineError.
    EXPECT_THROW(engine.ensureCurrent(engine.generation(), storeID), SyncEngineError);
    EXPECT_THROW(engine.ensureCurrent(pass, storeID, true), SyncCancellation);
    EXPECT_FALSE(harness.passBeginsWithin(delay));
    EXPECT_TRUE(harness.server.requests().isEmpty());
}

TEST(SyncEngine, AnotherLocalStoreIdMakesThePassStale)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    harness.configure();
    const QUuid storeID = engine.identity()->localStoreID;

    harness.store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        SyncLedger(harness.store.repository).fetchState()->setLocalStoreID(QUuid::createUuid());
    });

    // The generation is read fresh, so the changed store id alone makes the check fail.
    EXPECT_THROW(engine.ensureCurrent(engine.generation(), storeID), SyncEngineError);
    EXPECT_FALSE(engine.isConfigured());
}

TEST(SyncEngine, ContinuingOfflineClearsThePromptAndAnnouncesOnce)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    QSignalSpy changes(&engine, &SyncEngine::changed);

    engine.continueOffline();
    engine.continueOffline();

    EXPECT_TRUE(engine.offlineChosen());
    EXPECT_FALSE(engine.offlinePromptRequested());
    // The second call finds the choice already made and must not signal again.
    EXPECT_EQ(changes.size(), 1);
}

TEST(SyncEngine, TheLastAssignedSequenceFollowsTheOutbox)
{
    EngineHarness harness;
    SyncEngine &engine = harness.makeEngine();
    // The test compares with the value before the commit, so it does not depend on what the
    // harness has already queued.
    const qint64 before = engine.lastAssignedSequence();

    harness.commitChange();

    EXPECT_EQ(engine.lastAssignedSequence(), before + 1);
    // With the store closed the engine answers 0 and no coverage instead of throwing.
    harness.store.persistence.close();
    EXPECT_EQ(engine.lastAssignedSequence(), 0);
    EXPECT_FALSE(engine.capabilityCoverage().has_value());
}

} // namespace
