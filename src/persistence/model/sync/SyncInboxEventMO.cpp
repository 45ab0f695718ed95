/*
 * Lists the attributes and indexes under which a pulled event is kept.
 */
#include "persistence/model/sync/SyncInboxEventMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription SyncInboxEventMO::describe()
{
    EntityDescription entity(entityName);
    // entityID is Text here, not Uuid as in the outbox row, so an id that does not parse as a UUID
    // can be kept too. The indexes serve lookups by cursor and by record.
    entity.required(u"cursor"_s, AttributeType::Int64)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Text)
        .optional(u"event"_s, AttributeType::Blob)
        .optional(u"reason"_s, AttributeType::Text)
        .optional(u"receivedAt"_s, AttributeType::Instant)
        .index({u"cursor"_s})
        .index({u"entityType"_s, u"entityID"_s});
    return entity;
}
