/*
 * Runs whole sync passes against the test server and checks what goes over the wire, what the
 * ledger holds afterwards and which phase the pass ends in. The fixture makes and configures the
 * engine first; a test then seeds the outbox or the stored cursor, scripts routes, starts a pass
 * and reads the recorded requests back. Route handlers run while the pass waits for their answer,
 * so several tests use them to save or to inject a fault at an exact point of the pass. Handlers
 * that capture locals by reference rely on the run ending before the test body does.
 */
#include "EngineHarness.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/sync/SyncCapabilities.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "support/LogCapture.h"
#include "support/SaveFaultInjector.h"
#include "support/sync/TestSalonDataset.h"
#include "engine/ledger/LedgerRows.h"
#include "engine/ledger/SyncLedger.h"

#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using ExchangeQuery = QList<std::pair<QString, QString>>;

// A configured engine whose server answers every pull with an empty last page unless a test
// scripts the changes route itself.
class SyncEngineExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        harness.makeEngine();
        harness.configure();
        servePages([](const TestSyncRequest &) { return page(0, 0, false); });
    }

    SyncEngine &engine() { return *harness.engine; }
    SyncLedger ledger() { return SyncLedger(harness.store.repository); }

    /** A page without events. */
    static TestSyncResponse page(qint64 nextCursor, qint64 highWatermark, bool hasMore)
    {
        // The cursor, watermark and hasMore flag are written as given, unchecked against each
        // other, so a test can also build pages that contradict themselves, such as more to come
        // with a cursor that stands still.
        return TestSyncResponse::json(200, JsonObjectWriter()
                                               .setInt(u"highWatermark", highWatermark)
                                               .setInt(u"nextCursor", nextCursor)
                                               .setBool(u"hasMore", hasMore)
                                               .setObjectArray(u"events", {})
                                               .toJson());
    }
    void servePages(TestSyncServer::Handler handler)
    {
        // Takes over from the handler set before on the same route, which is how a test overrides
        // the empty page of SetUp.
        harness.server.route(u"GET"_s, u"/api/v1/changes"_s, std::move(handler));
    }
    /** The decoded query items of every changes request, in order. */
    QList<ExchangeQuery> pullQueries() const
    {
        QList<ExchangeQuery> queries;
        for (const TestSyncRequest &request : harness.received(u"/api/v1/changes"_s))
            queries.append(QUrlQuery(request.query).queryItems(QUrl::FullyDecoded));
        return queries;
    }
    /** The number of operations of every push request, in order. */
    QList<qsizetype> pushBatches() const
    {
        QList<qsizetype> batches;
        for (const TestSyncRequest &request : harness.received(u"/api/v1/push"_s))
            batches.append(JsonObjectReader::parse(request.body).requireObjectArray(u"operations").size());
        return batches;
    }
    QStringList paths() const
    {
        QStringList paths;
        for (const TestSyncRequest &request : harness.server.requests())
            paths.append(request.path);
        return paths;
    }
    void saveState(const std::function<void(SyncStateMO &)> &change)
    {
        // The change is made inside the commit and is saved with it. The state row must already
        // exist, since the result of fetchState is dereferenced at once.
        harness.store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
            change(*ledger().fetchState());
        });
    }

    EngineHarness harness;
};

TEST_F(SyncEngineExchange, AnEmptyOutboxOnlyPullsAndEndsSynchronized)
{
    // Offline is chosen beforehand so that the check further down can show the pass revoking it.
    engine().continueOffline();
    // Starts with the phase before the pass; a signal that leaves the kind unchanged adds no
    // entry, so the list holds transitions only.
    QList<SyncPhase::Kind> phases{engine().phase().kind()};
    QObject::connect(&engine(), &SyncEngine::changed, &engine(), [&] {
        if (phases.last() != engine().phase().kind())
            phases.append(engine().phase().kind());
    });

    const SyncPhase phase = harness.run(false);

    using Kind = SyncPhase::Kind;
    // Sending is passed through even with nothing to send; the push count of zero below shows that
    // the phase alone makes no request.
    const QList<Kind> expected{Kind::Idle, Kind::Connecting, Kind::Sending, Kind::Receiving, Kind::Synchronized};
    EXPECT_EQ(phases, expected);
    const std::optional<SyncIdentity> identity = engine().identity();
    ASSERT_TRUE(identity && identity->lastCompletedSyncAt);
    EXPECT_EQ(phase, SyncPhase::synchronized(*identity->lastCompletedSyncAt));
    EXPECT_FALSE(engine().offlineChosen());
    EXPECT_EQ(harness.received(u"/api/v1/push"_s).size(), 0);
    EXPECT_EQ(pullQueries(), (QList<ExchangeQuery>{{{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}}}));
}

