#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class EntityDescription;

/**
 * The record as the server last had it, as far as this store knows: the snapshot it last took
 * from the server or the server took from it. Letting a refused change go returns to it.
 */
class SyncServerCopyMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("SyncServerCopy");
    enum Attribute : int { Key, EntityType, EntityID, Revision, Snapshot };
    static EntityDescription describe();

    std::optional<QString> key() const { return value(Key).toText(); }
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
    qint64 revision() const { return value(Revision).toInt64().value_or(0); }
    void setRevision(qint64 value) { setValue(Revision, value); }
    std::optional<QByteArray> snapshot() const { return value(Snapshot).toBlob(); }
    void setSnapshot(const std::optional<QByteArray> &value)
    {
        setValue(Snapshot, StoreValue::fromOptional(value));
    }

private:
    friend class EntityDescription;
    SyncServerCopyMO() = default;
};
