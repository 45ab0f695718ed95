#include "engine/transport/QtSyncTransfer.h"

#include "engine/transport/QtSyncConnectionPool.h"
#include "engine/transport/SyncPinnedTrust.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslError>
#include <QtNetwork/QSslSocket>

using namespace Qt::StringLiterals;

namespace {

SyncURLError qtSyncSocketError(QAbstractSocket::SocketError error, bool connected)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyProtocolError:
        return SyncURLError::cannotConnectToHost;
    case QAbstractSocket::RemoteHostClosedError:
        return SyncURLError::networkConnectionLost;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return SyncURLError::cannotFindHost;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return SyncURLError::timedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SyncURLError::secureConnectionFailed;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
        return connected ? SyncURLError::networkConnectionLost : SyncURLError::notConnectedToInternet;
    default:
        return SyncURLError::unknown;
    }
}

// Framing is ours alone: a caller's header must not describe the body or the connection.
bool qtSyncFramingHeader(const QString &name)
{
    return name.compare(u"host"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"content-length"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"transfer-encoding"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"connection"_s, Qt::CaseInsensitive) == 0;
}

QByteArray qtSyncRequestMessage(const SyncHTTPRequest &request)
{
    QByteArray target = request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority
                                              | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    const QByteArray body = request.body.value_or(QByteArray());
    QByteArray message;
    message.reserve(256 + body.size());
    message += request.method.toLatin1() + ' ' + target + " HTTP/1.1\r\nHost: "
        + request.url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const auto &[name, value] : request.headers) {
        if (!qtSyncFramingHeader(name))
            message += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    }
    // Bodiless requests say so too, so no server waits for a body.
    message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    message += body;
    return message;
}

} // namespace

QtSyncTransfer::QtSyncTransfer(SyncTransport::Done done, const SyncHTTPRequest &request)
    : m_done(std::move(done))
    , m_host(request.url.host())
    , m_port(quint16(request.url.port(443)))
    , m_server(m_host + u':' + QString::number(m_port))
    , m_message(qtSyncRequestMessage(request))
    , m_maxBodyBytes(request.maxBodyBytes)
    , m_bodyless(request.method == u"HEAD"_s)
    , m_reader(m_maxBodyBytes, m_bodyless)
    , m_url(request.url)
    , m_sendingThread(QAbstractEventDispatcher::instance())
{
    // Sockets, timers and the answer all need the sending thread's event loop.
    Q_ASSERT(m_sendingThread);
}

QtSyncTransfer::~QtSyncTransfer()
{
    releaseSocket(false);
}

void QtSyncTransfer::start(const std::shared_ptr<QtSyncConnectionPool> &pool,
                           const SyncPinnedTrust &trust, std::chrono::milliseconds idleTimeout,
                           std::chrono::milliseconds wholeRequestTimeout)
{
    m_pool = pool;
    m_trust = &trust;
    m_receiver = std::make_unique<QObject>();
    const std::weak_ptr<QtSyncTransfer> weak = weak_from_this();
    const auto timedOut = [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->finish(SyncURLError::timedOut);
    };
    // A coarse timer may fire up to 5 % early, and the caps are promised as stated.
    m_idleTimer.setTimerType(Qt::PreciseTimer);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeout);
    QObject::connect(&m_idleTimer, &QTimer::timeout, m_receiver.get(), timedOut);
    m_wholeRequestTimer.setTimerType(Qt::PreciseTimer);
    m_wholeRequestTimer.setSingleShot(true);
    QObject::connect(&m_wholeRequestTimer, &QTimer::timeout, m_receiver.get(), timedOut);
    m_wholeRequestTimer.start(wholeRequestTimeout);
    m_idleTimer.start();

    // The pool hands out a connection only when nothing waits on it, in Qt's buffers, in TLS's
    // or in the system's.
    if (QtSyncSocket kept = pool->take(m_server)) {
        m_socket = std::move(kept);
        m_reused = true;
        watch(nullptr);
        write();
        // Out at once, so little time is left for the server to close the connection meanwhile.
        m_socket->flush();
        leftWhole();
        return;
    }
    connectNew();
}

