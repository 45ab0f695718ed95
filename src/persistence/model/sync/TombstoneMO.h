#pragma once

#include "domain/sync/SyncEntityType.h"
#include "persistence/store/StoredObject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/** A record deleted for good on this device, so that the sync engine does not bring it back. */
class TombstoneMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("Tombstone");
    enum Attribute : int { Key, EntityType, EntityID, RecordedAt };
    static EntityDescription describe();

    /** The kind's raw text, "/" and the id in upper-case text, e.g. "pet/6F1C…". */
    static QString keyFor(SyncEntityType type, const QUuid &id);

    std::optional<QString> key() const { return value(Key).toText(); }
    void setKey(const QString &key) { setValue(Key, key); }
    /** The raw text of the record's SyncEntityType. */
    std::optional<QString> entityType() const { return value(EntityType).toText(); }
    void setEntityType(const QString &type) { setValue(EntityType, type); }
    std::optional<QUuid> entityID() const { return value(EntityID).toUuid(); }
    void setEntityID(const QUuid &id) { setValue(EntityID, id); }
    std::optional<QDateTime> recordedAt() const { return value(RecordedAt).toInstant(); }
    void setRecordedAt(const QDateTime &instant) { setValue(RecordedAt, instant); }

    /** Key, kind and id of the record in one go, so that the key always matches the other two. */
    void setRecord(SyncEntityType type, const QUuid &id);

private:
    friend class EntityDescription;
    TombstoneMO() = default;
};
