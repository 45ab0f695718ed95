/*
 * Runs passes against the salon server and checks how a session is opened, what the engine offers
 * once it has one, how refusals and outages end a pass, and when a save leads to a pass. A pass
 * sends an identity proof first and then asks for a session, so the number of proofs serves as the
 * number of passes begun. Handlers that override a route change the server's answer or act in the
 * middle of a pass, by committing or closing the store; they have to be in place before the run
 * they are meant for.
 */
#include "EngineHarness.h"

#include "persistence/store/StoreContext.h"
#include "support/LogCapture.h"
#include "engine/client/ChangeHistoryPageSource.h"
#include "engine/client/PetPhotoService.h"
#include "engine/ledger/LedgerRows.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A configured engine against the salon server over TLS.
class SyncEnginePass : public testing::Test
{
protected:
    void SetUp() override
    {
        harness.makeEngine();
        harness.configure();
    }

    SyncEngine &engine() { return *harness.engine; }
    qsizetype sent(const QString &path) const { return harness.received(path).size(); }

    EngineHarness harness;
};

TEST_F(SyncEnginePass, AConnectionCheckProvesBindsAndKeepsTheSession)
{
    harness.salon->setFeatures({u"trash"_s, u"changeHistory"_s});
    // Neither client exists until a session has succeeded.
    EXPECT_EQ(engine().photoClient(), nullptr);
    EXPECT_EQ(engine().changeHistoryClient(), nullptr);

    EXPECT_EQ(harness.run(true), SyncPhase::connected(u"Empfang"_s));

    EXPECT_EQ(engine().serverProtocolVersion(), 5);
    EXPECT_EQ(engine().serverFeatures(), (QSet<QString>{u"trash"_s, u"changeHistory"_s}));
    EXPECT_EQ(engine().identity()->instanceID, QString(TestSalonServer::instanceID));
    EXPECT_EQ(sent(u"/api/v1/identity-proof"_s), 1);
    EXPECT_EQ(sent(u"/api/v1/session"_s), 1);
    // A connection check stops after these two requests and neither pushes nor pulls.
    EXPECT_EQ(harness.server.requests().size(), 2);
    EXPECT_EQ(harness.received(u"/api/v1/session"_s)[0].headers.value(u"authorization"_s),
              u"Bearer "_s + EngineHarness::token);
    EXPECT_FALSE(engine().isRunning());

    // The photo client speaks to the proven server with the session's token.
    const QUuid pet = QUuid::createUuid();
    harness.salon->servePhotosOf(pet);
    const std::shared_ptr<const PetPhotoService> photos = engine().photoClient();
    ASSERT_NE(photos, nullptr);
    std::optional<PetPhotoService::Result<PetPhotoFetch>> fetched;
    photos->fetch(pet, std::nullopt, [&](PetPhotoService::Result<PetPhotoFetch> result) { fetched = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 20000));
    EXPECT_EQ(*fetched, PetPhotoService::Result<PetPhotoFetch>(PetPhotoFetch{}));

    // So does the history client, naming the session's features as its capabilities.
    harness.server.route(u"GET"_s, u"/api/v1/history"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(200, R"({"highWatermark": 0, "hasMore": false, "events": [], "devices": {},
                                                "cards": {"clients": {}, "pets": {}, "visits": {}, "tags": {}}})");
    });
    const std::shared_ptr<const ChangeHistoryPageSource> history = engine().changeHistoryClient();
    ASSERT_NE(history, nullptr);
    std::optional<ChangeHistoryPageSource::Result> page;
    history->page(7, 200, [&](ChangeHistoryPageSource::Result result) { page = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.has_value(); }, 20000));
    ASSERT_TRUE(std::holds_alternative<ChangeHistoryPage>(*page));
    const TestSyncRequest asked = harness.received(u"/api/v1/history"_s).at(0);
    EXPECT_EQ(asked.query, u"limit=200&before=7"_s);
    EXPECT_EQ(asked.headers.value(u"authorization"_s), u"Bearer "_s + EngineHarness::token);
    // The features in sorted order, whatever the order in which the server was given them: trash
    // came first above.
    EXPECT_EQ(asked.headers.value(u"x-crm-capabilities"_s), u"changeHistory,trash"_s);
    EXPECT_EQ(asked.headers.value(u"x-crm-protocol"_s), u"5"_s);

    // Invalidating withdraws both clients from the engine; the shared pointers held here keep
    // their objects alive.
    engine().invalidate();
    EXPECT_EQ(engine().photoClient(), nullptr);
    EXPECT_EQ(engine().changeHistoryClient(), nullptr);
}

