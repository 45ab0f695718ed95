/*
 * Drives SyncClient against a scripted transport and a recorded retry wait, so that statuses,
 * retries, cancellation and protocol fallback run without a network or real delays. A test scripts
 * the answers first, then starts a request and waits for its result, and afterwards reads the
 * transport's request list and the recorded delays. Script entries are matched to requests by
 * index, so a send too many or too few changes what the following request is answered with. once()
 * is tested for the plain mapping of answers, while changes(), push() and session() are tested
 * with the behaviour built around it.
 */
#include "ClientSamples.h"
#include "FakeSyncTransport.h"
#include "support/TestSupport.h"
#include "support/sync/TestSalonServer.h"
#include "base/json/JsonObjectReader.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/SyncClient.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"
#include "sync/protocol/SessionClientInfo.h"
#include "sync/protocol/SessionResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace clientSamples;

namespace {

// Waits recorded instead of slept; a held wait ends only when the test says so.
struct RecordedWaits
{
    // Milliseconds, in the order in which the client asked for them.
    QList<qint64> delays;
    bool hold = false;
    // Counts calls of the stop function that a wait hands back, not waits that have elapsed.
    int stopped = 0;
    // Filled while hold is true; calling it lets the held wait elapse.
    std::function<void()> pending;
};

// client() builds a new client from the current transport on every call, so a test may replace
// transport midway and the next request uses the new one, with its own script and request list.
class SyncClientTest : public testing::Test
{
protected:
    SyncClient client()
    {
        RetryPolicy retry = RetryPolicy::standard();
        // A constant factor keeps the recorded delays exact, so the tests can compare them with
        // fixed numbers such as 500.
        retry.jitter = [] { return 1.0; };
        // The closure shares ownership of the waits, so it stays valid in copies of the policy
        // that outlive this call.
        retry.wait = [waits = m_waits](std::chrono::milliseconds delay, std::function<void()> elapsed) {
            waits->delays.append(delay.count());
            if (waits->hold)
                waits->pending = std::move(elapsed);
            else
                elapsed();
            // Without hold, elapsed() has already run by the time this stop function is returned,
            // so the client must cope with being continued from inside its own call to wait.
            return std::function<void()>([waits] { ++waits->stopped; });
        };
        return SyncClient(m_proven, transport, u"token-1"_s, retry);
    }

    SyncClientResult<QByteArray> sendOnce(SyncHTTPResponse response)
    {
        // One answer is scripted, so a repeated send would end in a network error with
        // SyncURLError::unknown and hide the status under test.
        transport->script(std::move(response));
        Outcome<SyncClientResult<QByteArray>> outcome;
        const SyncClient sync = client();
        SyncHTTPRequest request;
        request.method = u"GET"_s;
        request.url = sync.endpoint().url(u"/api/v1/changes"_s);
        sync.once(request, outcome.done());
        return outcome.wait();
    }

    // The client is a local that lives until the result has arrived. T has to be named by the
    // caller, because it cannot be deduced from a lambda that is converted to std::function.
    template <typename T>
    SyncClientResult<T> wait(const std::function<void(SyncClient &, SyncClient::Done<T>)> &start)
    {
        Outcome<SyncClientResult<T>> outcome;
        SyncClient sync = client();
        start(sync, outcome.done());
        return outcome.wait();
    }

    SyncClientResult<SessionResponse> session(const QStringList &declared = {})
    {
        return wait<SessionResponse>([&](SyncClient &sync, SyncClient::Done<SessionResponse> done) {
            sync.session(storeID, declared, SessionClientInfo::describing(u"1.0"_s, u"7"_s), done);
        });
    }

    QByteArray sessionAnswer(qint64 version, const QStringList &features = {})
    {
        return TestSalonServer::sessionAnswer(version, {1, 2, 3}, features);
    }

    JsonObjectReader bodyOf(qsizetype index) const
    {
        // A request without a body is parsed as empty bytes.
        return JsonObjectReader::parse(transport->requests().at(index).body.value_or(QByteArray()));
    }

