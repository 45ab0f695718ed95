/*
 * Lists the attributes and the single index under which the delivery of an operation is stored.
 */
#include "persistence/model/sync/SyncDeliveryMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription SyncDeliveryMO::describe()
{
    EntityDescription entity(entityName);
    // Only attemptCount is required, since a count has a natural start at 0. The revisions, the
    // cursor and the times may be absent, which keeps "not known yet" apart from a real value. The
    // index finds a delivery by its operation.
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
