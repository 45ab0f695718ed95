// Descriptions of the import, booking intake and pet observation entities.

#include "persistence/ModelEntities.h"
#include "persistence/SyncedStoredObject.h"

using namespace Qt::StringLiterals;

namespace ModelEntities {

EntityDescription importSourceRecord()
{
    EntityDescription entity(u"ImportSourceRecord"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"sourceKey"_s, AttributeType::Text)
        .optional(u"sourceSystem"_s, AttributeType::Text)
        .optional(u"sourceNamespace"_s, AttributeType::Text)
        .optional(u"sourcePageID"_s, AttributeType::Text)
        .optional(u"collectionID"_s, AttributeType::Text)
        .optional(u"collectionTitle"_s, AttributeType::Text)
        .optional(u"contentHash"_s, AttributeType::Text)
        .optional(u"originalsJSON"_s, AttributeType::Text)
        .optional(u"interpretationJSON"_s, AttributeType::Text)
        .optional(u"resolution"_s, AttributeType::Text)
        .optional(u"deferReason"_s, AttributeType::Text)
        .optional(u"clientID"_s, AttributeType::Uuid)
        .optional(u"petID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .optional(u"firstBatchID"_s, AttributeType::Uuid)
        .optional(u"lastBatchID"_s, AttributeType::Uuid)
        .optional(u"pendingChangeHash"_s, AttributeType::Text)
        .optional(u"pendingChangeJSON"_s, AttributeType::Text)
        .optional(u"pendingChangeBatchID"_s, AttributeType::Uuid);
    SyncedStoredObject::describeSyncColumns(entity);
    // Cards show the legacy cells of their record; a new run finds records by their key.
    entity.index({u"sourceKey"_s})
        .index({u"clientID"_s})
        .index({u"petID"_s})
        .index({u"visitID"_s});
    return entity;
}

EntityDescription importBatch()
{
    EntityDescription entity(u"ImportBatch"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"sourceSystem"_s, AttributeType::Text)
        .optional(u"sourceNamespace"_s, AttributeType::Text)
        .optional(u"sourceFileName"_s, AttributeType::Text)
        .optional(u"sourceFileSHA256"_s, AttributeType::Text)
        .required(u"sourceFileSize"_s, AttributeType::Int64)
        .optional(u"appliedAt"_s, AttributeType::Instant)
        .optional(u"summaryJSON"_s, AttributeType::Text)
        .optional(u"decisionsJSON"_s, AttributeType::Text);
    SyncedStoredObject::describeSyncColumns(entity);
    return entity;
}

EntityDescription importDecision()
{
    EntityDescription entity(u"ImportDecision"_s);
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"choice"_s, AttributeType::Text)
        .optional(u"updatedAt"_s, AttributeType::Instant)
        .index({u"key"_s});
    return entity;
}

EntityDescription bookingIntake()
{
    EntityDescription entity(u"BookingIntake"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"connectorID"_s, AttributeType::Uuid)
        .required(u"sourceBookingID"_s, AttributeType::Int64)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"reasonCode"_s, AttributeType::Text)
        .optional(u"privacy"_s, AttributeType::Text)
        .optional(u"sourceStatus"_s, AttributeType::Text)
        .optional(u"sourcePresence"_s, AttributeType::Text)
        .optional(u"snapshotJSON"_s, AttributeType::Blob)
        .optional(u"visitDate"_s, AttributeType::Text)
        .optional(u"startAt"_s, AttributeType::Instant)
        .optional(u"endAt"_s, AttributeType::Instant)
        .optional(u"clientID"_s, AttributeType::Uuid)
        .optional(u"petID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .optional(u"sectionID"_s, AttributeType::Uuid)
        .optional(u"linkKind"_s, AttributeType::Text)
        .optional(u"candidatesJSON"_s, AttributeType::Blob)
        .optional(u"suggestionsJSON"_s, AttributeType::Blob)
        .required(u"sourceChanged"_s, AttributeType::Bool)
        .optional(u"changeReason"_s, AttributeType::Text)
        .optional(u"changedFieldsJSON"_s, AttributeType::Blob)
        .optional(u"decisionJSON"_s, AttributeType::Blob)
        .optional(u"decisionResult"_s, AttributeType::Text);
    SyncedStoredObject::describeSyncColumns(entity);
    entity.index({u"connectorID"_s, u"sourceBookingID"_s})
        .index({u"state"_s})
        .index({u"visitID"_s})
        .index({u"clientID"_s})
        .index({u"petID"_s});
    return entity;
}

EntityDescription petObservation()
{
    EntityDescription entity(u"PetObservation"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"petID"_s, AttributeType::Uuid)
        .optional(u"kind"_s, AttributeType::Text)
        .optional(u"status"_s, AttributeType::Text)
        .optional(u"observedOn"_s, AttributeType::Text)
        .optional(u"sourceKind"_s, AttributeType::Text)
        .optional(u"sourceLabel"_s, AttributeType::Text)
        .optional(u"intakeID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .optional(u"weightMinGrams"_s, AttributeType::Int64)
        .optional(u"weightMaxGrams"_s, AttributeType::Int64)
        .optional(u"weightQualifier"_s, AttributeType::Text)
        .optional(u"textValue"_s, AttributeType::Text)
        .optional(u"rawText"_s, AttributeType::Text)
        .optional(u"note"_s, AttributeType::Text);
    SyncedStoredObject::describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"petID"_s})
        .index({u"visitID"_s})
        .index({u"intakeID"_s});
    return entity;
}

} // namespace ModelEntities