void QtSyncTransfer::connectNew()
{
    m_socket.reset(new QSslSocket);
    if (!m_trust->isEmpty()) {
        // No root of the system may vouch for the server; the pinned check decides on sslErrors.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({});
        m_socket->setSslConfiguration(configuration);
    }
    watch(m_trust->isEmpty() ? nullptr : m_trust);
    m_socket->connectToHostEncrypted(m_host, m_port);
}

void QtSyncTransfer::watch(const SyncPinnedTrust *pinned)
{
    const std::weak_ptr<QtSyncTransfer> weak = weak_from_this();
    QSslSocket *socket = m_socket.get();
    QObject *receiver = m_receiver.get();
    // Each handler holds the transfer while it runs: finishing may drop the transport's reference.
    QObject::connect(socket, &QSslSocket::sslErrors, receiver,
                     [weak, pinned, socket](const QList<QSslError> &errors) {
                         const std::shared_ptr<QtSyncTransfer> self = weak.lock();
                         if (!self || self->m_ended || !pinned)
                             return;
                         if (pinned->accepts(socket->peerCertificateChain(), self->m_host)) {
                             self->m_chainAccepted = true;
                             socket->ignoreSslErrors(errors);
                         } else {
                             self->finish(SyncURLError::serverTrustRefused);
                         }
                     });
    // The request goes out only once the chain is known to be the pinned one.
    QObject::connect(socket, &QSslSocket::encrypted, receiver, [weak, pinned, socket] {
        const std::shared_ptr<QtSyncTransfer> self = weak.lock();
        if (!self || self->m_ended)
            return;
        if (pinned && !self->m_chainAccepted
            && !pinned->accepts(socket->peerCertificateChain(), self->m_host)) {
            self->finish(SyncURLError::serverTrustRefused);
            return;
        }
        self->write();
    });
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, receiver, [weak] {
        const std::shared_ptr<QtSyncTransfer> self = weak.lock();
        if (!self || self->m_ended)
            return;
        self->m_idleTimer.start();
        self->leftWhole();
    });
    // Only the server's close_notify tells its end from a cut line.
    QObject::connect(socket, &QSslSocket::alertReceived, receiver,
                     [weak](QSsl::AlertLevel, QSsl::AlertType type, const QString &) {
                         if (const std::shared_ptr<QtSyncTransfer> self = weak.lock();
                             self && type == QSsl::AlertType::CloseNotify)
                             self->m_closeNotified = true;
                     });
    QObject::connect(socket, &QSslSocket::readyRead, receiver, [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->onReadyRead();
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, receiver, [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->onClosed();
    });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, receiver, [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->onSocketError();
    });
}

void QtSyncTransfer::write()
{
    // Header and body leave in one piece and at once: Nagle's wait for the server's delayed
    // acknowledgement would cost about 40 ms per request.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_written = true;
    m_socket->write(m_message);
    // Only a kept connection may have to send it again; the socket holds its own copy.
    if (!m_reused)
        m_message = {};
    m_idleTimer.start();
}

bool QtSyncTransfer::leftWhole()
{
    // Once the connection has ended Qt's buffers are emptied, sent or not, so they tell nothing.
    if (!m_sent && m_written && m_socket && m_socket->state() == QAbstractSocket::ConnectedState
        && m_socket->bytesToWrite() == 0 && m_socket->encryptedBytesToWrite() == 0)
        m_sent = true;
    return m_sent;
}

void QtSyncTransfer::onReadyRead()
{
    if (m_ended || !m_socket)
        return;
    m_idleTimer.start();
    // Whether the request had left whole when the bytes came, asked before they are taken.
    const bool sent = leftWhole();
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    // On a kept connection, bytes before the request has left whole were on their way before
    // the server could have read it: they answer no request of ours (RFC 9112 §9.2) and leave
    // the connection's framing in doubt. Part of the request is still here, so the server
    // cannot have taken it there.
    if (!sent && m_reused) {
        resendOnNewConnection();
        return;
    }
    // On a new connection they are the server's early answer, such as a 413 refusing the body
    // (RFC 9112 §9.5); the connection is not kept after it.
    m_earlyAnswer = m_earlyAnswer || !sent;
    deliver(m_reader.feed(bytes));
}