struct ProtocolRow
{
    int protocol;
    QSet<QString> features;
};

class SyncEnginePassProtocol : public SyncEnginePass, public testing::WithParamInterface<ProtocolRow>
{
};

TEST_P(SyncEnginePassProtocol, AnOlderServerIsCheckedWithWhatItsVersionAllows)
{
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        // Both rows get the same feature list, so a difference in the result comes from the
        // version alone. GetParam is static, so the handler needs no capture.
        return TestSyncResponse::json(200, TestSalonServer::sessionAnswer(GetParam().protocol, {1, 2, 3}, {u"tags"_s}));
    });

    EXPECT_EQ(harness.run(true), SyncPhase::connected(u"Empfang"_s));

    EXPECT_EQ(engine().serverProtocolVersion(), GetParam().protocol);
    EXPECT_EQ(engine().serverFeatures(), GetParam().features);
    EXPECT_EQ(engine().photoClient() != nullptr, GetParam().protocol >= 3);
    // Neither offers the change history.
    EXPECT_EQ(engine().changeHistoryClient(), nullptr);
    EXPECT_EQ(sent(u"/api/v1/changes"_s) + sent(u"/api/v1/push"_s), 0);
}

// Version 3 keeps the tags feature and has a photo client; version 1 receives the same feature
// list but ends with no features and no photo client.
INSTANTIATE_TEST_SUITE_P(Versions, SyncEnginePassProtocol,
                         testing::Values(ProtocolRow{3, {u"tags"_s}}, ProtocolRow{1, {}}));

TEST_F(SyncEnginePass, CallersDuringAPassJoinIt)
{
    std::optional<SyncPhase> second;
    std::optional<SyncPhase> first;
    engine().run(true, false, [&](const SyncPhase &phase) { first = phase; });
    // Asks for a full pass while a check is still running. It gets no pass of its own, and its
    // callback receives the check's phase.
    engine().run(false, false, [&](const SyncPhase &phase) { second = phase; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 20000));
    EXPECT_EQ(*first, SyncPhase::connected(u"Empfang"_s));
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(sent(u"/api/v1/session"_s), 1);
}

TEST_F(SyncEnginePass, ARefusedTokenAsksForAccess)
{
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(401, R"({"error":{"code":"token_revoked"}})");
    });
    const LogCapture log;

    EXPECT_EQ(harness.run(false), SyncPhase::authenticationRequired(u"token_revoked"_s));
    // The whole list is compared, so the pass may write this one info line and no other.
    EXPECT_EQ(log.texts(QtInfoMsg), QStringList{u"Sync pass ended: token_revoked"_s});
    // The token was refused before a session came about, so the store is not bound to an instance.
    EXPECT_FALSE(engine().identity()->instanceID.has_value());
}

TEST_F(SyncEnginePass, AFailedIdentityProofForgetsWhatTheLastSessionOffered)
{
    harness.salon->setFeatures({u"tagDeletion"_s});
    harness.run(true);
    EXPECT_FALSE(engine().sessionLost());
    // Replaces the proof after one good run; an empty object is valid JSON but holds no proof.
    harness.server.route(u"POST"_s, u"/api/v1/identity-proof"_s,
                         [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });

    EXPECT_EQ(harness.run(true), SyncPhase::refused(u"server_identity_proof_unreadable"_s));
    // A session did succeed in this run: the screens name the failure, not a missing exchange.
    EXPECT_EQ(engine().serverProtocolVersion(), 5);
    EXPECT_TRUE(engine().sessionLost());
    EXPECT_TRUE(engine().serverFeatures().isEmpty());
    EXPECT_EQ(engine().sessionFeatures(), QSet<QString>());
    EXPECT_EQ(engine().photoClient(), nullptr);
    EXPECT_EQ(engine().changeHistoryClient(), nullptr);
    // Still the one from the first run: a failed proof ends the pass before a session is asked
    // for.
    EXPECT_EQ(sent(u"/api/v1/session"_s), 1);
}

TEST_F(SyncEnginePass, AnUnreachableServerAsksOnceUnlessQuietOrOfflineWasChosen)
{
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})");
    });

    // Quiet runs fail without asking the user, the first loud failure raises the prompt, and a
    // loud failure after continueOffline does not raise it again.
    EXPECT_EQ(harness.run(true, true), SyncPhase::serverError(503));
    EXPECT_FALSE(engine().offlinePromptRequested());
    harness.run(true);
    EXPECT_TRUE(engine().offlinePromptRequested());
    engine().continueOffline();
    harness.run(true);
    EXPECT_FALSE(engine().offlinePromptRequested());
}

