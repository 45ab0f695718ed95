#pragma once

#include "engine/transport/SyncTransport.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <vector>

class QtSyncConnectionPool;
class QtSyncTransfer;
class SyncPinnedTrust;

/**
 * HTTP/1.1 over TLS to the sync server on Qt's sockets: no cookies, no cache, no redirect
 * followed, each request taken by the server at most once and, with trust anchors, sent only to
 * a chain verified against pinned certificates. A connection is kept for the next request only
 * briefly, and only while nothing has arrived on it. A request on a kept connection goes out once
 * more, on a new one, only when the kept one cannot have taken it: bytes came before it had left
 * whole, or the server answered 408. It sends from one thread with an event loop, which owns its
 * connections and gets every `done`.
 */
class QtSyncTransport final : public SyncTransport
{
public:
    /** How long a request may take; both end it with SyncURLError::timedOut. */
    struct Timeouts
    {
        /** The longest wait for further data. */
        std::chrono::milliseconds idle;
        /** The longest time for the whole request, however steadily data arrives. */
        std::chrono::milliseconds wholeRequest;

        /** `seconds` for further data and twice as long for the whole request. */
        static Timeouts fromSeconds(double seconds);
    };

    /**
     * With Timeouts::fromSeconds(timeoutSeconds). `trustAnchorsSHA256` are certificate digests
     * in lower-case hex; empty means the system's ordinary verification.
     */
    QtSyncTransport(double timeoutSeconds, const QList<QString> &trustAnchorsSHA256);
    QtSyncTransport(Timeouts timeouts, const QList<QString> &trustAnchorsSHA256);
    ~QtSyncTransport() override;

    std::shared_ptr<SyncTransfer> send(const SyncHTTPRequest &request, Done done) override;

private:
    Timeouts m_timeouts;
    std::unique_ptr<SyncPinnedTrust> m_trust;
    std::shared_ptr<QtSyncConnectionPool> m_pool;
    std::vector<std::shared_ptr<QtSyncTransfer>> m_running;
};
