/*
 * Accepts TLS connections on the loopback address, cuts requests out of a byte buffer kept for
 * each connection, and answers them from handlers registered by method and path. Socket signals
 * drive it: reading collects bytes until a request is whole, then answering records it, calls its
 * handler and writes the response or plays its fault. Buffers and pending strays are keyed by
 * socket and removed on disconnect, so an entry in the buffers marks a live connection. The work
 * happens in the event loop of the sockets' thread, so blocking that thread holds the answers
 * back.
 */
#include "support/sync/TestSyncServer.h"

#include <QtCore/QTimer>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>

#include <functional>
#include <optional>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// The query is not part of the key, so one handler serves a path with whatever query and reads
// that from the request.
QString testSyncServerRouteKey(const QString &method, const QString &path)
{
    return method + u' ' + path;
}

// The method, path and query of "GET /path?query HTTP/1.1".
TestSyncRequest testSyncServerRequestLine(const QByteArray &line)
{
    // Missing parts come out as empty strings through value(), so a short or garbled line matches
    // no ordinary route and does not crash.
    const QList<QByteArray> requestLine = line.trimmed().split(' ');
    TestSyncRequest request;
    request.method = QString::fromLatin1(requestLine.value(0));
    const QString target = QString::fromLatin1(requestLine.value(1));
    // "/a?x=1" has its question mark at 2, which gives the path "/a" and the query "x=1".
    const qsizetype question = target.indexOf(u'?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QString() : target.mid(question + 1);
    return request;
}

// The request at the head of `buffer` once it has fully arrived, taken out of the buffer.
std::optional<TestSyncRequest> testSyncServerTakeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    TestSyncRequest request = testSyncServerRequestLine(lines.value(0));
    for (qsizetype index = 1; index < lines.size(); ++index) {
        // Lines without a colon or with an empty name are skipped. The carriage return left by the
        // split goes with trimmed(), and a repeated header keeps its last value.
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0)
            request.headers.insert(QString::fromLatin1(lines[index].left(colon)).toLower(),
                                   QString::fromUtf8(lines[index].mid(colon + 1).trimmed()));
    }
    const qsizetype bodyStart = headEnd + 4;
    // A missing or unreadable Content-Length counts as 0, so such a request is complete at the end
    // of its head.
    const qsizetype length = request.headers.value(u"content-length"_s).toLongLong();
    // The buffer stays untouched here, and the next call parses the head again with more bytes in
    // it. With the head's end at 50 and a length of 10, the body starts at 54 and 64 bytes are
    // needed.
    if (buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    // Just this request is removed; bytes of the next one move to the front for the following
    // call.
    buffer.remove(0, bodyStart + length);
    return request;
}

QByteArray testSyncServerReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

QByteArray testSyncServerHead(const TestSyncResponse &response, bool keepConnection)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + testSyncServerReason(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // Content-Length is what tells the client where the answer ends when the connection is kept.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n"
        + (keepConnection ? "" : "Connection: close\r\n") + "\r\n";
    return head;
}

// Runs `then` once everything written so far has left for the network.
void testSyncServerWhenSent(QTcpSocket *socket, std::function<void()> then)
{
    // The cast holds because the sockets come from a QSslServer.
    auto *tls = static_cast<QSslSocket *>(socket);
    tls->flush();
    // Plain bytes waiting for encryption and encrypted bytes waiting for the network are counted
    // apart; both must be 0. `then` may thus run before this function returns.
    if (tls->bytesToWrite() == 0 && tls->encryptedBytesToWrite() == 0) {
        then();
        return;
    }
    // A context object of its own lets one wait be disconnected without touching other listeners.
    // As a child of the socket it dies with it, and `then` is dropped uncalled.
    auto *watch = new QObject(tls);
    QObject::connect(tls, &QSslSocket::encryptedBytesWritten, watch, [tls, watch, then = std::move(then)] {
        if (tls->bytesToWrite() > 0 || tls->encryptedBytesToWrite() > 0)
            return;
        // Disconnecting first keeps `then` from running twice when it writes to the socket itself.
        // The deletion is deferred because this slot is still running on `watch`.
        QObject::disconnect(tls, nullptr, watch, nullptr);
        watch->deleteLater();
        then();
    });
}

