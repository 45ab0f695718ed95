/*
 * Checks how the transport reads answers off the wire and when a connection may carry another
 * request. The tests give a local TLS server its routes, send through a QtSyncTransport and
 * compare the outcome, as text, with what the server counted. A request sent before or after the
 * one under test makes the connection count telling: one connection means it was used again, two
 * mean it was given up. The server has to be told to keep connections before the first request, or
 * the count would show the server's choice instead of the transport's.
 */
#include "engine/transport/QtSyncTransport.h"

#include "engine/transport/TransportOutcome.h"
#include "engine/transport/TransportServerTest.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Ending = TestSyncResponse::Ending;

// One answer, byte for byte, and what the transport must make of it. The trailing members have
// defaults, so a row that stops early expects an empty body, a connection that is not kept and no
// particular header.
struct AnswerRow
{
    const char *what;
    /** The answer exactly as the server writes it. */
    QByteArray wire;
    // What happens to the connection after the bytes. It decides the rows without a length: a body
    // that runs until the close is whole with closeNotify, but a lost connection with tcpClose,
    // since a cut would look the same.
    Ending ending;
    // The text transportOutcome gives for the result: "status 200" for an answer, or the name of
    // an error such as "bad_server_response".
    const char *outcome;
    // Compared only when the result is an answer, so a row that expects an error leaves it empty.
    QByteArray body = {};
    /** Whether the next request goes over the same connection. */
    bool kept = false;
    /** A header the answer must come with, when named. */
    QString headerName = {};
    // The value after unfolding: "1", then a line of two blanks and "2", then a line of a tab,
    // "three" and a blank, must arrive as "1 2 three", with the blanks at each fold made one and
    // the last one dropped.
    QString headerValue = {};

    // googletest finds this overload by argument-dependent lookup and names the row with it in a
    // failure. Without it the parameter would be printed as raw bytes.
    friend void PrintTo(const AnswerRow &row, std::ostream *out) { *out << row.what; }
};

// The suites with a table add nothing to the fixture but the type of their row. googletest ties a
// suite to one parameter type, so each row type needs a class of its own.
class QtSyncTransportAnswer : public TransportServerTest, public testing::WithParamInterface<AnswerRow>
{
};

// No answer here is slow by design: 16 MB through TLS under the sanitizers on a busy machine
// take their time, and running out of it would only fail the test.
constexpr double unhurriedSeconds = 120;

// Sends two requests through one transport: the first gets the row's bytes, the second an ordinary
// answer. The second must succeed in every row, whether the first ended well or in an error, so a
// spoilt connection may not harm what follows it.
TEST_P(QtSyncTransportAnswer, EndsWithItsReportAndKeepsOnlyAConnectionFitForTheNextRequest)
{
    const AnswerRow &row = GetParam();
    server.setKeepsConnections(true);
    server.route(u"GET"_s, u"/answer"_s,
                 [&row](const TestSyncRequest &) { return TestSyncResponse::raw(row.wire, row.ending); });
    server.route(u"GET"_s, u"/next"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(u"/answer"_s));
    // A small cap that the rows lean on. A Content-Length of 65 is one byte over and must be
    // refused from the head alone, as no body follows it. The length of 99 that comes together
    // with chunks must not trip the cap, because the chunks decide and hold five bytes.
    request.maxBodyBytes = 64;

    const SyncTransport::Result result = transportResultOf(transport, request);

    // Stops here on a mismatch, since the body, the header and the connection count mean little
    // once the outcome is another one.
    ASSERT_EQ(transportOutcome(result), QString::fromLatin1(row.outcome)) << row.what;
    // The result holds either an answer or an error, so this is skipped for the rows that end in
    // an error.
    if (const auto *response = std::get_if<SyncHTTPResponse>(&result)) {
        EXPECT_EQ(response->body, row.body) << row.what;
        if (!row.headerName.isEmpty()) {
            // The transport gives header names in lower case, so a row has to name "x-a" for the
            // "X-A" on the wire.
            EXPECT_EQ(response->headers.value(row.headerName), row.headerValue) << row.what;
        }
    }
    EXPECT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/next"_s)))),
              u"status 200"_s)
        << row.what;
    // Counted after the second request: 1 if it went over the first connection, 2 if it needed its
    // own. Taken earlier, the count would be 1 in both cases.
    EXPECT_EQ(server.connectionCount(), row.kept ? 1 : 2) << row.what;
}

