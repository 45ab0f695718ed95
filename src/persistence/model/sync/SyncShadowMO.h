/*
 * Gives typed access to a record's set-aside server state: the snapshot with the revision and
 * cursor that belong to it. The values are written one by one, so a newer snapshot must be stored
 * together with its own revision and cursor, or the row would describe a mix of two states.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class EntityDescription;

/** A record's newer server state kept aside while local operations on it are open. */
class SyncShadowMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncShadow");
    /* Runs from 0 for Key to 6 for ReceivedAt. Revision and Cursor are separate numbers with the
       same C++ type, so the compiler does not notice if they are swapped. */
    enum Attribute : int { Key, EntityType, EntityID, Revision, Cursor, Snapshot, ReceivedAt };
    static EntityDescription describe();

    std::optional<QString> key() const { return value(Key).toText(); }
    /* Does not derive the key from type and id, nor update them; the caller keeps the three in
       agreement. */
    void setKey(const std::optional<QString> &value)
    {
        setValue(Key, StoreValue::fromOptional(value));
    }
    std::optional<QString> entityType() const { return value(EntityType).toText(); }
    void setEntityType(const std::optional<QString> &value)
    {
        setValue(EntityType, StoreValue::fromOptional(value));
    }
    std::optional<QUuid> entityID() const { return value(EntityID).toUuid(); }
    void setEntityID(const std::optional<QUuid> &value)
    {
        setValue(EntityID, StoreValue::fromOptional(value));
    }
    /* Reads 0 when nothing is stored, as cursor() does. */
    qint64 revision() const { return value(Revision).toInt64().value_or(0); }
    void setRevision(qint64 value) { setValue(Revision, value); }
    qint64 cursor() const { return value(Cursor).toInt64().value_or(0); }
    void setCursor(qint64 value) { setValue(Cursor, value); }
    std::optional<QByteArray> snapshot() const { return value(Snapshot).toBlob(); }
    void setSnapshot(const std::optional<QByteArray> &value)
    {
        setValue(Snapshot, StoreValue::fromOptional(value));
    }
    std::optional<QDateTime> receivedAt() const { return value(ReceivedAt).toInstant(); }
    void setReceivedAt(const std::optional<QDateTime> &value)
    {
        setValue(ReceivedAt, StoreValue::fromOptional(value));
    }

private:
    friend class EntityDescription;
    SyncShadowMO() = default;
};
