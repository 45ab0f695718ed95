/*
 * Lists the attributes and indexes under which a sync conflict is stored.
 */
#include "persistence/model/sync/SyncConflictMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription SyncConflictMO::describe()
{
    EntityDescription entity(entityName);
    // Only serverRevision is required, which fits its getter: it returns a plain number, while the
    // others return optionals. The indexes serve lookups by the refused operation, by record (type
    // together with id) and by the conflict's own id.
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .optional(u"operationID"_s, AttributeType::Uuid)
        .optional(u"code"_s, AttributeType::Text)
        .required(u"serverRevision"_s, AttributeType::Int64)
        .optional(u"serverSnapshot"_s, AttributeType::Blob)
        .optional(u"localSnapshot"_s, AttributeType::Blob)
        .optional(u"detectedAt"_s, AttributeType::Instant)
        .optional(u"resolvedAt"_s, AttributeType::Instant)
        .optional(u"resolution"_s, AttributeType::Text)
        .optional(u"resolutionOperationID"_s, AttributeType::Uuid)
        .index({u"operationID"_s})
        .index({u"entityType"_s, u"entityID"_s})
        .index({u"id"_s});
    return entity;
}