    const QUuid storeID = QUuid(u"6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);
    std::shared_ptr<FakeSyncTransport> transport = std::make_shared<FakeSyncTransport>();
    std::shared_ptr<RecordedWaits> m_waits = std::make_shared<RecordedWaits>();

private:
    ProvenSyncEndpoint m_proven = provenEndpoint();
};

struct SyncClientStatusRow
{
    int status;
    QByteArray body;
    QMap<QString, QString> headers;
    SyncClientResult<QByteArray> expected;
};

TEST_F(SyncClientTest, mapsEveryStatusOfItsTable)
{
    const QByteArray code = R"({"error":{"code":"stale_cursor"}})";
    // Of the 2xx answers here 200 alone succeeds; 201 and 204 are invalid. Without a code in the
    // body, 401 and 403 fall back to unauthorized and refused. 500 to 599 count as unavailable,
    // with 600 as the first status past that range. A retry-after of 2 or 1.5 is taken as seconds,
    // while a date, a word and nan, which can parse as a floating point number, leave the delay
    // empty.
    const QList<SyncClientStatusRow> rows{
        {200, "{}", {}, QByteArray("{}")},
        {201, {}, {}, SyncClientError::invalidResponse(201)},
        {204, {}, {}, SyncClientError::invalidResponse(204)},
        {302, {}, {}, SyncClientError::foreignOrigin()},
        {304, {}, {}, SyncClientError::foreignOrigin()},
        {400, code, {}, SyncClientError::invalidResponse(400)},
        {401, {}, {}, SyncClientError::unauthorized(u"unauthorized"_s)},
        {401, code, {}, SyncClientError::unauthorized(u"stale_cursor"_s)},
        {403, {}, {}, SyncClientError::refused(403, u"refused"_s)},
        {409, code, {}, SyncClientError::refused(409, u"stale_cursor"_s)},
        {404, {}, {}, SyncClientError::invalidResponse(404)},
        {413, {}, {}, SyncClientError::payloadTooLarge()},
        {426, {}, {}, SyncClientError::protocolUnsupported()},
        {429, {}, {}, SyncClientError::serverUnavailable(429, std::nullopt)},
        {500, {}, {}, SyncClientError::serverUnavailable(500, std::nullopt)},
        {503, {}, {{u"retry-after"_s, u"2"_s}}, SyncClientError::serverUnavailable(503, 2.0)},
        {503, {}, {{u"retry-after"_s, u"1.5"_s}}, SyncClientError::serverUnavailable(503, 1.5)},
        {503, {}, {{u"retry-after"_s, u"Wed, 21 Oct 2026 07:28:00 GMT"_s}},
         SyncClientError::serverUnavailable(503, std::nullopt)},
        {503, {}, {{u"retry-after"_s, u"soon"_s}}, SyncClientError::serverUnavailable(503, std::nullopt)},
        {503, {}, {{u"retry-after"_s, u"nan"_s}}, SyncClientError::serverUnavailable(503, std::nullopt)},
        {599, {}, {}, SyncClientError::serverUnavailable(599, std::nullopt)},
        {600, {}, {}, SyncClientError::invalidResponse(600)},
    };
    for (const SyncClientStatusRow &row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(sendOnce(fakeSyncResponse(row.status, row.body, row.headers)), row.expected);
    }
}

TEST_F(SyncClientTest, refusesAnswersFromAnotherOriginBeforeTheStatus)
{
    // Scheme and host are compared without regard to case. A different scheme, host or port makes
    // the answer foreign.
    const QList<std::pair<QString, bool>> rows{
        {u"https://SYNC.Example.TEST/crm/api/v1/changes"_s, true},
        {u"HTTPS://sync.example.test/crm/api/v1/changes"_s, true},
        {u"http://sync.example.test/crm/api/v1/changes"_s, false},
        {u"https://other.example.test/crm/api/v1/changes"_s, false},
        {u"https://sync.example.test:8443/crm/api/v1/changes"_s, false},
    };
    for (const auto &[url, same] : rows) {
        SCOPED_TRACE(url.toStdString());
        // The 401 shows the order of the checks: the same origin reports unauthorized, while
        // another origin must hide the status behind foreignOrigin.
        SyncHTTPResponse response = fakeSyncResponse(401);
        response.url = QUrl(url);
        const SyncClientResult<QByteArray> expected =
            same ? SyncClientResult<QByteArray>(SyncClientError::unauthorized(u"unauthorized"_s))
                 : SyncClientResult<QByteArray>(SyncClientError::foreignOrigin());
        EXPECT_EQ(sendOnce(response), expected);
    }
}

TEST_F(SyncClientTest, turnsTransportFailuresIntoCancellationTrustRefusalOrNetwork)
{
    // Cancellation and a refused server trust get results of their own; the other two transport
    // errors are wrapped in network with the cause kept.
    const QList<std::pair<SyncURLError, SyncClientResult<QByteArray>>> rows{
        {SyncURLError::cancelled, SyncCancellation()},
        {SyncURLError::serverTrustRefused, SyncClientError::serverTrustRefused()},
        {SyncURLError::timedOut, SyncClientError::network(SyncURLError::timedOut)},
        {SyncURLError::responseTooLarge, SyncClientError::network(SyncURLError::responseTooLarge)},
    };
    for (const auto &[urlError, expected] : rows) {
        SCOPED_TRACE(syncURLErrorCode(urlError).toStdString());
        transport->script(urlError);
        Outcome<SyncClientResult<QByteArray>> outcome;
        SyncHTTPRequest request;
        request.url = client().endpoint().url(u"/api/v1/changes"_s);
        client().once(request, outcome.done());
        EXPECT_EQ(outcome.wait(), expected);
    }
}

TEST_F(SyncClientTest, repeatsUnavailableAnswersAfterTheServersDelayUpToThreeSends)
{
    // Three sends have two waits between them, so a retry-after of 2 gives the delays 2000 and
    // 2000. After the third 503 the error itself is the result.
    for (int i = 0; i < 3; ++i)
        transport->script(fakeSyncResponse(503, {}, {{u"retry-after"_s, u"2"_s}}));
    const auto result = wait<ChangesResponse>([](SyncClient &sync, auto done) {
        sync.changes({{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}}, u"instance-1"_s, done);
    });
    EXPECT_EQ(result, SyncClientResult<ChangesResponse>(SyncClientError::serverUnavailable(503, 2.0)));
    EXPECT_EQ(transport->requests().size(), 3);
    EXPECT_EQ(m_waits->delays, (QList<qint64>{2000, 2000}));
    // A repeat must send the same request, with its URL, query and headers unchanged.
    EXPECT_EQ(transport->requests().first(), transport->requests().last());
}

TEST_F(SyncClientTest, repeatsNetworkFailuresWithGrowingDelayAndStopsAtOtherFailures)
{
    // The lost connection names no delay, so the first wait is the policy's own 500 ms. The server
    // then asks for 30 s, which is cut to 8000 ms. The 404 is final, and the 200 behind it stays
    // unused.
    transport->script(SyncURLError::networkConnectionLost);
    transport->script(fakeSyncResponse(503, {}, {{u"retry-after"_s, u"30"_s}}));
    transport->script(fakeSyncResponse(404));
    transport->script(fakeSyncResponse(200));
    const auto result = wait<ChangesResponse>([](SyncClient &sync, auto done) {
        sync.changes({}, u"instance-1"_s, done);
    });
    EXPECT_EQ(result, SyncClientResult<ChangesResponse>(SyncClientError::invalidResponse(404)));
    EXPECT_EQ(m_waits->delays, (QList<qint64>{500, 8000}));
    EXPECT_EQ(transport->requests().size(), 3);
}

TEST_F(SyncClientTest, doesNotRepeatATrustRefusalOurOwnRefusalsOrAnUnreadableAnswer)
{
    // Repeating would not help in these cases: the trust refusal, the size limit and the invalid
    // request come from this side, and the last one is a 200 whose JSON breaks off.
    for (const SyncTransport::Result &first :
         {SyncTransport::Result(SyncURLError::serverTrustRefused), SyncTransport::Result(SyncURLError::responseTooLarge),
          SyncTransport::Result(SyncURLError::invalidRequest), SyncTransport::Result(fakeSyncResponse(200, "{"))}) {
        // A new transport per case makes the request count start at zero. The 200 scripted second
        // is there for a repeat to pick up, which would raise the count to 2.
        transport = std::make_shared<FakeSyncTransport>();
        transport->script(first);
        transport->script(fakeSyncResponse(200));
        wait<PushResponse>([](SyncClient &sync, auto done) { sync.push(PushRequest(), u"i"_s, done); });
        EXPECT_EQ(transport->requests().size(), 1);
    }
}

TEST_F(SyncClientTest, endsWithACancellationWhenCancelledDuringTheWaitOrTheTransfer)
{
    m_waits->hold = true;
    transport->script(SyncURLError::timedOut);
    Outcome<SyncClientResult<ChangesResponse>> waiting;
    const SyncClient::Handle handle = client().changes({}, u"i"_s, waiting.done());
    // Lets the event loop run until the timeout has been delivered and the client has entered its
    // retry wait; cancelling earlier would hit the transfer instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_waits->pending != nullptr; }));
    handle->cancel();
    EXPECT_EQ(waiting.wait(), SyncClientResult<ChangesResponse>(SyncCancellation()));
    EXPECT_EQ(m_waits->stopped, 1);
    // Lets the wait elapse after the cancellation, as a late timer might. The function is moved
    // out of pending before it runs, and processing events then gives a wrongly started send the
    // chance to finish; the count must stay at 1.
    std::exchange(m_waits->pending, nullptr)();
    QCoreApplication::processEvents();
    EXPECT_EQ(transport->requests().size(), 1);

    // The hanging entry never calls back, so the cancellation result must come from the client
    // itself. It is the second script entry and meets the second request because the cancelled
    // wait sent nothing more.
    transport->scriptHanging();
    Outcome<SyncClientResult<ChangesResponse>> sending;
    client().changes({}, u"i"_s, sending.done())->cancel();
    EXPECT_EQ(sending.wait(), SyncClientResult<ChangesResponse>(SyncCancellation()));
    EXPECT_EQ(transport->cancelledTransfers(), 1);
}

TEST_F(SyncClientTest, failsOnAnswersThatDoNotRead)
{
    // Text that is not JSON, a number written as a string, a missing highWatermark and an array at
    // the root all end the same way: invalidResponse keeps the status 200, although the status was
    // not the problem.
    const QList<QByteArray> bodies{
        "not json",
        R"({"highWatermark": "7", "nextCursor": 1, "hasMore": false, "events": []})",
        R"({"nextCursor": 1, "hasMore": false, "events": []})",
        R"([1, 2])",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        transport->script(fakeSyncResponse(200, body));
        const auto result = wait<ChangesResponse>([](SyncClient &sync, auto done) { sync.changes({}, u"i"_s, done); });
        EXPECT_EQ(result, SyncClientResult<ChangesResponse>(SyncClientError::invalidResponse(200)));
    }
    transport->script(fakeSyncResponse(200, R"({"highWatermark": 9, "nextCursor": 4, "hasMore": true, "events": []})"));
    const auto page = wait<ChangesResponse>([](SyncClient &sync, auto done) {
        sync.changes({{u"after"_s, u"3"_s}, {u"limit"_s, u"100"_s}}, u"i"_s, done);
    });
    ASSERT_TRUE(std::holds_alternative<ChangesResponse>(page));
    EXPECT_EQ(std::get<ChangesResponse>(page).nextCursor, 4);
    // The query keeps the order in which the pairs were given, and the path continues the
    // enrollment's base URL. The body limit of 64 * 1024 * 1024 is 67,108,864 bytes.
    const SyncHTTPRequest &sent = transport->requests().last();
    EXPECT_EQ(sent.url, QUrl(u"https://sync.example.test/crm/api/v1/changes?after=3&limit=100"_s));
    EXPECT_EQ(sent.maxBodyBytes, 64 * 1024 * 1024);
    EXPECT_EQ(sent.method, u"GET");
    EXPECT_FALSE(sent.body.has_value());
}

TEST_F(SyncClientTest, sendsTheHeadersOfItsProtocolVersion)
{
    using Headers = QList<std::pair<QString, QString>>;
    const std::pair<QString, QString> bearer{u"Authorization"_s, u"Bearer token-1"_s};
    const std::pair<QString, QString> accept{u"Accept"_s, u"application/json"_s};
    const std::pair<QString, QString> json{u"Content-Type"_s, u"application/json"_s};
    const std::pair<QString, QString> instance{u"X-CRM-Instance"_s, u"i-1"_s};
    struct Row
    {
        int version;
        bool body;
        std::optional<QString> instance;
        Headers expected;
    };
    // Content-Type depends on the body, and the protocol header starts at version 2. Capabilities
    // are sent at 5 but not at 4, although they are set in both cases. Without an instance the
    // protocol and capabilities headers are missing too, even at version 5.
    const QList<Row> rows{
        {5, true, u"i-1"_s,
         {bearer, accept, json, instance, {u"X-CRM-Protocol"_s, u"5"_s},
          {u"X-CRM-Capabilities"_s, u"changeHistory,trash"_s}}},
        {4, false, u"i-1"_s, {bearer, accept, instance, {u"X-CRM-Protocol"_s, u"4"_s}}},
        {2, false, u"i-1"_s, {bearer, accept, instance, {u"X-CRM-Protocol"_s, u"2"_s}}},
        {1, false, u"i-1"_s, {bearer, accept, instance}},
        {5, true, std::nullopt, {bearer, accept, json}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        SyncClient sync = client();
        sync.setProtocolVersion(row.version);
        sync.setCapabilities({u"trash"_s, u"changeHistory"_s});
        EXPECT_EQ(sync.headers(row.body, row.instance), row.expected);
    }
    // With no capabilities set, the header is still sent with an empty value and not left out.
    SyncClient empty = client();
    EXPECT_EQ(empty.headers(false, u"i-1"_s).last(), (std::pair{u"X-CRM-Capabilities"_s, QString()}));
}

TEST_F(SyncClientTest, offersProtocolFiveWithoutExcludedFeatures)
{
    transport->script(fakeSyncResponse(200, sessionAnswer(5, {u"tags"_s})));
    // shop is declared by the caller but must not reach the server; the other two names pass
    // through in their order.
    const auto result = session({u"bookings"_s, u"shop"_s, u"tags"_s});
    ASSERT_TRUE(std::holds_alternative<SessionResponse>(result));
    const SyncHTTPRequest &sent = transport->requests().first();
    EXPECT_EQ(sent.url, QUrl(u"https://sync.example.test/crm/api/v1/session"_s));
    EXPECT_EQ(sent.headers.size(), 3);
    EXPECT_EQ(bodyOf(0).requireStringArray(u"capabilities"), (QStringList{u"bookings"_s, u"tags"_s}));
    // The list goes from 5 to 7, so schema 6 is not offered.
    EXPECT_EQ(bodyOf(0).requireInt64Array(u"payloadSchemas"), (QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_TRUE(bodyOf(0).contains(u"client"));
}

TEST_F(SyncClientTest, fallsBackToOlderProtocolsOn426WithoutCapabilitiesOrClient)
{
    // Each 426 moves the client one step down through 5, 3, 2 and 1, leaving out 4. When version 1
    // is refused as well, nothing is left to offer and the result is protocolUnsupported.
    for (int i = 0; i < 4; ++i)
        transport->script(fakeSyncResponse(426));
    EXPECT_EQ(session({u"tags"_s}), SyncClientResult<SessionResponse>(SyncClientError::protocolUnsupported()));
    ASSERT_EQ(transport->requests().size(), 4);
    const QList<qint64> versions{5, 3, 2, 1};
    // The offered schemas shrink with the version, from eight at protocol 5 to 1, 2 and 3 at
    // protocol 1.
    const QList<QList<qint64>> schemas{{1, 2, 3, 4, 5, 7, 8, 9}, {1, 2, 3, 4, 5}, {1, 2, 3, 4}, {1, 2, 3}};
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_EQ(bodyOf(i).requireInt64(u"protocolVersion"), versions[i]);
        EXPECT_EQ(bodyOf(i).requireInt64Array(u"payloadSchemas"), schemas[i]);
        // Capabilities and client belong to the first offer; the fallback bodies must omit both
        // keys entirely.
        EXPECT_EQ(bodyOf(i).contains(u"capabilities"), i == 0);
        EXPECT_EQ(bodyOf(i).contains(u"client"), i == 0);
    }

    // A new transport starts request and script counting afresh, so the 426 answers the offer of 5
    // and the 200 answers the offer of 3.
    transport = std::make_shared<FakeSyncTransport>();
    transport->script(fakeSyncResponse(426));
    transport->script(fakeSyncResponse(200, sessionAnswer(3)));
    const auto answer = session();
    ASSERT_TRUE(std::holds_alternative<SessionResponse>(answer));
    EXPECT_EQ(std::get<SessionResponse>(answer).protocolVersion, 3);
}

TEST_F(SyncClientTest, refusesAcceptedVersionsOutOfRangeAndOffersOutOfScope)
{
    // 6 and 0 lie outside the versions the client knows, so the answer is invalid. 4 lies inside
    // that range but is refused as a matter of scope, as is an answer to protocol 5 that offers
    // shop, each with a reason of its own.
    const QList<std::pair<QByteArray, SyncClientResult<SessionResponse>>> rows{
        {sessionAnswer(6), SyncClientError::invalidResponse(200)},
        {sessionAnswer(0), SyncClientError::invalidResponse(200)},
        {sessionAnswer(5, {u"tags"_s, u"shop"_s}), SyncClientError::productScopeRefused(u"shop_offered"_s)},
        {sessionAnswer(4), SyncClientError::productScopeRefused(u"shop_protocol_refused"_s)},
    };
    for (const auto &[body, expected] : rows) {
        SCOPED_TRACE(body.toStdString());
        transport->script(fakeSyncResponse(200, body));
        EXPECT_EQ(session(), expected);
    }
    // A fallback answer passes the same scope check.
    transport = std::make_shared<FakeSyncTransport>();
    // The 426 forces the fallback to protocol 3, whose answer then offers shop and must be refused
    // just as at protocol 5.
    transport->script(fakeSyncResponse(426));
    transport->script(fakeSyncResponse(200, sessionAnswer(3, {u"shop"_s})));
    EXPECT_EQ(session(), SyncClientResult<SessionResponse>(SyncClientError::productScopeRefused(u"shop_offered"_s)));
}

} // namespace
