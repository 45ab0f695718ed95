// Descriptions of the booking intake and pet observation entities.

#include "persistence/ModelEntities.h"
#include "persistence/SyncedStoredObject.h"

using namespace Qt::StringLiterals;

namespace ModelEntities {

// Of the columns named here only sourceBookingID and sourceChanged are required. The rest, the id
// included, may be absent, so code that reads a row has to cope with missing values.
EntityDescription bookingIntake()
{
    EntityDescription entity(u"BookingIntake"_s);
    // The result of the chain is dropped, so it works only because the calls change the entity in
    // place. visitDate is a text column while startAt and endAt are instants, and the columns
    // whose names end in JSON are blobs.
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
    // The order within the pair matters for an ordered index: it narrows by connectorID first and
    // then by sourceBookingID, so it does not help a lookup by sourceBookingID alone. The other
    // columns get separate indexes, each usable by itself.
    entity.index({u"connectorID"_s, u"sourceBookingID"_s})
        .index({u"state"_s})
        .index({u"visitID"_s})
        .index({u"clientID"_s})
        .index({u"petID"_s});
    return entity;
}

// Apart from the sync columns, only isDemoRecord is required. The two weight bounds are separate
// optional integers, so a row can hold both, one or neither, for example a minimum of 4000 with no
// maximum.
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
    // isDemoRecord is declared after the sync columns, as in the tag entities but unlike
    // trashEntry(), where it comes before them.
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"petID"_s})
        .index({u"visitID"_s})
        .index({u"intakeID"_s});
    return entity;
}

} // namespace ModelEntities
