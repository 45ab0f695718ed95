#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** One contact of a client on the wire. Contacts are never demonstration data of their own. */
struct ContactPayloadV1
{
    static constexpr SyncEntityType entityType = SyncEntityType::Contact;

    QUuid id;
    QUuid clientID;
    /** The stored kind text, unknown texts included. */
    QString kind;
    QString rawValue;
    std::optional<QString> normalizedValue;
    std::optional<QString> label;
    qint64 sortIndex = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ContactPayloadV1 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ContactPayloadV1 &, const ContactPayloadV1 &) = default;
};
