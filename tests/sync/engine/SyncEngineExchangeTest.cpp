/*
 * Runs whole sync passes of the engine against a scripted HTTP test server and checks which
 * requests go out, in which order, and in which phase the pass ends. The fixture sets up a
 * configured engine and an empty changes route; a test then prepares the store or replaces a
 * route, starts the pass through the harness, and reads the outcome from the recorded requests,
 * the engine and the ledger. A pass pushes pending operations first and pulls changes afterwards.
 * Preparation has to come before the run, because the pass works with the routes and rows it
 * finds.
 */
#include "EngineHarness.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/sync/SyncCapabilities.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncDeliveryMO.h"
#include "persistence/model/SyncStateMO.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "support/LogCapture.h"
#include "sync/engine/ledger/LedgerRows.h"
#include "sync/engine/ledger/SyncLedger.h"

#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ExchangeQuery = QList<std::pair<QString, QString>>;

// A configured engine whose server answers every pull with an empty last page unless a test
// scripts the changes route itself.
class SyncEngineExchange : public testing::Test
{
protected:
    // The engine must exist before it is configured and before a test calls engine(), which
    // dereferences the harness pointer. The default changes route is installed last and says that
    // nothing more follows, so a pull ends after one request.
    void SetUp() override
    {
        harness.makeEngine();
        harness.configure();
        servePages([](const TestSyncRequest &) { return page(0, 0, false); });
    }

    SyncEngine &engine() { return *harness.engine; }
    // Builds a fresh ledger over the store's repository on each call, so assertions made after a
    // run read the stored rows and not something kept from before it.
    SyncLedger ledger() { return SyncLedger(harness.store.repository); }

    /** A page without events. */
    static TestSyncResponse page(qint64 nextCursor, qint64 highWatermark, bool hasMore)
    {
        return TestSyncResponse::json(200, JsonObjectWriter()
                                               .setInt(u"highWatermark", highWatermark)
                                               .setInt(u"nextCursor", nextCursor)
                                               .setBool(u"hasMore", hasMore)
                                               .setObjectArray(u"events", {})
                                               .toJson());
    }
    void servePages(TestSyncServer::Handler handler)
    {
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
    QStringList paths() const
    {
        QStringList paths;
        for (const TestSyncRequest &request : harness.server.requests())
            paths.append(request.path);
        return paths;
    }
    // Edits the state row inside a repository commit, so the change is stored before the engine
    // reads it. The row must already exist, since the result of fetchState is dereferenced.
    void saveState(const std::function<void(SyncStateMO &)> &change)
    {
        harness.store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
            change(*ledger().fetchState());
        });
    }

    EngineHarness harness;
};

