#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** A client's whole state at the time of a change, as sent to the server. */
struct ClientPayloadV1
{
    static constexpr SyncEntityType entityType = SyncEntityType::Client;

    QUuid id;
    QString displayName;
    std::optional<QString> city;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ClientPayloadV1 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ClientPayloadV1 &, const ClientPayloadV1 &) = default;
};