TEST_F(SyncEngineExchange, ManyPendingOperationsArePushedInBatchesOfFiftyBeforeThePull)
{
    for (int i = 0; i < 120; ++i)
        harness.commitChange();

    const SyncPhase phase = harness.run(false);

    EXPECT_EQ(pushBatches(), (QList<qsizetype>{50, 50, 20}));
    // The first two requests, the identity proof and the session, are skipped.
    EXPECT_EQ(paths().mid(2), (QStringList{u"/api/v1/push"_s, u"/api/v1/push"_s, u"/api/v1/push"_s,
                                           u"/api/v1/changes"_s}));
    EXPECT_EQ(phase.kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(engine().counts().pending, 0);
}

TEST_F(SyncEngineExchange, ThePassSyncsItsCommitsOnceWhileAUserSaveInBetweenSyncsAtOnce)
{
    // Sixty operations need two batches, so the pass has made commits of its own before the pull
    // is asked for.
    for (int i = 0; i < 60; ++i)
        harness.commitChange();
    StoreContext &context = harness.store.context();
    const auto synchronous = [&] {
        auto statement = context.database().prepare(u"PRAGMA synchronous"_s);
        statement.step();
        return statement.columnInt64(0);
    };
    // The three start out as the opposite of what is expected, so a handler that never ran fails
    // the test.
    bool pushesUnsynced = false;
    std::optional<qint64> userSaveMode;
    bool userSaveUnsynced = true;
    servePages([&](const TestSyncRequest &) {
        // Has to be read before the user's save, because that save syncs the earlier commits too.
        pushesUnsynced = context.hasUnsyncedCommits();
        harness.commitChange();
        userSaveMode = synchronous();
        userSaveUnsynced = context.hasUnsyncedCommits();
        return page(1, 1, false);
    });

    harness.run(false);

    EXPECT_TRUE(pushesUnsynced);
    EXPECT_EQ(userSaveMode, 2); // FULL
    EXPECT_FALSE(userSaveUnsynced);
    // The pulled page's commit came after the save; the pass's end synced it.
    EXPECT_EQ(ledger().identity().cursor, 1);
    EXPECT_FALSE(context.hasUnsyncedCommits());
    // The relaxed durability must not outlast the pass, or later saves could stay unsynced.
    EXPECT_EQ(context.durability(), StoreContext::Durability::EveryCommit);
}

TEST_F(SyncEngineExchange, AFailedPushGoesBackToPendingAndNothingIsPulled)
{
    harness.commitChange();
    harness.server.route(u"POST"_s, u"/api/v1/push"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
    });

    const SyncPhase phase = harness.run(false, true);

    EXPECT_TRUE(phase.kind() == SyncPhase::Kind::Offline || phase.kind() == SyncPhase::Kind::ServerUnavailable)
        << phase.germanText().toStdString();
    // Qt's HTTP layer may resend a request the server closed on; the pass still sees one failure.
    EXPECT_FALSE(harness.received(u"/api/v1/push"_s).isEmpty());
    EXPECT_TRUE(pullQueries().isEmpty());
    // The operation counts as pending again, so a later pass can send it; the failure is kept in
    // its delivery row instead.
    EXPECT_EQ(ledger().counts().pending, 1);
    const QHash<QUuid, SyncDeliveryMO *> deliveries = ledger().deliveryMap();
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_EQ(deliveries.cbegin().value()->lastErrorCode(), u"transport"_s);
}

