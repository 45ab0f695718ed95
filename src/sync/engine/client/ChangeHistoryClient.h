#pragma once

#include "sync/engine/client/ChangeHistoryClientError.h"
#include "domain/history/ChangeHistoryPage.h"
#include "sync/engine/client/ProvenSyncEndpoint.h"
#include "sync/engine/client/SyncCancellation.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class SyncCancelHandle;
class SyncTransport;

/** Fetches pages of the server's change history, newest first, without the shop's events. */
class ChangeHistoryClient
{
public:
    using Result = std::variant<ChangeHistoryPage, ChangeHistoryClientError, SyncCancellation>;

    ChangeHistoryClient(ProvenSyncEndpoint endpoint, std::shared_ptr<SyncTransport> transport,
                        QString token, QString instance, int protocolVersion, QStringList capabilities);

    /** `before`: the history position below which older events are wanted; none for the newest. */
    std::shared_ptr<SyncCancelHandle> page(std::optional<qint64> before, int limit,
                                           std::function<void(Result)> done) const;

private:
    ProvenSyncEndpoint m_endpoint;
    std::shared_ptr<SyncTransport> m_transport;
    QString m_token;
    QString m_instance;
    int m_protocolVersion;
    QStringList m_capabilities;
};
