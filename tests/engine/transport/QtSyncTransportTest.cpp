/*
 * Checks the transport's contract with its caller: what it sends, what it hands back, and how a
 * request ends when there is no answer. Each test sets routes on the fixture's local TLS server,
 * sends through a QtSyncTransport that trusts the pinned CA, and then looks at both sides, the
 * result and the server's record of requests. An answer with an error status counts as an answer;
 * only a failure to get one is an error. The tests that run over all endpoints share one list of
 * routes and one helper that builds the request.
 */
#include "engine/transport/QtSyncTransport.h"

#include "support/TestSupport.h"
#include "engine/transport/TransportOutcome.h"
#include "engine/transport/TransportServerTest.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every route of the sync server, with its method.
const QList<std::pair<QString, QString>> transportTestEndpoints = {
    {u"POST"_s, u"/api/v1/identity-proof"_s},
    {u"POST"_s, u"/api/v1/session"_s},
    {u"POST"_s, u"/api/v1/push"_s},
    {u"GET"_s, u"/api/v1/changes"_s},
    {u"GET"_s, u"/api/v1/history"_s},
    {u"GET"_s, u"/api/v1/pets/4D9E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F60/photo"_s},
    {u"PUT"_s, u"/api/v1/pets/4D9E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F60/photo"_s},
    {u"POST"_s, u"/api/v1/pair"_s},
};

// Builds a request that fits the method: a GET goes without a body, the others with a small JSON
// one. The endpoints' handlers here ignore what is in it, so one body does for all, the photo's
// PUT included.
SyncHTTPRequest transportTestRequest(const QString &method, const QUrl &url)
{
    SyncHTTPRequest request = transportGet(url);
    request.method = method;
    if (method != u"GET"_s)
        request.body = R"({"nonce":"n"})";
    return request;
}

using QtSyncTransportTest = TransportServerTest;

// One exchange checked from both ends: what the server received and what the caller got back.
TEST_F(QtSyncTransportTest, SendsMethodHeadersAndBodyAndReturnsAnErrorStatusWithItsBody)
{
    server.route(u"POST"_s, u"/api/v1/push"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(503, R"({"error":"busy"})").withRetryAfter(7);
    });
    QtSyncTransport transport(10, pinnedCA());
    SyncHTTPRequest request;
    request.method = u"POST"_s;
    // The route is set for the bare path, and the server reports "since=5" apart from it, so the
    // query has to arrive without changing the path.
    request.url = server.url(u"/api/v1/push?since=5"_s);
    request.headers = {{u"Authorization"_s, u"Bearer t0k3n"_s}, {u"Content-Type"_s, u"application/json"_s}};
    request.body = R"({"operations":[]})";

    const SyncTransport::Result result = transportResultOf(transport, request);

    // A 503 is a result with headers and a body, not an error; otherwise the caller could not read
    // how long to wait.
    ASSERT_EQ(transportOutcome(result), u"status 503"_s);
    const auto &response = std::get<SyncHTTPResponse>(result);
    EXPECT_EQ(response.body, R"({"error":"busy"})");
    EXPECT_EQ(response.headers.value(u"retry-after"_s), u"7"_s);
    EXPECT_EQ(response.url, request.url);
    // Stops here if nothing was recorded, since front() may not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const TestSyncRequest &received = server.requests().front();
    EXPECT_EQ(received.method, u"POST"_s);
    EXPECT_EQ(received.query, u"since=5"_s);
    EXPECT_EQ(received.headers.value(u"authorization"_s), u"Bearer t0k3n"_s);
    EXPECT_EQ(received.body, R"({"operations":[]})");
}

TEST_F(QtSyncTransportTest, LowerCasesResponseHeaderNames)
{
    server.route(u"GET"_s, u"/photo"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{}").withHeader("ETag", "\"v7\"");
    });
    QtSyncTransport transport(10, pinnedCA());

    const SyncTransport::Result result = transportResultOf(transport, transportGet(server.url(u"/photo"_s)));

    ASSERT_EQ(transportOutcome(result), u"status 200"_s);
    const auto &headers = std::get<SyncHTTPResponse>(result).headers;
    // The quotes are part of an ETag's value and must survive, or it would not match when sent
    // back.
    EXPECT_EQ(headers.value(u"etag"_s), u"\"v7\""_s);
    // The lookup minds the case, so callers have to ask for names in lower case, however the
    // server wrote them.
    EXPECT_FALSE(headers.contains(u"ETag"_s));
}

