#pragma once

#include "sync/engine/transport/SyncTransport.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QtSyncTransfer;
class SyncPinnedTrust;

/**
 * HTTPS to the sync server over its own network manager: nothing kept between requests, no
 * redirect followed, each request sent at most once and, with trust anchors, only a chain
 * verified against pinned certificates.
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
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::vector<std::shared_ptr<QtSyncTransfer>> m_running;
};
