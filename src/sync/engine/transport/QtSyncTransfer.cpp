/*
 * Turns the signals of one network reply into a single result for the caller. watch connects the
 * handlers and starts a timer for the whole request; body bytes collect in m_body until onFinished
 * builds a response or an error from them. A refused chain, an oversized body, the timer, a cancel
 * and the normal end all go through finish, where the first one wins and sets m_ended. A
 * shared_ptr must own the transfer before watch is called, because the handlers reach it through
 * weak references.
 */
#include "sync/engine/transport/QtSyncTransfer.h"

#include "sync/engine/transport/SyncPinnedTrust.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslError>

namespace {

// The same Qt error can end in two ways: ProxyAuthenticationRequiredError becomes
// cannotConnectToHost here, but onFinished asks for this mapping only if no HTTP status arrived or
// the error is not a status error.
SyncURLError syncTransferError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return SyncURLError::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    // Qt's try to send the request again over a new connection, which the one-read body stops.
    case QNetworkReply::ContentReSendError:
        return SyncURLError::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return SyncURLError::cannotFindHost;
    // Our own aborts never get here, so a cancel by the network stack is its transfer timeout.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return SyncURLError::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return SyncURLError::secureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return SyncURLError::notConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return SyncURLError::badServerResponse;
    default:
        return SyncURLError::unknown;
    }
}

// Errors that only name the HTTP status: the answer itself goes back to the caller. Qt names
// 400 and 418 an invalid operation and 407 a proxy's demand, though the server sent them.
bool syncTransferIsStatusError(QNetworkReply::NetworkError error)
{
    // The two ranges rely on the order of Qt's enum. ContentReSendError lies within the first one,
    // so it is reported as networkConnectionLost only when no status has arrived.
    return error == QNetworkReply::NoError
        || error == QNetworkReply::ProtocolInvalidOperationError
        || error == QNetworkReply::ProxyAuthenticationRequiredError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

QtSyncTransfer::QtSyncTransfer(SyncTransport::Done done, qint64 maxBodyBytes)
    : m_done(std::move(done)), m_maxBodyBytes(maxBodyBytes)
{
}

QtSyncTransfer::~QtSyncTransfer() = default;

void QtSyncTransfer::watch(QNetworkReply *reply, const SyncPinnedTrust &trust,
                           int wholeRequestTimeoutMs)
{
    m_reply = reply;
    // A strong reference in the handlers would keep the transfer alive for as long as the reply's
    // connections exist.
    const std::weak_ptr<QtSyncTransfer> weak = weak_from_this();
    // Null means that there are no anchors: both trust handlers then return at once, and Qt's own
    // verification decides, failing the reply on errors that nobody ignores.
    const SyncPinnedTrust *pinned = trust.isEmpty() ? nullptr : &trust;
    const QString host = reply->url().host();

    // Each handler holds the transfer while it runs: finishing may drop the transport's reference.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [weak, pinned, host](const QList<QSslError> &errors) {
                         const std::shared_ptr<QtSyncTransfer> self = weak.lock();
                         if (!self || self->m_ended || !pinned)
                             return;
                         const QList<QSslCertificate> chain =
                             self->m_reply->sslConfiguration().peerCertificateChain();
                         if (pinned->accepts(chain, host)) {
                             // Qt honours ignoreSslErrors only while sslErrors is being delivered,
                             // so the chain has to be judged right here and not in a queued call.
                             self->m_chainAccepted = true;
                             self->m_reply->ignoreSslErrors(errors);
                         } else {
                             self->finish(SyncURLError::serverTrustRefused);
                         }
                     });
    // A handshake without errors must still show the pinned chain.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [weak, pinned, host] {
        const std::shared_ptr<QtSyncTransfer> self = weak.lock();
        if (!self || self->m_ended || !pinned || self->m_chainAccepted)
            return;
        if (!pinned->accepts(self->m_reply->sslConfiguration().peerCertificateChain(), host))
            self->finish(SyncURLError::serverTrustRefused);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [weak](qint64 received, qint64 total) {
                         const std::shared_ptr<QtSyncTransfer> self = weak.lock();
                         // Qt gives total as -1 when the length is unknown, which stays below any
                         // cap of zero or more; the received count still applies.
                         if (self && (self->exceedsCap(received) || self->exceedsCap(total)))
                             self->finish(SyncURLError::responseTooLarge);
                     });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [weak] {
        const std::shared_ptr<QtSyncTransfer> self = weak.lock();
        if (!self || self->m_ended)
            return;
        // An announced length over the cap ends the transfer before the body is collected. Without
        // the header, the bytes are counted as they arrive.
        const QVariant announced = self->m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && self->exceedsCap(announced.toLongLong()))
            self->finish(SyncURLError::responseTooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->onReadyRead();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->onFinished();
    });

    // This timer runs regardless of progress, so a server that keeps sending a little data cannot
    // hold the request open beyond it.
    m_wholeRequestTimer = std::make_unique<QTimer>();
    m_wholeRequestTimer->setSingleShot(true);
    QObject::connect(m_wholeRequestTimer.get(), &QTimer::timeout, m_wholeRequestTimer.get(), [weak] {
        if (const std::shared_ptr<QtSyncTransfer> self = weak.lock())
            self->finish(SyncURLError::timedOut);
    });
    m_wholeRequestTimer->start(wholeRequestTimeoutMs);
}