TEST_F(QtSyncTransportTest, UsesAKeptConnectionAgainButNotOneTheServerClosed)
{
    server.setKeepsConnections(true);
    server.route(u"GET"_s, u"/api"_s, [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    QtSyncTransport transport(10, pinnedCA());
    const SyncHTTPRequest request = transportGet(server.url(u"/api"_s));

    EXPECT_EQ(transportOutcome(transportResultOf(transport, request)), u"status 200"_s);
    EXPECT_EQ(transportOutcome(transportResultOf(transport, request)), u"status 200"_s);
    // Two requests, one connection: the second went over the kept one.
    EXPECT_EQ(server.connectionCount(), 1);

    server.closeConnections();
    // The kept connection has seen the end once the client has closed its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnectionCount() == 0; }));
    // The client has noticed the close by now, so this must open a new connection rather than fail
    // on the old one.
    EXPECT_EQ(transportOutcome(transportResultOf(transport, request)), u"status 200"_s);
    EXPECT_EQ(server.connectionCount(), 2);
    // Three sent and three recorded, so none went out twice.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(QtSyncTransportTest, ReturnsARedirectWithoutFollowingIt)
{
    // A real second server with the same certificates, so that a redirect that was followed would
    // succeed and be recorded there. With a dead target, following it could look like not
    // following it.
    TestSyncServer elsewhere(*certificates);
    ASSERT_TRUE(elsewhere.listen());
    server.route(u"GET"_s, u"/api/v1/session"_s, [&elsewhere](const TestSyncRequest &) {
        return TestSyncResponse::redirect(301, elsewhere.url(u"/api/v1/session"_s));
    });
    QtSyncTransport transport(10, pinnedCA());

    const SyncTransport::Result result =
        transportResultOf(transport, transportGet(server.url(u"/api/v1/session"_s)));

    ASSERT_EQ(transportOutcome(result), u"status 301"_s);
    // The caller gets the target as the server wrote it and can decide for itself.
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).headers.value(u"location"_s),
              elsewhere.url(u"/api/v1/session"_s).toString());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(QtSyncTransportTest, SendsNoCookieTheServerSet)
{
    // The path and the Secure attribute fit the second request, so a client with a cookie store
    // would send this cookie along.
    server.route(u"GET"_s, u"/first"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{}").withHeader("Set-Cookie", "session=abc; Path=/; Secure");
    });
    server.route(u"GET"_s, u"/second"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    QtSyncTransport transport(10, pinnedCA());

    ASSERT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/first"_s)))),
              u"status 200"_s);
    ASSERT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/second"_s)))),
              u"status 200"_s);

    // Guards back(), and makes sure that the request looked at is the second one.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(server.requests().back().headers.contains(u"cookie"_s));
}

// The parameter is the HTTP status. Twelve statuses over eight endpoints make 96 exchanges.
class QtSyncTransportStatus : public QtSyncTransportTest, public testing::WithParamInterface<int>
{
};

// Qt names some statuses with network-like errors (400 and 418 as an invalid operation, 407 as
// a proxy's demand); every one of them must still arrive as the server's answer.
TEST_P(QtSyncTransportStatus, ReachesTheCallerWithItsBodyOnEveryEndpoint)
{
    const int status = GetParam();
    // Carries the status, as in {"error":{"code":"status_404"}}, so a body left over from another
    // status would not match.
    const QByteArray body = R"({"error":{"code":"status_)" + QByteArray::number(status) + R"("}})";
    QtSyncTransport transport(10, pinnedCA());
    // One transport serves all the endpoints in turn, so an error status must also leave it fit
    // for the next request.
    for (const auto &[method, path] : transportTestEndpoints) {
        server.route(method, path,
                     [status, body](const TestSyncRequest &) { return TestSyncResponse::json(status, body); });

        const SyncTransport::Result result =
            transportResultOf(transport, transportTestRequest(method, server.url(path)));

        // Ends the test at the first endpoint that fails, because std::get would throw if the
        // result held an error.
        ASSERT_EQ(transportOutcome(result), u"status %1"_s.arg(status)) << qPrintable(path);
        EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, body) << qPrintable(path);
    }
}