TEST_F(SyncEngineExchange, AnEmptyOutboxOnlyPullsAndEndsSynchronized)
{
    engine().continueOffline();
    // Starts with the phase before the run and then records only changes of kind, because the
    // signal may also fire when the kind has stayed the same. Without that check the list would
    // depend on how often the engine reports.
    QList<SyncPhase::Kind> phases{engine().phase().kind()};
    QObject::connect(&engine(), &SyncEngine::changed, &engine(), [&] {
        if (phases.last() != engine().phase().kind())
            phases.append(engine().phase().kind());
    });

    const SyncPhase phase = harness.run(false);

    using Kind = SyncPhase::Kind;
    // Sending appears even though there is nothing to send and no push request is made; the phase
    // marks the step, not actual traffic.
    const QList<Kind> expected{Kind::Idle, Kind::Connecting, Kind::Sending, Kind::Receiving, Kind::Synchronized};
    EXPECT_EQ(phases, expected);
    const std::optional<SyncIdentity> identity = engine().identity();
    ASSERT_TRUE(identity && identity->lastCompletedSyncAt);
    // The phase carries the completion time, so it must match the one stored in the identity; the
    // assertion above guards both optionals before they are dereferenced.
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

    QList<qsizetype> batches;
    for (const TestSyncRequest &request : harness.received(u"/api/v1/push"_s))
        batches.append(JsonObjectReader::parse(request.body).requireObjectArray(u"operations").size());
    // 120 operations split into two full batches of 50 and a rest of 20, so the last batch may be
    // smaller.
    EXPECT_EQ(batches, (QList<qsizetype>{50, 50, 20}));
    // The first two recorded requests come before the exchange and are skipped; what follows must
    // be all three pushes and only then the pull.
    EXPECT_EQ(paths().mid(2), (QStringList{u"/api/v1/push"_s, u"/api/v1/push"_s, u"/api/v1/push"_s,
                                           u"/api/v1/changes"_s}));
    EXPECT_EQ(phase.kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(engine().counts().pending, 0);
}

TEST_F(SyncEngineExchange, AFailedPushGoesBackToPendingAndNothingIsPulled)
{
    harness.commitChange();
    harness.server.route(u"POST"_s, u"/api/v1/push"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
    });

    const SyncPhase phase = harness.run(false, true);

    // Either kind is accepted, because a dropped connection does not tell whether the network or
    // the server is at fault.
    EXPECT_TRUE(phase.kind() == SyncPhase::Kind::Offline || phase.kind() == SyncPhase::Kind::ServerUnavailable)
        << phase.germanText().toStdString();
    // Qt's HTTP layer may resend a request the server closed on; the pass still sees one failure.
    EXPECT_FALSE(harness.received(u"/api/v1/push"_s).isEmpty());
    EXPECT_TRUE(pullQueries().isEmpty());
    // The operation must be pending again and not stuck as sending or marked failed, so a later
    // pass can pick it up. The delivery row keeps the reason.
    EXPECT_EQ(ledger().counts().pending, 1);
    const QHash<QUuid, SyncDeliveryMO *> deliveries = ledger().deliveryMap();
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_EQ(deliveries.cbegin().value()->lastErrorCode(), u"transport"_s);
}

TEST_F(SyncEngineExchange, FollowingPagesAskAfterTheLastCursorUntilTheLastWatermark)
{
    // Each answer moves the cursor by 10 and reports a watermark 100 above the requested cursor.
    // The watermark thus differs from page to page, which lets the until values below show which
    // answer they came from.
    servePages([](const TestSyncRequest &request) {
        const qint64 after = QUrlQuery(request.query).queryItemValue(u"after"_s).toLongLong();
        return page(after + 10, after + 100, after < 30);
    });

    harness.run(false);

    // The first request has no until, as no watermark is known yet. After that, until repeats the
    // watermark of the previous answer: the page after 0 reports 100, the page after 10 reports
    // 110, and so on. The request after 30 is told that nothing follows, and its next cursor, 40,
    // is the one stored.
    const QList<ExchangeQuery> expected{
        {{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}},
        {{u"after"_s, u"10"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"100"_s}},
        {{u"after"_s, u"20"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"110"_s}},
        {{u"after"_s, u"30"_s}, {u"limit"_s, u"100"_s}, {u"until"_s, u"120"_s}},
    };
    EXPECT_EQ(pullQueries(), expected);
    EXPECT_EQ(ledger().identity().cursor, 40);
}

TEST_F(SyncEngineExchange, APageWithMoreThatDoesNotMoveTheCursorStopsThePass)
{
    // The answer promises more but returns the cursor that was asked for, so following it would
    // repeat the same request without end. The pass must stop after this one request.
    servePages([](const TestSyncRequest &) { return page(0, 50, true); });

    EXPECT_EQ(harness.run(false), SyncPhase::dataError(u"cursor_not_advancing"_s));
    EXPECT_EQ(pullQueries().size(), 1);
}