// Starts with its own header line and the blank line that ends the head, so a row puts its status
// line and other headers before it. The chunks are "hel" (3, with an extension) and "lo" (2); the
// chunk of size 0 ends the body "hello", and the trailer after it must be read too, or its bytes
// would be left over for the next answer.
const QByteArray answerChunks =
    "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: 1\r\n\r\n";

// The rows marked true at the end keep the connection: the answer's end is known from its bytes
// and none are left over. Having a good body is not enough: "ab" with a length of 1 gives the body
// "a", but the stray "b" costs the connection. So do an announced close, HTTP/1.0, and chunks
// together with a length. A cut answer is a lost connection, as with 3 bytes of an announced 9,
// while bytes that break the grammar are a bad answer. The statuses 204 and 304 have no body,
// whatever length the head gives.
INSTANTIATE_TEST_SUITE_P(
    Wire, QtSyncTransportAnswer,
    testing::Values(
        AnswerRow{"by length",
                  "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
                  Ending::asTheServerDoes, "status 200", "hello", true},
        AnswerRow{"by chunks with an extension and a trailer",
                  "HTTP/1.1 409 Conflict\r\n" + answerChunks,
                  Ending::asTheServerDoes, "status 409", "hello", true},
        AnswerRow{"by length, then TCP's close without close_notify",
                  "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
                  Ending::tcpClose, "status 200", "hello"},
        AnswerRow{"until the close, which has close_notify",
                  "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\nwhole",
                  Ending::closeNotify, "status 200", "whole"},
        AnswerRow{"until the close, which lacks close_notify",
                  "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\nhal",
                  Ending::tcpClose, "network_connection_lost"},
        AnswerRow{"cut in the head",
                  "HTTP/1.1 200 OK\r\nContent-Le",
                  Ending::closeNotify, "network_connection_lost"},
        AnswerRow{"cut in the body",
                  "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhel",
                  Ending::closeNotify, "network_connection_lost"},
        AnswerRow{"cut in the chunks",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
                  Ending::tcpClose, "network_connection_lost"},
        AnswerRow{"chunks and a length together",
                  "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n" + answerChunks,
                  Ending::asTheServerDoes, "status 200", "hello"},
        AnswerRow{"an announced close",
                  "HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 2\r\n\r\nok",
                  Ending::asTheServerDoes, "status 200", "ok"},
        AnswerRow{"bytes past the answer",
                  "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nab",
                  Ending::asTheServerDoes, "status 200", "a"},
        AnswerRow{"HTTP/1.0",
                  "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok",
                  Ending::asTheServerDoes, "status 200", "ok"},
        AnswerRow{"HTTP/1.0 with chunks",
                  "HTTP/1.0 200 OK\r\n" + answerChunks,
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"HTTP/1.2, read as 1.1",
                  "HTTP/1.2 200 OK\r\nContent-Length: 2\r\n\r\nok",
                  Ending::asTheServerDoes, "status 200", "ok", true},
        AnswerRow{"HTTP/2.0",
                  "HTTP/2.0 200 OK\r\nContent-Length: 2\r\n\r\nok",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"folded headers",
                  "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\tthree \r\nContent-Length: 0\r\n\r\n",
                  Ending::asTheServerDoes, "status 200", "", true, u"x-a"_s, u"1 2 three"_s},
        AnswerRow{"a fold before any header",
                  "HTTP/1.1 200 OK\r\n X-A: 1\r\nContent-Length: 0\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"a blank before a header's colon",
                  "HTTP/1.1 200 OK\r\nContent-Length : 0\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"NUL in a header value",
                  "HTTP/1.1 200 OK\r\nX-A: a" + QByteArray(1, '\0') + "b\r\nContent-Length: 0\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"a bare CR in a header value",
                  "HTTP/1.1 200 OK\r\nX-A: a\rb\r\nContent-Length: 0\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"no reason, bare line feeds",
                  "HTTP/1.1 404\nContent-Length: 0\n\n",
                  Ending::asTheServerDoes, "status 404", "", true},
        AnswerRow{"an interim answer first",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n",
                  Ending::asTheServerDoes, "status 204", "", true},
        AnswerRow{"not modified, with the photo's length",
                  "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n",
                  Ending::asTheServerDoes, "status 304", "", true},
        AnswerRow{"not HTTP",
                  "SSH-2.0-OpenSSH\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"lengths that disagree",
                  "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"a coding not asked for",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"a bad chunk size",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"an upgrade",
                  "HTTP/1.1 101 Switching Protocols\r\n\r\n",
                  Ending::asTheServerDoes, "bad_server_response"},
        AnswerRow{"a length over the cap",
                  "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n",
                  Ending::asTheServerDoes, "response_too_large"}));