// With 401 and 407 HTTP asks the client for credentials; here they must come through like the
// others, with no second attempt in between.
INSTANTIATE_TEST_SUITE_P(Statuses, QtSyncTransportStatus,
                         testing::Values(400, 401, 403, 404, 407, 409, 413, 418, 426, 429, 500, 503));

// A request with one thing wrong: its URL's scheme, or the name or value of its single header.
struct RefusedRequestRow
{
    const char *what;
    // Either a path on the test server, starting with a slash, or a whole URL.
    QString url;
    QString headerName;
    QString headerValue;
};

class QtSyncTransportRefusedRequest : public QtSyncTransportTest,
                                      public testing::WithParamInterface<RefusedRequestRow>
{
};

TEST_P(QtSyncTransportRefusedRequest, IsRefusedBeforeAnythingIsSent)
{
    const RefusedRequestRow &row = GetParam();
    QtSyncTransport transport(10, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(row.url));
    // A whole URL replaces the one made from the test server, which would otherwise keep its own
    // scheme and port.
    if (!row.url.startsWith(u'/'))
        request.url = QUrl(row.url);
    request.headers = {{row.headerName, row.headerValue}};

    // Carries the plain http row alone, since that request is not meant for the test server, whose
    // record would stay empty in any case.
    EXPECT_EQ(transportOutcome(transportResultOf(transport, request)), u"invalid_request"_s) << row.what;
    EXPECT_TRUE(server.requests().isEmpty()) << row.what;
}

// A CR LF inside a value would end the header and start a new one, here "X-Evil: 1", so such a
// value is refused, not repaired. The row with NUL relies on the literal's known length: all three
// characters reach the header, where a plain C string would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Requests, QtSyncTransportRefusedRequest,
    testing::Values(
        RefusedRequestRow{"plain http", u"http://127.0.0.1:9/api"_s, u"Accept"_s, u"*/*"_s},
        RefusedRequestRow{"CR LF in a value", u"/api"_s, u"Authorization"_s,
                          u"Bearer x\r\nX-Evil: 1"_s},
        RefusedRequestRow{"LF in a name", u"/api"_s, u"X-A\nB"_s, u"1"_s},
        RefusedRequestRow{"NUL in a value", u"/api"_s, u"Accept"_s, QString(u"a\0b"_s)},
        RefusedRequestRow{"a blank after a name", u"/api"_s, u"Content-Length "_s, u"0"_s},
        RefusedRequestRow{"a colon in a name", u"/api"_s, u"X-A:B"_s, u"2"_s},
        RefusedRequestRow{"a letter beyond ASCII in a name", u"/api"_s, u"X-Größe"_s, u"1"_s}));

// A server's behaviour and the error it must end in.
struct FailureRow
{
    const char *what;
    TestSyncResponse response;
    const char *outcome;
    // In seconds. A row shortens it when running out of time is what it tests.
    double timeoutSeconds = 10;
};

class QtSyncTransportFailure : public QtSyncTransportTest,
                               public testing::WithParamInterface<FailureRow>
{
};

TEST_P(QtSyncTransportFailure, EndsWithItsError)
{
    const FailureRow &row = GetParam();
    server.route(u"GET"_s, u"/api"_s, [&row](const TestSyncRequest &) { return row.response; });
    QtSyncTransport transport(row.timeoutSeconds, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(u"/api"_s));
    // The oversized answer has 64 * 1024 = 65536 bytes, 64 times this cap.
    request.maxBodyBytes = 1024;

    EXPECT_EQ(transportOutcome(transportResultOf(transport, request)), QString::fromLatin1(row.outcome))
        << row.what;
}

