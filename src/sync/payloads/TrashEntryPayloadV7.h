#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A trash entry on the wire. Root type and state travel as stored texts; the entity mapping,
 * not this payload, decides what an unknown text means.
 */
struct TrashEntryPayloadV7
{
    static constexpr SyncEntityType entityType = SyncEntityType::TrashEntry;

    /** TrashIdentity::entryID of root type and root id. */
    QUuid id;
    QString rootType;
    QUuid rootID;
    QString state;
    QDateTime deletedAt;
    std::optional<QDateTime> restoredAt;
    std::optional<QDateTime> purgedAt;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static TrashEntryPayloadV7 fromJson(const JsonObjectReader &object);

    friend bool operator==(const TrashEntryPayloadV7 &, const TrashEntryPayloadV7 &) = default;
};
