#pragma once

#include "engine/transport/QtSyncSocket.h"
#include "engine/transport/SyncHTTPResponseReader.h"
#include "engine/transport/SyncTransport.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>

class QAbstractEventDispatcher;
class QtSyncConnectionPool;
class SyncPinnedTrust;

/**
 * One request of a QtSyncTransport on its own TLS connection, or on a kept one: written in one
 * piece, never a second time, and read until its single result.
 */
class QtSyncTransfer final : public SyncTransfer, public std::enable_shared_from_this<QtSyncTransfer>
{
public:
    QtSyncTransfer(SyncTransport::Done done, const SyncHTTPRequest &request);
    ~QtSyncTransfer() override;

    /** Sends the request; `trust` outlives the transfer's connection (both end with the transport). */
    void start(const std::shared_ptr<QtSyncConnectionPool> &pool, const SyncPinnedTrust &trust,
               std::chrono::milliseconds idleTimeout, std::chrono::milliseconds wholeRequestTimeout);
    void cancel() override;
    /** Ends the transfer with `result`, delivered later; later calls do nothing. */
    void finish(SyncTransport::Result result);
    bool hasEnded() const { return m_ended; }

private:
    void watch(const SyncPinnedTrust *pinned);
    void write();
    void onReadyRead();
    void onClosed();
    void onSocketError();
    void deliver(SyncHTTPResponseReader::State state);
    void releaseSocket(bool keep);

    SyncTransport::Done m_done;
    QString m_host;
    quint16 m_port;
    QString m_server;
    QByteArray m_message;
    SyncHTTPResponseReader m_reader;
    std::weak_ptr<QtSyncConnectionPool> m_pool;
    QtSyncSocket m_socket;
    /** Holds the transfer's signal connections, so a kept socket loses them all at once. */
    std::unique_ptr<QObject> m_receiver;
    QTimer m_idleTimer;
    QTimer m_wholeRequestTimer;
    QUrl m_url;
    /** Where `done` runs: the event loop of the thread that sent. */
    QAbstractEventDispatcher *m_sendingThread;
    /** The request went to the socket, */
    bool m_written = false;
    /** and has left it whole. */
    bool m_sent = false;
    /** The server ended its side of TLS in order. */
    bool m_closeNotified = false;
    /** The pinned check passed on sslErrors, so the handshake's end need not repeat it. */
    bool m_chainAccepted = false;
    bool m_ended = false;
};