// The server that does not answer gets 0.3 seconds, so the test waits no longer than it must; the
// other row should end long before its 10.
INSTANTIATE_TEST_SUITE_P(
    Faults, QtSyncTransportFailure,
    testing::Values(
        FailureRow{"body over the cap", TestSyncResponse::oversized(64 * 1024), "response_too_large"},
        FailureRow{"no answer", TestSyncResponse::failing(TestSyncResponse::Fault::neverAnswer),
                   "timed_out", 0.3}));

struct DripRow
{
    const char *what;
    qsizetype bodyBytes;
    // First the wait for further data, then the cap on the whole request. Each arrival starts the
    // first one anew, but not the second.
    QtSyncTransport::Timeouts timeouts;
    const char *outcome;
};

class QtSyncTransportDrip : public QtSyncTransportTest, public testing::WithParamInterface<DripRow>
{
};

// A byte every 20 ms keeps the wait for further data from ever running out.
TEST_P(QtSyncTransportDrip, EndsAtTheWholeRequestCapHoweverSteadilyDataArrives)
{
    const DripRow &row = GetParam();
    server.route(u"GET"_s, u"/api"_s, [&row](const TestSyncRequest &) {
        return TestSyncResponse::json(200, QByteArray(row.bodyBytes, ' ')).withDrip(20);
    });
    QtSyncTransport transport(row.timeouts, pinnedCA());
    // Started before the request is sent, so the time measured cannot be shorter than the
    // request's own.
    QElapsedTimer elapsed;
    elapsed.start();

    const SyncTransport::Result result = transportResultOf(transport, transportGet(server.url(u"/api"_s)));

    EXPECT_EQ(transportOutcome(result), QString::fromLatin1(row.outcome)) << row.what;
    // Long after the wait for further data would have run out, and not a moment before the cap.
    if (std::holds_alternative<SyncURLError>(result))
        EXPECT_GE(elapsed.elapsed(), row.timeouts.wholeRequest.count()) << row.what;
    else
        EXPECT_EQ(std::get<SyncHTTPResponse>(result).body.size(), row.bodyBytes) << row.what;
}

// 1000 bytes at 20 ms each would take 20 s, so the cap of 800 ms ends them. 40 bytes take about
// 800 ms, twice the wait of 400 ms but far below the cap of 10 s, so they must arrive whole: a
// steady answer may outlast the wait for data.
INSTANTIATE_TEST_SUITE_P(
    Caps, QtSyncTransportDrip,
    testing::Values(DripRow{"a drip that does not end", 1000, {400ms, 800ms}, "timed_out"},
                    DripRow{"a drip that ends within the cap", 40, {400ms, 10s}, "status 200"}));

struct DroppedConnectionRow
{
    const char *what;
    // Decides how far the server gets before it drops the connection. In both cases it records the
    // request, so the same count holds for both rows.
    bool beforeTheRequestIsRead;
};

class QtSyncTransportDroppedConnection : public QtSyncTransportTest,
                                         public testing::WithParamInterface<DroppedConnectionRow>
{
};