TEST_F(SyncEngineExchange, ANewDataCapabilityIsBackfilledUpToTheStoreCursor)
{
    const QSet<QString> legacy = SyncCapabilities::legacyDataCoverage();
    // Puts the store at cursor 500 with only the legacy capabilities covered, so the two extra
    // names offered by the server below are the ones whose older data has to be fetched.
    saveState([&](SyncStateMO &state) {
        state.setCursor(500);
        state.setCapabilityCoverage(SyncLedger::encodeCoverage(legacy));
    });
    const QSet<QString> offered = legacy | QSet<QString>{u"visitClipperBlades"_s, u"visitCareProducts"_s};
    harness.salon->setFeatures(QStringList(offered.cbegin(), offered.cend()));
    // Normal pulls find nothing new after 500. Backfill pulls get two pages, the first ending at
    // 250 and the second at 500, so the paging of the backfill is exercised too.
    servePages([](const TestSyncRequest &request) {
        const QUrlQuery query(request.query);
        if (!query.hasQueryItem(u"backfill"_s))
            return page(500, 500, false);
        return query.queryItemValue(u"after"_s) == u"0" ? page(250, 500, true) : page(500, 500, false);
    });
    const LogCapture log;

    harness.run(false);

    // The names are in alphabetical order, since the sets they come from have no fixed order and
    // the request text must not vary between runs.
    const QString names = u"visitCareProducts,visitClipperBlades"_s;
    // The backfill starts again from 0 and is limited by until to the stored cursor of 500; the
    // ordinary pull then continues from 500, so the backfill has not set the store cursor back.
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
    // Replaces the empty page installed by SetUp. The handler captures a raw pointer, so the
    // harness must keep the salon alive for as long as the route can be called.
    TestSalonServer *salon = harness.salon.get();
    harness.server.route(u"GET"_s, u"/api/v1/changes"_s,
                         [salon](const TestSyncRequest &request) { return salon->changes(request); });
}

// Tags are not offered, so their assignments wait.
void exchangeQueueTagAssignments(EngineHarness &harness)
{
    for (int i = 0; i < 3; ++i)
        addLedgerOperation(harness.store.context(), u"tagAssignment"_s, u"pending"_s);
    // A failed ASSERT leaves only this helper, not the calling test, and it requires a function
    // that returns void.
    ASSERT_TRUE(harness.store.context().save());
}

// One row of the parameterised test: a preparation step and the exact phase it must lead to. The
// step is a plain function pointer, so it cannot capture anything and gets the harness as its
// argument.
struct ExchangeEnding
{
    const char *name;
    void (*arrange)(EngineHarness &);
    SyncPhase expected;
};

// WithParamInterface is added to the existing fixture because TestWithParam would bring in
// testing::Test a second time.
class SyncEngineExchangeEnding : public SyncEngineExchange, public testing::WithParamInterface<ExchangeEnding>
{
};

TEST_P(SyncEngineExchangeEnding, WhatIsLeftDecidesTheFinalPhase)
{
    GetParam().arrange(harness);

    // The returned phase and the one the engine keeps are compared separately, so the engine
    // cannot report one ending and then settle on another.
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
    const SyncPhase synchronized = harness.run(false);
    ASSERT_EQ(synchronized.kind(), SyncPhase::Kind::Synchronized);
    QList<PendingMutationMO *> added;
    // The rows are written straight into the store, so the engine learns of them only through
    // refreshCounts, and they must be saved before that call.
    for (int i = 0; i < 2; ++i)
        added.append(&addLedgerOperation(harness.store.context(), u"client"_s, u"pending"_s));
    ASSERT_TRUE(harness.store.context().save());

    engine().refreshCounts();
    EXPECT_EQ(engine().phase(), SyncPhase::localChanges(2));

    for (PendingMutationMO *row : added)
        row->setState(u"acknowledged"_s);
    ASSERT_TRUE(harness.store.context().save());
    engine().refreshCounts();
    // No pass has run in between, so the phase must equal the earlier one in full, including its
    // completion time, and not merely be of the same kind.
    EXPECT_EQ(engine().phase(), synchronized);
}

} // namespace
