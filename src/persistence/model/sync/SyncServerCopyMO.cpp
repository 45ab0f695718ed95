/*
 * Lists the attributes under which a record's last known server copy is stored.
 */
#include "persistence/model/sync/SyncServerCopyMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription SyncServerCopyMO::describe()
{
    EntityDescription entity(entityName);
    // The key has the only index; type and id have none of their own, so look a copy up by key.
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .required(u"revision"_s, AttributeType::Int64)
        .optional(u"snapshot"_s, AttributeType::Blob)
        .index({u"key"_s});
    return entity;
}