void testSyncServerEnd(QTcpSocket *socket, TestSyncResponse::Ending ending, bool keepConnection)
{
    switch (ending) {
    case TestSyncResponse::Ending::asTheServerDoes:
        if (!keepConnection)
            socket->disconnectFromHost();
        return;
    case TestSyncResponse::Ending::closeNotify:
        socket->disconnectFromHost();
        return;
    // shutdown() acts on the descriptor behind Qt's back, so it has to wait until Qt's buffers are
    // empty, or the end of the answer would be cut off.
    case TestSyncResponse::Ending::tcpClose:
        // Only the sending half: the client's close of its end then reaches this server.
        testSyncServerWhenSent(socket, [socket] { ::shutdown(int(socket->socketDescriptor()), SHUT_WR); });
        return;
    }
}

void testSyncServerWrite(QTcpSocket *socket, const TestSyncResponse &response, bool keepConnection)
{
    const QByteArray head = response.wire ? *response.wire : testSyncServerHead(response, keepConnection);
    const QByteArray body = response.wire ? QByteArray() : response.body;
    if (response.dripIntervalMs <= 0) {
        // Two writes: joining them first copied every page's body once more.
        socket->write(head);
        socket->write(body);
        testSyncServerEnd(socket, response.ending, keepConnection);
        return;
    }
    socket->write(head);
    // The timer is a child of the socket, so a connection that goes away takes its drip along. The
    // lambda holds its own copy of the body because `response` is gone by the time it fires.
    auto *drip = new QTimer(socket);
    QObject::connect(drip, &QTimer::timeout, socket,
                     [socket, drip, body, keepConnection, ending = response.ending,
                      sent = qsizetype(0)]() mutable {
        // The ending gets a tick of its own after the last byte: 3 bytes at 10 ms leave at about
        // 10, 20 and 30 ms, and the connection ends at 40.
        if (sent < body.size()) {
            socket->write(body.mid(sent++, 1));
            return;
        }
        drip->stop();
        drip->deleteLater();
        testSyncServerEnd(socket, ending, keepConnection);
    });
    drip->start(response.dripIntervalMs);
}

} // namespace

TestSyncServer::TestSyncServer(const TestSyncCertificates &certificates,
                               TestSyncCertificates::Leaf leaf)
    : m_server(std::make_unique<QSslServer>())
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain({certificates.leaf(leaf), certificates.ca()});
    configuration.setPrivateKey(certificates.leafKey());
    // Clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(configuration);
    // Qt gives up a handshake after 5 s. A client on the same thread may spend longer than that
    // encrypting a large upload under the sanitizers of a busy machine, and the abort would look
    // like a lost connection.
    m_server->setHandshakeTimeout(120'000);
    QObject::connect(m_server.get(), &QSslServer::pendingConnectionAvailable, m_server.get(),
                     [this] { accept(); });
}

TestSyncServer::~TestSyncServer()
{
    // Its sockets report their end to this server's buffers, so it goes while they exist.
    m_server.reset();
}

bool TestSyncServer::listen(quint16 port)
{
    // Port 0 lets the system choose a free port, which port() and url() report afterwards.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TestSyncServer::port() const
{
    return m_server->serverPort();
}

QUrl TestSyncServer::url(const QString &pathAndQuery) const
{
    // The address is written as an IP because the valid leaf names 127.0.0.1. `pathAndQuery` is
    // appended as it is and needs its leading slash.
    return QUrl(u"https://127.0.0.1:"_s + QString::number(port()) + pathAndQuery);
}

void TestSyncServer::route(const QString &method, const QString &path, Handler handler)
{
    // Registering the same method and path again replaces the handler, so a test can change an
    // answer midway.
    m_routes.insert(testSyncServerRouteKey(method, path), std::move(handler));
}

void TestSyncServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        ++m_connectionCount;
        // As servers of the web do, so an answer is not held back waiting for an acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_buffers.remove(socket);
            m_strays.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no further signal, so they are
        // fetched here.
        read(socket);
    }
}

void TestSyncServer::closeConnections()
{
    // keys() is a separate list, so a disconnect that removes an entry from the buffers during the
    // loop does not disturb it.
    for (QTcpSocket *socket : m_buffers.keys())
        testSyncServerEnd(socket, TestSyncResponse::Ending::tcpClose, false);
}

void TestSyncServer::sendUnasked(const QByteArray &wire)
{
    for (QTcpSocket *socket : m_buffers.keys()) {
        socket->write(wire);
        static_cast<QSslSocket *>(socket)->flush();
    }
}

void TestSyncServer::sendBelowTLS(const QByteArray &bytes)
{
    for (QTcpSocket *socket : m_buffers.keys()) {
        // The raw bytes bypass Qt's buffers, so queued TLS data is pushed out first and is not
        // overtaken by them.
        static_cast<QSslSocket *>(socket)->flush();
        const ssize_t sent = ::send(int(socket->socketDescriptor()), bytes.constData(), size_t(bytes.size()), 0);
        Q_ASSERT(sent == bytes.size());
        Q_UNUSED(sent);
    }
}

