#pragma once

#include "sync/engine/transport/SyncTransport.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>

#include <memory>

class QNetworkReply;
class QTimer;
class SyncPinnedTrust;

/** One request of a QtSyncTransport, from the sent reply to its single result. */
class QtSyncTransfer final : public SyncTransfer, public std::enable_shared_from_this<QtSyncTransfer>
{
public:
    QtSyncTransfer(SyncTransport::Done done, qint64 maxBodyBytes);
    ~QtSyncTransfer() override;

    /** Follows the reply; `trust` outlives the transfer's reply (both end with the transport). */
    void watch(QNetworkReply *reply, const SyncPinnedTrust &trust, int wholeRequestTimeoutMs);
    void cancel() override;
    /** Ends the transfer with `result`, delivered later; later calls do nothing. */
    void finish(SyncTransport::Result result);
    bool hasEnded() const { return m_ended; }

private:
    void onReadyRead();
    void onFinished();
    bool exceedsCap(qint64 bytes) const { return bytes > m_maxBodyBytes; }

    SyncTransport::Done m_done;
    qint64 m_maxBodyBytes;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTimer> m_wholeRequestTimer;
    QByteArray m_body;
    bool m_ended = false;
    /** The pinned check passed on sslErrors, so the handshake's end need not repeat it. */
    bool m_chainAccepted = false;
};