TEST_F(SyncEngineExchange, AnAnswerWhoseCommitWithTheNextBatchFailsIsWrittenOnItsOwn)
{
    for (int i = 0; i < 60; ++i)
        harness.commitChange();
    // The fault hits the next commit after it is armed, so it is armed inside the first push and
    // not here, where an earlier commit could use it up.
    SaveFaultInjector faults(harness.store.context());
    int pushes = 0;
    harness.server.route(u"POST"_s, u"/api/v1/push"_s, [&](const TestSyncRequest &request) {
        // The next commit is the one of this answer and the second batch.
        if (++pushes == 1)
            faults.failNextCommit();
        return harness.salon->push(request);
    });

    const SyncPhase phase = harness.run(false);

    EXPECT_EQ(phase.kind(), SyncPhase::Kind::Synchronized);
    // Two requests, not three: the first batch is not sent again although the commit of its answer
    // failed once.
    EXPECT_EQ(pushBatches(), (QList<qsizetype>{50, 10}));
    EXPECT_EQ(ledger().counts().pending, 0);
    for (const SyncDeliveryMO *delivery : ledger().deliveryMap())
        EXPECT_EQ(delivery->attemptCount(), 1);
}

TEST_F(SyncEngineExchange, FollowingPagesAskAfterTheLastCursorUntilTheLastWatermark)
{
    // The watermark rises with each page, which shows whose value is sent: the page after 0
    // answers cursor 10 and watermark 100, so the next request has after 10 and until 100, and the
    // one after that 20 and 110. The page after 30 is the last and leaves the cursor at 40.
    servePages([](const TestSyncRequest &request) {
        const qint64 after = QUrlQuery(request.query).queryItemValue(u"after"_s).toLongLong();
        return page(after + 10, after + 100, after < 30);
    });

    harness.run(false);

    const QList<ExchangeQuery> expected{
        {{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}},
        {{u"after"_s, u"10"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"100"_s}},
        {{u"after"_s, u"20"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"110"_s}},
        {{u"after"_s, u"30"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"120"_s}},
    };
    EXPECT_EQ(pullQueries(), expected);
    EXPECT_EQ(ledger().identity().cursor, 40);
}

TEST_F(SyncEngineExchange, APageThatCannotBeWrittenEndsThePassThoughTheNextWasAskedFor)
{
    servePages([&](const TestSyncRequest &request) {
        const qint64 after = QUrlQuery(request.query).queryItemValue(u"after"_s).toLongLong();
        // Another writer moves the cursor while the first page is on its way.
        if (after == 0)
            saveState([](SyncStateMO &state) { state.setCursor(5); });
        return page(after + 10, 100, true);
    });

    // The page was asked for after 0, but the store now says 5. Writing it would take the cursor
    // to 10 over the other writer's value, so the page is rejected and 5 stays.
    EXPECT_EQ(harness.run(false), SyncPhase::dataError(u"store_changed"_s));
    EXPECT_EQ(ledger().identity().cursor, 5);
}

struct ExchangeBadCursor
{
    const char *name;
    qint64 stored;
    qint64 nextCursor;
    bool hasMore;
};

class SyncEngineExchangeBadCursor : public SyncEngineExchange,
                                    public testing::WithParamInterface<ExchangeBadCursor>
{
};

TEST_P(SyncEngineExchangeBadCursor, StopsThePassAndKeepsTheCursor)
{
    const ExchangeBadCursor &bad = GetParam();
    saveState([&](SyncStateMO &state) { state.setCursor(bad.stored); });
    servePages([&](const TestSyncRequest &) { return page(bad.nextCursor, 50, bad.hasMore); });

    EXPECT_EQ(harness.run(false), SyncPhase::dataError(u"cursor_not_advancing"_s));
    EXPECT_EQ(pullQueries().size(), 1);
    EXPECT_EQ(ledger().identity().cursor, bad.stored);
}

// Cursor 0 answered with 0 and more to come would ask for the same page forever; cursor 20
// answered with 10 would step back behind what was already read. Standing still on a last page is
// accepted, as the empty page of SetUp shows.
INSTANTIATE_TEST_SUITE_P(
    Pages, SyncEngineExchangeBadCursor,
    testing::Values(ExchangeBadCursor{"MoreWithoutMoving", 0, 0, true},
                    ExchangeBadCursor{"LastPageBackwards", 20, 10, false}),
    [](const testing::TestParamInfo<ExchangeBadCursor> &row) { return std::string(row.param.name); });

