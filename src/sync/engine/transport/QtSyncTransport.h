#pragma once

#include "sync/engine/transport/SyncTransport.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <vector>

class QtSyncConnectionPool;
class QtSyncTransfer;
class SyncPinnedTrust;

/**
 * HTTP/1.1 over TLS to the sync server on Qt's sockets: no cookies, no cache, no redirect
 * followed, each request sent at most once and, with trust anchors, only to a chain verified
 * against pinned certificates. A connection is kept for the next request only briefly.
 */
class QtSyncTransport final : public SyncTransport
{
public:
    /**
     * `timeoutSeconds` is the longest wait for further data; the whole request may take twice
     * as long. `trustAnchorsSHA256` are certificate digests in lower-case hex; empty means the
     * system's ordinary verification.
     */
    QtSyncTransport(double timeoutSeconds, const QList<QString> &trustAnchorsSHA256);
    ~QtSyncTransport() override;

    std::shared_ptr<SyncTransfer> send(const SyncHTTPRequest &request, Done done) override;

private:
    int m_timeoutMs;
    std::unique_ptr<SyncPinnedTrust> m_trust;
    std::shared_ptr<QtSyncConnectionPool> m_pool;
    std::vector<std::shared_ptr<QtSyncTransfer>> m_running;
};
