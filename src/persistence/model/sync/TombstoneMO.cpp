/*
 * Stores deletion markers and builds the text key that identifies a record by type and id.
 * setRecord() uses keyFor(), so a lookup that also uses it gets exactly the same text.
 */
#include "persistence/model/sync/TombstoneMO.h"

#include "base/text/UuidText.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription TombstoneMO::describe()
{
    EntityDescription entity(entityName);
    // The key index answers for a record of a known type; the entityID index also works when the
    // type is not known.
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .optional(u"recordedAt"_s, AttributeType::Instant)
        .index({u"key"_s})
        .index({u"entityID"_s});
    return entity;
}

QString TombstoneMO::keyFor(SyncEntityType type, const QUuid &id)
{
    // Made in one piece: every synced change looks up a few of these per record.
    const QString kind = enumRawValue(type);
    QString key;
    // Room for the "/" and the 36 characters of a hyphenated UUID: for "pet" that is 3 + 37 = 40.
    key.reserve(kind.size() + 37);
    key += kind;
    key += u'/';
    appendUuidUpperText(key, id);
    return key;
}

// Leaves recordedAt alone; the caller sets it separately.
void TombstoneMO::setRecord(SyncEntityType type, const QUuid &id)
{
    setKey(keyFor(type, id));
    setEntityType(enumRawValue(type));
    setEntityID(id);
}
