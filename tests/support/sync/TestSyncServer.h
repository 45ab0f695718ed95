#pragma once

#include "support/sync/TestSyncCertificates.h"
#include "support/sync/TestSyncRequest.h"
#include "support/sync/TestSyncResponse.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class QSslServer;
class QTcpSocket;

/**
 * An HTTPS server on 127.0.0.1 inside the test: HTTP/1.1, one request per connection unless it
 * keeps connections, answered by the route the test sets up for its method and path.
 */
class TestSyncServer
{
public:
    using Handler = std::function<TestSyncResponse(const TestSyncRequest &)>;

    explicit TestSyncServer(const TestSyncCertificates &certificates,
                            TestSyncCertificates::Leaf leaf = TestSyncCertificates::Leaf::valid);
    ~TestSyncServer();

    /** Listens on `port`, or on a free one when 0. */
    bool listen(quint16 port = 0);
    quint16 port() const;
    /** https://127.0.0.1:<port> followed by `pathAndQuery`. */
    QUrl url(const QString &pathAndQuery = {}) const;

    /** Answers `method` on `path` (the query aside); an unrouted request gets 404. */
    void route(const QString &method, const QString &path, Handler handler);
    const QList<TestSyncRequest> &requests() const { return m_requests; }
    /**
     * Answers without closing, so a client sends its next requests over the same TLS session;
     * tests of many passes save a handshake per request. Faults still end the connection.
     */
    void setKeepsConnections(bool keeps) { m_keepsConnections = keeps; }
    /**
     * Closes each connection as soon as a request line arrives, before the rest of the request
     * is read; requests() keeps the request with its method, path and query.
     */
    void setDropsUnreadRequests(bool drops) { m_dropsUnreadRequests = drops; }
    /**
     * Answers each connection by its route as soon as a request line arrives and reads nothing
     * more from it, as a server refusing an upload before taking it does; requests() keeps the
     * request with its method, path and query.
     */
    void setAnswersUnreadRequests(bool answers) { m_answersUnreadRequests = answers; }
    /** Requests answered by Fault::requestTimeout, which requests() leaves out. */
    int timedOutCount() const { return m_timedOutCount; }
    /** Stray bytes written right after an answer (Fault::strayRightAfterAnswer) so far. */
    int straysWritten() const { return m_straysWritten; }
    /** Connections accepted so far. */
    int connectionCount() const { return m_connectionCount; }
    /** Connections that the client has not closed yet. */
    qsizetype openConnectionCount() const { return m_buffers.size(); }
    /**
     * Ends every open connection, as a server does with idle ones: TCP's close without TLS
     * close_notify; it sends nothing more and lets a connection go once the client has closed
     * its end too.
     */
    void closeConnections();
    /** Writes `wire` on every open connection without a request, out to the network at once. */
    void sendUnasked(const QByteArray &wire);
    /**
     * Writes `bytes` on every open connection below TLS, as they are: the start of a record
     * that never ends, which the client's TLS keeps waiting for the rest of it.
     */
    void sendBelowTLS(const QByteArray &bytes);

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const TestSyncRequest &request);
    /** Writes the stray bytes due on `socket` once a further request begins; false if none. */
    bool sendStray(QTcpSocket *socket);

    std::unique_ptr<QSslServer> m_server;
    QHash<QString, Handler> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<TestSyncRequest> m_requests;
    /** Bytes due after an answer (Fault::strayAfterAnswer), by connection. */
    QHash<QTcpSocket *, QByteArray> m_strays;
    bool m_keepsConnections = false;
    bool m_dropsUnreadRequests = false;
    bool m_answersUnreadRequests = false;
    int m_connectionCount = 0;
    int m_timedOutCount = 0;
    int m_straysWritten = 0;
};