// Qt would send the request again over a new connection: a redeemed invitation or a taken push
// would then be refused or taken twice. The server sees it once and the caller a network error.
TEST_P(QtSyncTransportDroppedConnection, SendsTheRequestOnceAndReportsTheLostConnection)
{
    const DroppedConnectionRow &row = GetParam();
    server.setDropsUnreadRequests(row.beforeTheRequestIsRead);
    QtSyncTransport transport(10, pinnedCA());
    for (const auto &[method, path] : transportTestEndpoints) {
        server.route(method, path, [](const TestSyncRequest &) {
            return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
        });
        // The record grows with each endpoint, so the check is on the difference: exactly one
        // more.
        const qsizetype sentBefore = server.requests().size();

        const SyncTransport::Result result =
            transportResultOf(transport, transportTestRequest(method, server.url(path)));

        // EXPECT lets the loop go on after a failure, so one run shows each endpoint that fails.
        EXPECT_EQ(transportOutcome(result), u"network_connection_lost"_s)
            << row.what << ' ' << qPrintable(path);
        EXPECT_EQ(server.requests().size() - sentBefore, 1) << row.what << ' ' << qPrintable(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, QtSyncTransportDroppedConnection,
                         testing::Values(DroppedConnectionRow{"before the request is read", true},
                                         DroppedConnectionRow{"after the request is read", false}));

// The sockets and the answer belong to the thread that sends, whatever thread the application
// object lives on.
TEST_F(QtSyncTransportTest, DeliversOnTheEventLoopOfTheThreadThatSent)
{
    server.route(u"GET"_s, u"/api"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    // Made on the test's thread before the other one starts, so that thread does not touch the
    // fixture.
    const SyncHTTPRequest request = transportGet(server.url(u"/api"_s));
    const QList<QString> anchors = pinnedCA();
    QString outcome;
    QThread *deliveredOn = nullptr;
    // The transport is created, used and destroyed within this function, so all it owns belongs to
    // the new thread.
    const std::unique_ptr<QThread> sender(QThread::create([&] {
        QtSyncTransport transport(10, anchors);
        QEventLoop loop;
        // Writes to the test's variables from the other thread. The test reads them only after
        // that thread has finished, so they need no lock.
        transport.send(request, [&](SyncTransport::Result result) {
            outcome = transportOutcome(result);
            deliveredOn = QThread::currentThread();
            loop.quit();
        });
        // Ends the loop if no answer comes. It is longer than the transport's own 10 seconds, so a
        // time-out would still be reported, and shorter than the 30 seconds the test waits for the
        // thread.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }));

    sender->start();

    // Keeps the main thread's event loop running meanwhile; simply blocking on the thread would
    // hold up whatever the main thread has to do for the exchange.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender->isFinished(); }, 30000));
    EXPECT_EQ(outcome, u"status 200"_s);
    // Compared by address only: the answer must come on the thread that sent, not on the test's.
    EXPECT_EQ(deliveredOn, sender.get());
}

TEST_F(QtSyncTransportTest, ReportsARefusedConnection)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Read while the socket still listens, because serverPort() gives 0 afterwards. Closing it
    // then leaves a port that was free a moment ago and on which nothing listens.
    const quint16 port = closed.serverPort();
    closed.close();
    QtSyncTransport transport(10, pinnedCA());

    const SyncTransport::Result result = transportResultOf(
        transport, transportGet(QUrl(u"https://127.0.0.1:%1/api"_s.arg(port))));

    EXPECT_EQ(transportOutcome(result), u"cannot_connect_to_host"_s);
}

// The server does not answer, so the result can only come from the cancelling or, after 10
// seconds, from the time-out.
TEST_F(QtSyncTransportTest, CancelEndsTheRequestAsCancelledOnce)
{
    server.route(u"GET"_s, u"/api"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::failing(TestSyncResponse::Fault::neverAnswer);
    });
    QtSyncTransport transport(10, pinnedCA());

    const SyncTransport::Result result = transportResultOf([&](SyncTransport::Done done) {
        const std::shared_ptr<SyncTransfer> transfer =
            transport.send(transportGet(server.url(u"/api"_s)), std::move(done));
        transfer->cancel();
        // The request has already ended, so a second cancel must change nothing and not report
        // again.
        transfer->cancel();
    });

    EXPECT_EQ(transportOutcome(result), u"cancelled"_s);
}

TEST_F(QtSyncTransportTest, DestroyingTheTransportCancelsWhatIsRunning)
{
    server.route(u"GET"_s, u"/api"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::failing(TestSyncResponse::Fault::neverAnswer);
    });
    auto transport = std::make_unique<QtSyncTransport>(10, pinnedCA());

    const SyncTransport::Result result = transportResultOf([&](SyncTransport::Done done) {
        // The returned transfer is dropped at once; the request does not depend on the caller
        // holding it.
        transport->send(transportGet(server.url(u"/api"_s)), std::move(done));
        // Destroyed with the request under way. The callback must still be called, or the caller
        // would wait for a result that nobody is left to give.
        transport.reset();
    });

    EXPECT_EQ(transportOutcome(result), u"cancelled"_s);
}

} // namespace
