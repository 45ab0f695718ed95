/*
 * Declares the history source that asks the real server. Everything a request needs is fixed at
 * construction, and page() is const, so one client can serve any number of requests, each
 * reporting through its own callback.
 */
#pragma once

#include "engine/client/ChangeHistoryPageSource.h"
#include "engine/client/ProvenSyncEndpoint.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class SyncCancelHandle;
class SyncTransport;

/** Fetches pages of the server's change history, newest first, without the shop's events. */
class ChangeHistoryClient : public ChangeHistoryPageSource
{
public:
    ChangeHistoryClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                        QString token, QString instance, int protocolVersion, QStringList capabilities);

    std::shared_ptr<SyncCancelHandle> page(std::optional<qint64> before, int limit,
                                           std::function<void(Result)> done) const override;

private:
    ProvenSyncEndpoint m_endpoint;
    std::shared_ptr<SyncTransport> m_transport;
    QString m_token;
    QString m_instance;
    int m_protocolVersion;
    /* Kept in the order given; page() sorts a copy for the header. */
    QStringList m_capabilities;
};