// Something the server does to the idle connection between two requests.
struct BetweenRow
{
    const char *what;
    // Runs inside the callback of the first answer, just before the second request is sent.
    std::function<void(TestSyncServer &)> happen;

    friend void PrintTo(const BetweenRow &row, std::ostream *out) { *out << row.what; }
};

class QtSyncTransportBetweenRequests : public TransportServerTest,
                                       public testing::WithParamInterface<BetweenRow>
{
};

// The second request leaves from the first one's answer, before the event loop has looked at
// the connection again: only the socket itself knows what arrived on it meanwhile.
TEST_P(QtSyncTransportBetweenRequests, TheNextRequestGoesOnANewConnectionAndIsAnsweredOnce)
{
    // The same push is sent twice. The server numbers its answers, so the body tells which call an
    // answer belongs to, which the status 200 alone could not.
    const BetweenRow &row = GetParam();
    server.setKeepsConnections(true);
    int pushes = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&pushes](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{\"push\":" + QByteArray::number(++pushes) + '}');
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(u"/api/v1/push"_s));
    request.method = u"POST"_s;
    request.body = R"({"operations":[]})";
    QByteArray firstBody;

    // This form of transportResultOf takes a function that starts the sending and hands it the
    // callback to end with. Only the second request gets that callback, so the result is the
    // second's.
    const SyncTransport::Result second = transportResultOf([&](SyncTransport::Done done) {
        // The callback is captured by value because the outer function, whose parameter it is, has
        // returned by the time the first answer comes. The other captures live in the test, which
        // is still waiting.
        transport.send(request, [&, done](SyncTransport::Result first) {
            // A first request that fails leaves firstBody empty, and the comparison after the wait
            // reports it.
            if (const auto *response = std::get_if<SyncHTTPResponse>(&first))
                firstBody = response->body;
            // Has to come before the send: the point is that the connection is already spoilt when
            // the transport chooses one, with no turn of the event loop between.
            row.happen(server);
            transport.send(request, done);
        });
    });

    EXPECT_EQ(firstBody, R"({"push":1})") << row.what;
    ASSERT_EQ(transportOutcome(second), u"status 200"_s) << row.what;
    EXPECT_EQ(std::get<SyncHTTPResponse>(second).body, R"({"push":2})") << row.what;
    // Two requests in all, so the second was neither lost on the old connection nor sent on both.
    EXPECT_EQ(server.requests().size(), 2) << row.what;
    EXPECT_EQ(server.connectionCount(), 2) << row.what;
}