TEST_F(SyncEngineExchange, CorruptOutboxRowsFailAndTheRestIsPushedAndPulled)
{
    for (int i = 0; i < 3; ++i)
        harness.commitChange();
    StoreContext &context = harness.store.context();
    QList<PendingMutationMO *> rows = ledger().operations({});
    ASSERT_EQ(rows.size(), 3);
    // One damaged payload and one unknown kind make two bad rows out of four, which leaves a batch
    // of two.
    rows[1]->setPayload("{not json");
    PendingMutationMO &unknownKind = addLedgerOperation(context, u"notAKind"_s, u"pending"_s);
    unknownKind.setBaseServerRevision(3);
    ASSERT_TRUE(context.save());

    const SyncPhase phase = harness.run(false);

    EXPECT_EQ(pushBatches(), QList<qsizetype>{2});
    EXPECT_EQ(pullQueries().size(), 1);
    EXPECT_EQ(phase.kind(), SyncPhase::Kind::Incomplete);
    EXPECT_EQ(ledger().counts().failed, 2);
    const QHash<QUuid, SyncDeliveryMO *> deliveries = ledger().deliveryMap();
    for (const PendingMutationMO *row : {rows[1], &unknownKind}) {
        EXPECT_EQ(row->state(), u"failed"_s);
        const SyncDeliveryMO *delivery = deliveries.value(*row->operationID());
        ASSERT_NE(delivery, nullptr);
        EXPECT_EQ(delivery->lastErrorCode(), u"corrupt_outbox_entry"_s);
    }
}

struct ExchangeBusyServer
{
    const char *name;
    int takesPerPush;
    QList<qsizetype> batches;
    SyncPhase::Kind ending;
};

class SyncEngineExchangeBusyServer : public SyncEngineExchange,
                                     public testing::WithParamInterface<ExchangeBusyServer>
{
};

// The server stops part-way through every batch and answers the rest "not_processed".
TEST_P(SyncEngineExchangeBusyServer, PushesOnWhileEachBatchGetsSomethingDone)
{
    TestSalonDataset dataset;
    dataset.addDevice(QString(EngineHarness::token), u"device-empfang"_s, u"Empfang"_s);
    dataset.setTakesPerPush(GetParam().takesPerPush);
    harness.salon->serveDataset(dataset);
    // SetUp has routed changes to the empty page, so the pull must be handed to the dataset
    // explicitly.
    harness.server.route(u"GET"_s, u"/api/v1/changes"_s, [&](const TestSyncRequest &request) {
        return dataset.changes(request);
    });
    for (int i = 0; i < 120; ++i)
        harness.commitChange();

    const SyncPhase phase = harness.run(false);

    EXPECT_EQ(pushBatches(), GetParam().batches);
    EXPECT_EQ(phase.kind(), GetParam().ending) << phase.germanText().toStdString();
    EXPECT_FALSE(pullQueries().isEmpty());
}

// With ten taken per push, 120 operations shrink to 110, 100 and so on. Eight pushes start with 50
// or more left and are full, then 40, 30, 20 and 10 remain, twelve pushes in all. With none taken,
// the first push brings no progress and the engine stops pushing instead of repeating it without
// end.
INSTANTIATE_TEST_SUITE_P(
    Servers, SyncEngineExchangeBusyServer,
    testing::Values(ExchangeBusyServer{"TenPerPush", 10, {50, 50, 50, 50, 50, 50, 50, 50, 40, 30, 20, 10},
                                       SyncPhase::Kind::Synchronized},
                    ExchangeBusyServer{"NoneTaken", 0, {50}, SyncPhase::Kind::Incomplete}),
    [](const testing::TestParamInfo<ExchangeBusyServer> &row) { return std::string(row.param.name); });