void QtSyncTransfer::onClosed()
{
    if (m_ended || !m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (!m_sent && !m_reader.hasStarted()) {
        if (bytes.isEmpty()) {
            finish(m_written ? SyncURLError::networkConnectionLost
                             : SyncURLError::cannotConnectToHost);
            return;
        }
        // As in onReadyRead: a kept connection's last bytes before the request left are no answer.
        if (m_reused) {
            resendOnNewConnection();
            return;
        }
    }
    // A TCP close without close_notify may be anyone cutting the line, so it completes nothing.
    if (m_reader.feed(bytes) == SyncHTTPResponseReader::State::reading && m_closeNotified)
        m_reader.closed();
    if (m_reader.state() == SyncHTTPResponseReader::State::reading) {
        finish(SyncURLError::networkConnectionLost);
        return;
    }
    deliver(m_reader.state());
}

void QtSyncTransfer::onSocketError()
{
    if (m_ended || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // The end of the connection may be the end of an answer that runs until then.
    if (error == QAbstractSocket::RemoteHostClosedError && m_written) {
        onClosed();
        return;
    }
    finish(qtSyncSocketError(error, m_written));
}

void QtSyncTransfer::deliver(SyncHTTPResponseReader::State state)
{
    switch (state) {
    case SyncHTTPResponseReader::State::reading:
        return;
    case SyncHTTPResponseReader::State::complete: {
        SyncHTTPResponse response = m_reader.takeResponse();
        // A 408 on a kept connection: the server closed it without taking the request (RFC 9110
        // §15.5.9, RFC 9112 §9.3.1), so it goes out once more, on a new connection. There a 408
        // is the answer.
        if (response.status == 408 && m_reused) {
            resendOnNewConnection();
            return;
        }
        response.url = m_url;
        // Kept only when the request had left whole before its answer came, the answer ended in
        // order and nothing came after it: any byte more belongs to no request.
        const bool keep = leftWhole() && !m_earlyAnswer && m_reader.keepsConnection()
            && qtSyncSocketIdle(*m_socket);
        releaseSocket(keep);
        finish(std::move(response));
        return;
    }
    case SyncHTTPResponseReader::State::malformed:
        finish(SyncURLError::badServerResponse);
        return;
    case SyncHTTPResponseReader::State::tooLarge:
        finish(SyncURLError::responseTooLarge);
        return;
    }
}

void QtSyncTransfer::resendOnNewConnection()
{
    releaseSocket(false);
    m_reader = SyncHTTPResponseReader(m_maxBodyBytes, m_bodyless);
    // A new connection never sends the request a third time.
    m_reused = false;
    m_written = false;
    m_sent = false;
    m_earlyAnswer = false;
    m_closeNotified = false;
    m_chainAccepted = false;
    // The cap on the whole request keeps running; this one waits for the new connection.
    m_idleTimer.start();
    connectNew();
}

void QtSyncTransfer::releaseSocket(bool keep)
{
    if (!m_socket)
        return;
    QObject::disconnect(m_socket.get(), nullptr, m_receiver.get(), nullptr);
    if (keep) {
        if (const std::shared_ptr<QtSyncConnectionPool> pool = m_pool.lock()) {
            pool->put(m_server, std::move(m_socket));
            return;
        }
    }
    m_socket.reset();
}

void QtSyncTransfer::cancel()
{
    finish(SyncURLError::cancelled);
}

void QtSyncTransfer::finish(SyncTransport::Result result)
{
    if (m_ended)
        return;
    m_ended = true;
    m_idleTimer.stop();
    m_wholeRequestTimer.stop();
    releaseSocket(false);
    m_message = {};
    // The dispatcher lives as long as the sending thread's event loop, so the answer still
    // arrives when the transport has gone.
    QMetaObject::invokeMethod(
        m_sendingThread, [done = std::move(m_done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}