// The three happenings leave different things on the socket: an end, bytes, and bytes followed by
// an end. In each case the old connection must not be used.
INSTANTIATE_TEST_SUITE_P(
    Happenings, QtSyncTransportBetweenRequests,
    testing::Values(
        BetweenRow{"the server closes", [](TestSyncServer &server) { server.closeConnections(); }},
        BetweenRow{"the server answers unasked",
                   [](TestSyncServer &server) {
                       // A complete answer with status 200. Taken for the second push's answer it
                       // would pass the status check, and only its body "no" instead of {"push":2}
                       // would give it away.
                       server.sendUnasked("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno");
                   }},
        BetweenRow{"the server times the connection out", [](TestSyncServer &server) {
                       // The 408 is written before the close, so the client finds readable bytes
                       // first and the end behind them.
                       server.sendUnasked("HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                                          "Content-Length: 0\r\n\r\n");
                       server.closeConnections();
                   }}));

using QtSyncTransportAnswerTest = TransportServerTest;

// Far more than the connection holds on its way, so its end is still to leave when the server
// has seen its start.
QByteArray answerLargeBody()
{
    return QByteArray(16 * 1024 * 1024, 'x');
}

// Counts by path in the server's record, so that requests sent to warm up or to test a connection
// do not matter. The method is not compared.
qsizetype answerRequestsTo(const TestSyncServer &server, const QString &path)
{
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [&path](const TestSyncRequest &request) { return request.path == path; });
}

// An upload, which the server refuses with 413 before it has read it.
struct EarlyRow
{
    const char *what;
    QString method;
    QString path;

    friend void PrintTo(const EarlyRow &row, std::ostream *out) { *out << row.what; }
};

class QtSyncTransportEarlyAnswer : public TransportServerTest,
                                   public testing::WithParamInterface<EarlyRow>
{
};

// A server may refuse an upload before reading it (RFC 9112 §9.5): its final answer, arriving
// while the request is still leaving, is the answer, and the connection carries nothing more.
TEST_P(QtSyncTransportEarlyAnswer, IsReportedWithItsBodyAndTheConnectionIsNotKept)
{
    const EarlyRow &row = GetParam();
    server.setKeepsConnections(true);
    server.setAnswersUnreadRequests(true);
    // The error's body must reach the caller too: it carries the code that says why the upload was
    // refused.
    server.route(row.method, row.path, [](const TestSyncRequest &) {
        return TestSyncResponse::json(413, R"({"error":{"code":"too_large"}})");
    });
    server.route(u"GET"_s, u"/next"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(row.path));
    request.method = row.method;
    // The size is what makes the answer early. A small body would have left whole before the 413
    // came back.
    request.body = answerLargeBody();

    const SyncTransport::Result result = transportResultOf(transport, request);

    ASSERT_EQ(transportOutcome(result), u"status 413"_s) << row.what;
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, R"({"error":{"code":"too_large"}})")
        << row.what;
    // The refused upload may not be sent again, although its connection is given up.
    EXPECT_EQ(answerRequestsTo(server, row.path), 1) << row.what;
    // The next request needs a new connection. On the old one the server would read its bytes as
    // the missing rest of the upload, whose length was announced in full.
    EXPECT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/next"_s)))),
              u"status 200"_s)
        << row.what;
    EXPECT_EQ(server.connectionCount(), 2) << row.what;
}

// HTTP counts PUT as safe to repeat and POST as not; the expectation is the same for both, a
// single sending.
INSTANTIATE_TEST_SUITE_P(Uploads, QtSyncTransportEarlyAnswer,
                         testing::Values(EarlyRow{"a photo", u"PUT"_s,
                                                  u"/api/v1/pets/4D9E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F60/photo"_s},
                                         EarlyRow{"a push", u"POST"_s, u"/api/v1/push"_s}));

// Bytes that the server writes after a complete answer and that belong to no request.
struct StrayRow
{
    const char *what;
    QByteArray stray;

    friend void PrintTo(const StrayRow &row, std::ostream *out) { *out << row.what; }
};

class QtSyncTransportStray : public TransportServerTest,
                             public testing::WithParamInterface<StrayRow>
{
};