TEST_F(SyncEngineExchange, ANewDataCapabilityIsBackfilledUpToTheStoreCursor)
{
    const QSet<QString> legacy = SyncCapabilities::legacyDataCoverage();
    saveState([&](SyncStateMO &state) {
        state.setCursor(500);
        state.setCapabilityCoverage(SyncLedger::encodeCoverage(legacy));
    });
    const QSet<QString> offered = legacy | QSet<QString>{u"visitClipperBlades"_s, u"visitCareProducts"_s};
    // A QSet has no fixed order, so the list given here varies; the request names the capabilities
    // sorted.
    harness.salon->setFeatures(QStringList(offered.cbegin(), offered.cend()));
    servePages([](const TestSyncRequest &request) {
        // Backfill pages go from 0 to 250 and from 250 to 500, the last one reaching the stored
        // cursor. The normal pull has no backfill item and finds nothing beyond 500.
        const QUrlQuery query(request.query);
        if (!query.hasQueryItem(u"backfill"_s))
            return page(500, 500, false);
        return query.queryItemValue(u"after"_s) == u"0" ? page(250, 500, true) : page(500, 500, false);
    });
    const LogCapture log;

    harness.run(false);

    const QString names = u"visitCareProducts,visitClipperBlades"_s;
    const QList<ExchangeQuery> expected{
        {{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"500"_s}, {u"backfill"_s, names}},
        {{u"after"_s, u"250"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"500"_s}, {u"backfill"_s, names}},
        {{u"after"_s, u"500"_s}, {u"limit"_s, u"100"_s}},
    };
    EXPECT_EQ(pullQueries(), expected);
    EXPECT_EQ(ledger().capabilityCoverage(), offered);
    EXPECT_EQ(engine().lastBackfill(), names.split(u','));
    EXPECT_TRUE(log.texts(QtInfoMsg).contains(u"Backfill done: "_s + names));
}

// The salon's own page brings a pet the store does not know.
void exchangeServeUnknownPet(EngineHarness &harness)
{
    // The handler outlives this function, so it takes a copy of the pointer; the salon itself is
    // owned by the harness.
    TestSalonServer *salon = harness.salon.get();
    harness.server.route(u"GET"_s, u"/api/v1/changes"_s,
                         [salon](const TestSyncRequest &request) { return salon->changes(request); });
}

// Tags are not offered, so their assignments wait.
void exchangeQueueTagAssignments(EngineHarness &harness)
{
    for (int i = 0; i < 3; ++i)
        addLedgerOperation(harness.store.context(), u"tagAssignment"_s, u"pending"_s);
    // A failed ASSERT leaves just this helper, not the calling test, and needs a void return type.
    ASSERT_TRUE(harness.store.context().save());
}

struct ExchangeEnding
{
    const char *name;
    // A plain function pointer, because the table is built before a harness exists.
    void (*arrange)(EngineHarness &);
    SyncPhase expected;
};

class SyncEngineExchangeEnding : public SyncEngineExchange, public testing::WithParamInterface<ExchangeEnding>
{
};

TEST_P(SyncEngineExchangeEnding, WhatIsLeftDecidesTheFinalPhase)
{
    GetParam().arrange(harness);

    EXPECT_EQ(harness.run(false), GetParam().expected);
    EXPECT_EQ(engine().phase(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SyncEngineExchangeEnding,
    testing::Values(ExchangeEnding{"ParkedEvent", exchangeServeUnknownPet,
                                   SyncPhase::dataError(u"1 Ereignis(se) nicht anwendbar"_s)},
                    ExchangeEnding{"HeldKinds", exchangeQueueTagAssignments, SyncPhase::heldForServer(3)}),
    [](const testing::TestParamInfo<ExchangeEnding> &row) { return std::string(row.param.name); });

TEST_F(SyncEngineExchange, RefreshingCountsMovesBetweenSynchronizedAndLocalChanges)
{
    // Kept for the comparison at the end; it contains the completion time, so the last check
    // covers that time as well.
    const SyncPhase synchronized = harness.run(false);
    ASSERT_EQ(synchronized.kind(), SyncPhase::Kind::Synchronized);
    QList<PendingMutationMO *> added;
    for (int i = 0; i < 2; ++i)
        added.append(&addLedgerOperation(harness.store.context(), u"client"_s, u"pending"_s));
    ASSERT_TRUE(harness.store.context().save());

    // No pass runs from here on; the phase follows from the pending count alone, 2 rows and then
    // none.
    engine().refreshCounts();
    EXPECT_EQ(engine().phase(), SyncPhase::localChanges(2));

    for (PendingMutationMO *row : added)
        row->setState(u"acknowledged"_s);
    ASSERT_TRUE(harness.store.context().save());
    engine().refreshCounts();
    EXPECT_EQ(engine().phase(), synchronized);
}

} // namespace
