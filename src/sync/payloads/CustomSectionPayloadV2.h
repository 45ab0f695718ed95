#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A free-titled section of a card on the wire. Every field is required. The owner kind is read
 * as any text; whoever applies the payload checks that it names a client, pet or visit.
 */
struct CustomSectionPayloadV2
{
    static constexpr SyncEntityType entityType = SyncEntityType::CustomSection;

    QUuid id;
    /** Wire name of the owner's kind. */
    QString ownerType;
    QUuid ownerID;
    QString title;
    QString text;
    qint64 sortIndex = 0;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static CustomSectionPayloadV2 fromJson(const JsonObjectReader &object);

    friend bool operator==(const CustomSectionPayloadV2 &, const CustomSectionPayloadV2 &) = default;
};