bool TestSyncServer::sendStray(QTcpSocket *socket)
{
    // Acts once a stray is pending and bytes of the next request are there; true tells the caller
    // to stop reading this connection.
    const auto stray = m_strays.find(socket);
    if (stray == m_strays.end() || m_buffers.value(socket).isEmpty())
        return false;
    // Nothing more is read: a full buffer holds the rest of the request back in the network.
    QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
    socket->setReadBufferSize(1);
    socket->write(*stray);
    static_cast<QSslSocket *>(socket)->flush();
    m_strays.erase(stray);
    // The part of the request already received is dropped, so it can never be completed and
    // answered.
    m_buffers[socket].clear();
    return true;
}

void TestSyncServer::read(QTcpSocket *socket)
{
    // A request may arrive in pieces, or several at once, so bytes are gathered before they are
    // parsed.
    m_buffers[socket] += socket->readAll();
    if (sendStray(socket))
        return;
    // Both modes act on the request line alone, so the recorded request has neither headers nor a
    // body.
    if (m_dropsUnreadRequests || m_answersUnreadRequests) {
        const qsizetype lineEnd = m_buffers[socket].indexOf('\n');
        if (lineEnd < 0)
            return;
        const TestSyncRequest request = testSyncServerRequestLine(m_buffers[socket].left(lineEnd));
        if (m_dropsUnreadRequests) {
            m_requests.append(request);
            socket->abort();
            return;
        }
        // The rest of the request stays unread while the answer goes out, and no later bytes can
        // trigger a second answer.
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        answer(socket, request);
        return;
    }
    // Requests that arrived together are answered in turn. The checks below run before the
    // condition is evaluated again, because operator[] would create a new entry for a socket
    // already removed; the stray is checked too, since bytes already buffered raise no new signal.
    while (const std::optional<TestSyncRequest> request = testSyncServerTakeRequest(m_buffers[socket])) {
        answer(socket, *request);
        // A kept connection may carry the next request; an aborted one is gone from the buffers.
        if (!m_keepsConnections || !m_buffers.contains(socket) || sendStray(socket))
            return;
    }
}

void TestSyncServer::answer(QTcpSocket *socket, const TestSyncRequest &request)
{
    m_requests.append(request);
    // The handler is copied out of the table, so it may replace its own route while it runs.
    const Handler handler = m_routes.value(testSyncServerRouteKey(request.method, request.path));
    const TestSyncResponse response =
        handler ? handler(request) : TestSyncResponse::json(404, R"({"error":"notFound"})");
    switch (response.fault) {
    case TestSyncResponse::Fault::neverAnswer:
        return;
    case TestSyncResponse::Fault::dropConnection:
        socket->abort();
        return;
    case TestSyncResponse::Fault::requestTimeout:
        m_requests.removeLast();
        ++m_timedOutCount;
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        // An empty buffer also ends the loop in read(), which would otherwise go on to requests
        // sent along with this one.
        m_buffers[socket].clear();
        socket->write("HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                      "Content-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case TestSyncResponse::Fault::strayAfterAnswer:
        // The stray is just stored here; the answer goes out as usual below, and read() sends the
        // stray when the next request begins.
        m_strays.insert(socket, response.stray);
        break;
    case TestSyncResponse::Fault::strayRightAfterAnswer: {
        TestSyncResponse answer = response;
        if (!response.strayApart) {
            // Content-Length in the head counts the body alone, so the client finds the stray
            // after the end of a complete answer.
            answer.wire = testSyncServerHead(response, m_keepsConnections) + response.body + response.stray;
            testSyncServerWrite(socket, answer, m_keepsConnections);
            ++m_straysWritten;
            return;
        }
        testSyncServerWrite(socket, answer, m_keepsConnections);
        // The first wait keeps the stray out of the answer's write, and the second counts it once
        // it has left for the network.
        testSyncServerWhenSent(socket, [this, socket, stray = response.stray] {
            socket->write(stray);
            static_cast<QSslSocket *>(socket)->flush();
            testSyncServerWhenSent(socket, [this] { ++m_straysWritten; });
        });
        return;
    }
    case TestSyncResponse::Fault::none:
        break;
    }
    // The setting is taken now, so changing it during a delay does not affect this answer.
    const bool keep = m_keepsConnections;
    // The socket is the timer's context, so a delayed answer is dropped when its connection has
    // been deleted meanwhile.
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket,
                           [socket, response, keep] { testSyncServerWrite(socket, response, keep); });
    else
        testSyncServerWrite(socket, response, keep);
}