TEST_F(SyncEnginePass, RefreshingCountsLeavesAnErrorPhaseAndTakesTheCounters)
{
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})");
    });
    harness.run(true, true);
    for (int i = 0; i < 2; ++i)
        addLedgerOperation(harness.store.context(), u"client"_s, u"failed"_s);
    ASSERT_TRUE(harness.store.context().save());

    engine().refreshCounts();

    // Only the counters move. With the phase recomputed from the counts, the outage would vanish
    // from view although nothing has reached the server since.
    EXPECT_EQ(engine().phase(), SyncPhase::serverError(503));
    EXPECT_EQ(engine().counts().failed, 2);
}

TEST_F(SyncEnginePass, ClosingTheStoreDuringTheSessionStopsWithoutWriting)
{
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [this](const TestSyncRequest &request) {
        // The engine is invalidated before the store closes, so that it has let go of the store by
        // then. The session still gets a good answer, which the engine must drop.
        engine().invalidate();
        harness.store.persistence.close();
        return harness.salon->session(request);
    });

    // The pass ends without a further phase: Connecting is the last one set before the
    // invalidation.
    EXPECT_EQ(harness.run(true), SyncPhase::plain(SyncPhase::Kind::Connecting));
    EXPECT_FALSE(engine().isRunning());
    EXPECT_FALSE(engine().serverProtocolVersion().has_value());
}

TEST_F(SyncEnginePass, ABurstOfCommitsYieldsOneQuietPassAfterTheDelay)
{
    // Protocol 4 keeps coverage out of this pass.
    harness.salon->setMaxProtocol(4);
    const std::chrono::milliseconds delay(100);
    engine().setAfterSaveDelay(delay);

    engine().scheduleAfterSave(true);
    EXPECT_FALSE(harness.passBeginsWithin(delay)) << "no new mutation, no pass";
    EXPECT_TRUE(harness.server.requests().isEmpty());

    // Three commits with two calls each make six requests for a pass, which the delay gathers into
    // one.
    for (int i = 0; i < 3; ++i) {
        harness.commitChange();
        engine().scheduleAfterSave(false);
        engine().scheduleAfterSave(true);
    }
    EXPECT_EQ(sent(u"/api/v1/identity-proof"_s), 0);
    const QString proof = u"/api/v1/identity-proof"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(proof) == 1 && !engine().isRunning(); }, 20000));
    // Waits one more delay to catch a second pass that begins late.
    EXPECT_FALSE(harness.passBeginsWithin(delay));
    EXPECT_EQ(sent(proof), 1);
    EXPECT_FALSE(engine().offlinePromptRequested());
}

TEST_F(SyncEnginePass, ACommitDuringAPassYieldsOneQuietFollowUp)
{
    const std::chrono::milliseconds delay(20);
    engine().setAfterSaveDelay(delay);
    int sessions = 0;
    harness.server.route(u"POST"_s, u"/api/v1/session"_s, [this, &sessions](const TestSyncRequest &request) {
        // Just the first session commits. Doing so in the follow-up's session as well would call
        // for yet another pass.
        if (++sessions == 1) {
            harness.commitChange();
            engine().scheduleAfterSave(true);
        }
        return harness.salon->session(request);
    });

    const SyncPhase phase = harness.run(false);

    // Both proofs are there as soon as the run returns, so its phase is delivered after the
    // follow-up and not between the two passes.
    EXPECT_EQ(sent(u"/api/v1/identity-proof"_s), 2);
    EXPECT_EQ(phase, engine().phase());
    EXPECT_FALSE(harness.passBeginsWithin(delay)) << "the follow-up handled the commit";
    EXPECT_EQ(sent(u"/api/v1/identity-proof"_s), 2);
    EXPECT_FALSE(engine().offlinePromptRequested());
}

TEST_F(SyncEnginePass, InvalidatingDuringTheDelayStartsNoPass)
{
    const std::chrono::milliseconds delay(50);
    engine().setAfterSaveDelay(delay);
    harness.commitChange();
    engine().scheduleAfterSave(true);

    // Cancels the wait that scheduleAfterSave has begun, although a committed change is pending.
    engine().invalidate();

    EXPECT_FALSE(harness.passBeginsWithin(delay));
    EXPECT_TRUE(harness.server.requests().isEmpty());
}

} // namespace
