// Descriptions of the sync ledger's entities.

#include "persistence/model/ModelEntities.h"

using namespace Qt::StringLiterals;

namespace ModelEntities {

// Only attemptCount is required; everything else may be missing, so a row can exist without a
// frozen request, an acknowledgement or an error. The index serves lookups by operationID.
EntityDescription syncDelivery()
{
    EntityDescription entity(u"SyncDelivery"_s);
    entity.optional(u"operationID"_s, AttributeType::Uuid)
        .optional(u"expectedRevision"_s, AttributeType::Int64)
        .optional(u"requestHash"_s, AttributeType::Text)
        .optional(u"frozenAt"_s, AttributeType::Instant)
        .required(u"attemptCount"_s, AttributeType::Int64)
        .optional(u"lastAttemptAt"_s, AttributeType::Instant)
        .optional(u"nextAttemptAt"_s, AttributeType::Instant)
        .optional(u"ackRevision"_s, AttributeType::Int64)
        .optional(u"ackCursor"_s, AttributeType::Int64)
        .optional(u"lastErrorCode"_s, AttributeType::Text)
        .optional(u"conflictID"_s, AttributeType::Uuid)
        .optional(u"supersededAt"_s, AttributeType::Instant)
        .index({u"operationID"_s});
    return entity;
}

// Holds the server's and the local snapshot side by side as blobs, either of which may be missing,
// while serverRevision is required. The second index starts with entityType, so it helps searches
// for a type alone or for a type with an id, but not for entityID alone.
EntityDescription syncConflict()
{
    EntityDescription entity(u"SyncConflict"_s);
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
        .index({u"entityType"_s, u"entityID"_s});
    return entity;
}

// Both revision and cursor must have a value, while the snapshot itself may be missing. Lookups by
// the text key are indexed; a search by entityType and entityID has no index here, unlike in
// syncConflict.
EntityDescription syncShadow()
{
    EntityDescription entity(u"SyncShadow"_s);
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .required(u"revision"_s, AttributeType::Int64)
        .required(u"cursor"_s, AttributeType::Int64)
        .optional(u"snapshot"_s, AttributeType::Blob)
        .optional(u"receivedAt"_s, AttributeType::Instant)
        .index({u"key"_s});
    return entity;
}

// The entityID is text here, not a Uuid as in syncConflict and syncShadow, so an id that is no
// valid UUID can be stored too. Only the cursor is required, and it has its own index.
EntityDescription syncInboxEvent()
{
    EntityDescription entity(u"SyncInboxEvent"_s);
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

} // namespace ModelEntities
