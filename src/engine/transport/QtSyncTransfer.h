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
 * piece and read until its single result. It goes out a second time, on a new connection, only
 * when the kept one could not have taken it: bytes arrived there before the request had left
 * whole, or the server answered it with 408. A new connection never sends it again.
 */
class QtSyncTransfer final : public SyncTransfer, public std::enable_shared_from_this<QtSyncTransfer>
{
public:
    QtSyncTransfer(SyncTransport::Done done, const SyncHTTPRequest &request);
    ~QtSyncTransfer() override;

    /**
     * Sends the request; `trust` outlives the transfer's connections (both end with the
     * transport).
     */
    void start(const std::shared_ptr<QtSyncConnectionPool> &pool, const SyncPinnedTrust &trust,
               std::chrono::milliseconds idleTimeout, std::chrono::milliseconds wholeRequestTimeout);
    void cancel() override;
    /** Ends the transfer with `result`, delivered later; later calls do nothing. */
    void finish(SyncTransport::Result result);
    bool hasEnded() const { return m_ended; }

private:
    /** Opens a new connection, which writes the request once the pinned check has passed. */
    void connectNew();
    void watch(const SyncPinnedTrust *pinned);
    void write();
    /** True once every byte of the request has gone from the socket to the network. */
    bool leftWhole();
    /** Gives the kept connection up and sends the request again, on a new connection. */
    void resendOnNewConnection();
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
    qint64 m_maxBodyBytes;
    bool m_bodyless;
    SyncHTTPResponseReader m_reader;
    std::weak_ptr<QtSyncConnectionPool> m_pool;
    const SyncPinnedTrust *m_trust = nullptr;
    QtSyncSocket m_socket;
    /** Holds the transfer's signal connections, so a kept socket loses them all at once. */
    std::unique_ptr<QObject> m_receiver;
    QTimer m_idleTimer;
    QTimer m_wholeRequestTimer;
    QUrl m_url;
    /** Where `done` runs: the event loop of the thread that sent. */
    QAbstractEventDispatcher *m_sendingThread;
    /**
     * The connection carried an earlier answer: what arrives before the request has left whole
     * is no answer to it, and a 408 says the server closed it without taking the request.
     */
    bool m_reused = false;
    /** The request went to the socket, */
    bool m_written = false;
    /** and has left it whole. */
    bool m_sent = false;
    /** The answer began before the request had left whole, so the connection ends with it. */
    bool m_earlyAnswer = false;
    /** The server ended its side of TLS in order. */
    bool m_closeNotified = false;
    /** The pinned check passed on sslErrors, so the handshake's end need not repeat it. */
    bool m_chainAccepted = false;
    bool m_ended = false;
};
