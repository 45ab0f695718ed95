#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** One tag on one card on the wire; the id is the name-based one every device derives alike. */
struct TagAssignmentPayloadV4
{
    static constexpr SyncEntityType entityType = SyncEntityType::TagAssignment;

    QUuid id;
    QUuid definitionID;
    /** Entity kind text of the card: "client", "pet" or "visit" as stored. */
    QString ownerType;
    QUuid ownerID;
    bool isActive = true;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static TagAssignmentPayloadV4 fromJson(const JsonObjectReader &object);

    friend bool operator==(const TagAssignmentPayloadV4 &, const TagAssignmentPayloadV4 &) = default;
};