// Bytes after a complete answer may still be on their way when the next request goes out on
// the kept connection. Arriving before that request has left whole, they answer no request of
// ours (RFC 9112 §9.2): the connection is given up, and the request goes out once more, whole,
// on a new one. (Once it has left whole, nothing tells such bytes from its answer.)
TEST_P(QtSyncTransportStray, BeforeTheNextRequestHasLeftIsNoAnswerToIt)
{
    const StrayRow &row = GetParam();
    server.setKeepsConnections(true);
    // The pull's answer brings the stray with it, so the stray is on its way on the connection the
    // push would use.
    server.route(u"GET"_s, u"/api/v1/changes"_s, [&row](const TestSyncRequest &) {
        return TestSyncResponse::json(200, R"({"changes":[]})").followedBy(row.stray);
    });
    // Counts the pushes the server took whole and answered; the attempt given up on the old
    // connection must not be among them.
    int pushes = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&pushes](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{\"push\":" + QByteArray::number(++pushes) + '}');
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest push = transportGet(server.url(u"/api/v1/push"_s));
    push.method = u"POST"_s;
    // Large enough that the push is still leaving when the stray arrives, the one time at which
    // the two can be told apart.
    push.body = answerLargeBody();

    const SyncHTTPRequest pull = transportGet(server.url(u"/api/v1/changes"_s));
    // Without this first exchange there would be neither a kept connection nor a stray, and the
    // push would pass without testing anything.
    ASSERT_EQ(transportOutcome(transportResultOf(transport, pull)), u"status 200"_s) << row.what;
    const SyncTransport::Result result = transportResultOf(transport, push);

    ASSERT_EQ(transportOutcome(result), u"status 200"_s) << row.what;
    // The stray "a second answer" has status 200 as well, so the body is what shows that the push
    // got its own answer.
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, R"({"push":1})") << row.what;
    EXPECT_EQ(pushes, 1) << row.what;
    // Also guards the next check, since last() may not be called on an empty list. The push is the
    // last request sent, so the last one recorded is the push.
    ASSERT_EQ(answerRequestsTo(server, u"/api/v1/push"_s), 1) << row.what;
    // The new connection must carry the body from its first byte. Going on from where the old
    // connection stopped would give a smaller size here.
    EXPECT_EQ(server.requests().last().body.size(), push.body->size()) << row.what;
    EXPECT_EQ(server.connectionCount(), 2) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Strays, QtSyncTransportStray,
    testing::Values(StrayRow{"a second answer", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno"},
                    StrayRow{"a time-out", "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                                           "Content-Length: 0\r\n\r\n"}));

// How the stray is written and when the push goes out; together they decide in which buffer the
// stray waits.
struct StrayRightAfterRow
{
    const char *what;
    /** The stray leaves in a write of its own once the answer has left. */
    bool apart;
    /** The next request goes out from the answer's own callback, as the sync engine sends it. */
    bool atOnce;

    friend void PrintTo(const StrayRightAfterRow &row, std::ostream *out) { *out << row.what; }
};

class QtSyncTransportStrayRightAfter : public TransportServerTest,
                                       public testing::WithParamInterface<StrayRightAfterRow>
{
};

// A complete answer the server writes right after the session's answer, before the push is
// sent, waits on the kept connection, in Qt's buffer, in TLS's or in the socket: the push goes
// over a new connection and gets its own answer, however small it is.
TEST_P(QtSyncTransportStrayRightAfter, IsNeverTakenForTheNextRequestsAnswer)
{
    const StrayRightAfterRow &row = GetParam();
    server.setKeepsConnections(true);
    // The stray is a whole answer with status 200 and the body "no", so it could pass for the
    // push's answer by its status.
    server.route(u"POST"_s, u"/api/v1/session"_s, [&row](const TestSyncRequest &) {
        return TestSyncResponse::json(200, R"({"session":1})")
            .followedAtOnceBy("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno", row.apart);
    });
    int pushes = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&pushes](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{\"push\":" + QByteArray::number(++pushes) + '}');
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest session = transportGet(server.url(u"/api/v1/session"_s));
    session.method = u"POST"_s;
    session.body = R"({"protocolVersion":5})";
    SyncHTTPRequest push = transportGet(server.url(u"/api/v1/push"_s));
    push.method = u"POST"_s;
    // Small on purpose, unlike the body in the test before: it leaves at once, so the stray has to
    // be noticed before the push is sent, not while it is leaving.
    push.body = R"({"operations":[]})";

    // Only a starting value, as a Result has to hold something; both branches replace it before it
    // is compared.
    SyncTransport::Result result = SyncURLError::unknown;
    if (row.atOnce) {
        result = transportResultOf([&](SyncTransport::Done done) {
            transport.send(session, [&, done](const SyncTransport::Result &answered) {
                // EXPECT and not ASSERT: an ASSERT that failed would return from this callback
                // before the push is sent, and the result waited for would not come.
                EXPECT_EQ(transportOutcome(answered), u"status 200"_s) << row.what;
                transport.send(push, done);
            });
        });
    } else {
        ASSERT_EQ(transportOutcome(transportResultOf(transport, session)), u"status 200"_s) << row.what;
        // Waits until the server has written the stray, or the push could overtake it. The wait
        // also runs the event loop, so the transport may meet the stray before the push.
        ASSERT_TRUE(QTest::qWaitFor([this] { return server.straysWritten() == 1; })) << row.what;
        result = transportResultOf(transport, push);
    }

    ASSERT_EQ(transportOutcome(result), u"status 200"_s) << row.what;
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, R"({"push":1})") << row.what;
    EXPECT_EQ(pushes, 1) << row.what;
    EXPECT_EQ(server.connectionCount(), 2) << row.what;
}

// There is no row for a write of its own with a push at once: that push could leave whole before
// the stray arrived, and the outcome would hang on timing.
INSTANTIATE_TEST_SUITE_P(
    Strays, QtSyncTransportStrayRightAfter,
    testing::Values(StrayRightAfterRow{"in the answer's write, push later", false, false},
                    StrayRightAfterRow{"in the answer's write, push at once", false, true},
                    StrayRightAfterRow{"in a write of its own, push once it left", true, false}));

// The first bytes of a record after the answer go from the socket into TLS's own buffer, where
// neither Qt nor the socket shows them; the connection is given up all the same.
TEST_F(TransportServerTest, BytesInTLSsBufferAfterAnAnswerKeepTheConnectionFromTheNextRequest)
{
    server.setKeepsConnections(true);
    server.route(u"GET"_s, u"/api/v1/changes"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, R"({"changes":[]})"); });
    int pushes = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&pushes](const TestSyncRequest &) {
        return TestSyncResponse::json(200, "{\"push\":" + QByteArray::number(++pushes) + '}');
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    // Makes the kept connection and finishes its handshake, so that the bytes sent below TLS next
    // are read as the start of a record.
    ASSERT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/api/v1/changes"_s)))),
              u"status 200"_s);

    // An application-data record of 64 bytes, of which only the head comes.
    server.sendBelowTLS(QByteArray("\x17\x03\x03\x00\x40", 5));
    // The bytes are on 127.0.0.1 already; one turn of the event loop hands them to TLS.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // On the old connection the server's true answer would be read as the missing 64 bytes of the
    // begun record and could not be decrypted. That is why a half record is enough to give the
    // connection up.
    SyncHTTPRequest push = transportGet(server.url(u"/api/v1/push"_s));
    push.method = u"POST"_s;
    push.body = R"({"operations":[]})";
    const SyncTransport::Result result = transportResultOf(transport, push);

    ASSERT_EQ(transportOutcome(result), u"status 200"_s);
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, R"({"push":1})");
    EXPECT_EQ(server.connectionCount(), 2);
}