void QtSyncTransfer::cancel()
{
    finish(SyncURLError::cancelled);
}

void QtSyncTransfer::finish(SyncTransport::Result result)
{
    // The first result wins. A later call must not get past this point, since m_done has already
    // been moved away.
    if (m_ended)
        return;
    m_ended = true;
    // The timer is stopped but not destroyed, because finish may be running inside its own timeout
    // signal.
    if (m_wholeRequestTimer)
        m_wholeRequestTimer->stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Every handler sees the transfer ended, so the abort's own finished signal is ignored.
        reply->abort();
        // Deletion waits for the event loop because finish may have been called from one of this
        // reply's signals.
        reply->deleteLater();
    }
    m_body.clear();
    // Queuing keeps the callback from running inside finish or cancel, so a caller is not
    // re-entered. The lambda owns both the callback and the result and therefore still works after
    // the transfer is gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(m_done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}

void QtSyncTransfer::onReadyRead()
{
    // The order matters: once the transfer has ended, m_reply is null and must not be
    // dereferenced.
    if (m_ended || !m_reply->isReadable())
        return;
    m_body += m_reply->readAll();
    // The cap itself is allowed: with a cap of 100, a body of 100 bytes passes and one of 101 ends
    // as responseTooLarge.
    if (exceedsCap(m_body.size()))
        finish(SyncURLError::responseTooLarge);
}

void QtSyncTransfer::onFinished()
{
    if (m_ended)
        return;
    // Collects bytes that are still unread. This can exceed the cap and end the transfer, so
    // m_ended is checked again before m_reply is used below.
    onReadyRead();
    if (m_ended)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = m_reply->error();
    // A 404 with ContentNotFoundError goes on as a response. A connection lost after a 200 has a
    // status too, but RemoteHostClosedError is no status error, so it ends as
    // networkConnectionLost and the partial body is dropped. No status and no error gives
    // badServerResponse.
    if (!status.isValid() || !syncTransferIsStatusError(error)) {
        finish(error == QNetworkReply::NoError ? SyncURLError::badServerResponse
                                               : syncTransferError(error));
        return;
    }
    SyncHTTPResponse response;
    response.status = status.toInt();
    const QList<QNetworkReply::RawHeaderPair> &headers = m_reply->rawHeaderPairs();
    // Names are stored in lower case, so lookups in the response must use lower case too.
    for (const QNetworkReply::RawHeaderPair &header : headers)
        response.headers.insert(QString::fromLatin1(header.first).toLower(),
                                QString::fromUtf8(header.second));
    // The response holds its own share of the bytes, so it keeps them when finish clears m_body.
    response.body = m_body;
    if (m_reply->url().isValid())
        response.url = m_reply->url();
    finish(std::move(response));
}
