#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** The store's binding to the sync server, as the ledger's state row holds it. */
struct SyncIdentity
{
    /** The id the session and the device token are keyed by; never changes for a store. */
    QUuid localStoreID;
    std::optional<QString> instanceID;
    std::optional<QString> datasetID;
    std::optional<QString> deviceID;
    std::optional<QString> deviceLabel;
    qint64 cursor = 0;
    qint64 lastHighWatermark = 0;
    std::optional<QDateTime> lastCompletedSyncAt;

    friend bool operator==(const SyncIdentity &, const SyncIdentity &) = default;
};