// A request that the server answers with 408 the first time.
struct TimeoutRow
{
    const char *what;
    QString method;
    QString path;
    // Without a value for a request that has no body at all, as for the pull.
    std::optional<QByteArray> body;

    friend void PrintTo(const TimeoutRow &row, std::ostream *out) { *out << row.what; }
};

class QtSyncTransportRequestTimeout : public TransportServerTest,
                                      public testing::WithParamInterface<TimeoutRow>
{
};

// A 408 on a kept connection says the server gave up on it without taking the request (RFC 9110
// §15.5.9, RFC 9112 §9.3.1), so the request goes out once more, on a new connection.
TEST_P(QtSyncTransportRequestTimeout, OnAKeptConnectionSendsTheRequestOnceMoreOnANewOne)
{
    const TimeoutRow &row = GetParam();
    server.setKeepsConnections(true);
    server.route(u"GET"_s, u"/first"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    // Counts the handler's calls, the timed-out one included. The server's record leaves that one
    // out and counts it in timedOutCount, so two calls show up as one recorded request and one
    // time-out.
    int calls = 0;
    server.route(row.method, row.path, [&calls](const TestSyncRequest &) {
        if (++calls == 1)
            return TestSyncResponse::failing(TestSyncResponse::Fault::requestTimeout);
        return TestSyncResponse::json(200, "{\"call\":" + QByteArray::number(calls) + '}');
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest request = transportGet(server.url(row.path));
    request.method = row.method;
    request.body = row.body;

    // Puts a kept connection in place. Without it the 408 would come on a new connection and be
    // the answer itself.
    ASSERT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/first"_s)))),
              u"status 200"_s)
        << row.what;
    const SyncTransport::Result result = transportResultOf(transport, request);

    ASSERT_EQ(transportOutcome(result), u"status 200"_s) << row.what;
    // The answer to the second call, so the caller learns nothing of the 408.
    EXPECT_EQ(std::get<SyncHTTPResponse>(result).body, R"({"call":2})") << row.what;
    EXPECT_EQ(server.timedOutCount(), 1) << row.what;
    ASSERT_EQ(answerRequestsTo(server, row.path), 1) << row.what;
    // The repeated request must carry the same body. For the pull, which has none, the server is
    // expected to have seen an empty one.
    EXPECT_EQ(server.requests().last().body, row.body.value_or(QByteArray())) << row.what;
    // The first connection carried the warm-up and the timed-out attempt, the second the repeated
    // request.
    EXPECT_EQ(server.connectionCount(), 2) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QtSyncTransportRequestTimeout,
    testing::Values(TimeoutRow{"a pull", u"GET"_s, u"/api/v1/changes"_s, std::nullopt},
                    TimeoutRow{"a push", u"POST"_s, u"/api/v1/push"_s,
                               QByteArray(R"({"operations":[]})")}));

// Only once, and only for a kept connection: a 408 on a new connection is the answer.
TEST_F(QtSyncTransportAnswerTest, A408OnANewConnectionIsTheAnswerAndIsSentAgainOnlyOnce)
{
    server.setKeepsConnections(true);
    server.route(u"GET"_s, u"/first"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    // Answers 408 each time, so a transport that kept trying would show in the counts.
    server.route(u"POST"_s, u"/api/v1/push"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::failing(TestSyncResponse::Fault::requestTimeout);
    });
    QtSyncTransport transport(unhurriedSeconds, pinnedCA());
    SyncHTTPRequest push = transportGet(server.url(u"/api/v1/push"_s));
    push.method = u"POST"_s;
    push.body = R"({"operations":[]})";

    // Nothing was kept yet, so the 408 goes straight to the caller: one time-out on one
    // connection.
    EXPECT_EQ(transportOutcome(transportResultOf(transport, push)), u"status 408"_s);
    EXPECT_EQ(server.timedOutCount(), 1);
    EXPECT_EQ(server.connectionCount(), 1);

    // The 408 cost the first connection, so this opens the second and leaves it kept for the next
    // push.
    ASSERT_EQ(transportOutcome(transportResultOf(transport, transportGet(server.url(u"/first"_s)))),
              u"status 200"_s);
    EXPECT_EQ(transportOutcome(transportResultOf(transport, push)), u"status 408"_s);
    // One time-out from the first push and two from the second: on the kept connection, then on
    // the new one. The last is reported, not tried again.
    EXPECT_EQ(server.timedOutCount(), 3);
    // The first push, the warm-up and the repeat of the second push opened one each; the second
    // push's first attempt used the warm-up's.
    EXPECT_EQ(server.connectionCount(), 3);
    EXPECT_EQ(answerRequestsTo(server, u"/api/v1/push"_s), 0);
}

} // namespace
