#pragma once

#include <QtCore/QDateTime>

#include <optional>

/** Sync bookkeeping carried by every stored record. */
struct SyncMetadata
{
    QDateTime createdAt;
    QDateTime updatedAt;
    /** Raised by each local change. */
    qint64 localVersion = 0;
    /** Absent until the server first confirms the record. */
    std::optional<qint64> serverRevision;

    friend bool operator==(const SyncMetadata &, const SyncMetadata &) = default;
};
