/*
 * Maps a pet observation row in two ways: makeRecord() interprets the stored texts as domain
 * types, while makePayload() passes them on unchanged. Incoming payloads are written back by
 * apply(), which covers only the changeable fields. validateForUpdate() then refuses a save in
 * which an identity column was altered. Pet, visit and intake are held as plain ids and not as
 * relationships.
 */
#include "persistence/model/PetObservationMO.h"

#include "persistence/errors/BookingIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType petObservationRowKind = SyncEntityType::PetObservation;

} // namespace

EntityDescription PetObservationMO::describe()
{
    EntityDescription entity(entityName);
    // The order matches Attribute, from Id at 0 to Note at 14. The fifteen columns here put
    // CreatedAt at 15 and leave 19 for isDemoRecord.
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
    describeSyncColumns(entity);
    // The three id columns have no relationship behind them, so each gets an index for finding the
    // observations of a pet, visit or intake.
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"petID"_s})
        .index({u"visitID"_s})
        .index({u"intakeID"_s});
    return entity;
}

PetFactRecord PetObservationMO::makeRecord() const
{
    PetFactRecord record;
    record.id = requireValue(id(), petObservationRowKind);
    record.petID = requireValue(petID(), petObservationRowKind);
    // Only the presence of the text is checked by requireValue. What an unfamiliar text becomes is
    // decided by fromRawValue, and the same goes for status and source.
    record.kind = PetFactKind::fromRawValue(requireValue(kind(), petObservationRowKind));
    record.status = PetFactStatus::fromRawValue(requireValue(status(), petObservationRowKind));
    // Without a stored day, observedOn keeps the value a new record starts with.
    if (const auto day = observedOn())
        record.observedOn = CalendarDate::fromIsoString(*day);
    record.source = PetFactSource::fromRawValue(requireValue(sourceKind(), petObservationRowKind));
    record.sourceLabel = sourceLabel();
    record.intakeID = intakeID();
    record.visitID = visitID();
    const auto qualifier = weightQualifier();
    // The leading :: is needed because the enumerator WeightQualifier of this class hides the type
    // of the same name. An unknown text gives nullopt, as an absent one does.
    const auto knownQualifier = qualifier ? enumFromRawValue<::WeightQualifier>(*qualifier) : std::nullopt;
    const auto minGrams = weightMinGrams();
    const auto maxGrams = weightMaxGrams();
    // An incomplete weight is left out and does not fail the record. With a known qualifier, a
    // minimum of 4000 and no maximum, the record has no weight but keeps its texts. The order of
    // the two bounds is not compared.
    if (knownQualifier && minGrams && maxGrams)
        record.weight = WeightValue{*knownQualifier, *minGrams, *maxGrams};
    record.textValue = textValue();
    record.rawText = rawText();
    record.note = note();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), petObservationRowKind);
    return record;
}

PetObservationPayloadV5 PetObservationMO::makePayload() const
{
    // Built from the row and not from makeRecord(), which would lose data: a minimum of 4000
    // without a maximum, or an unknown qualifier, still reaches the payload as stored.
    PetObservationPayloadV5 payload;
    payload.id = requireValue(id(), petObservationRowKind);
    payload.petID = requireValue(petID(), petObservationRowKind);
    payload.kind = requireValue(kind(), petObservationRowKind);
    payload.status = requireValue(status(), petObservationRowKind);
    payload.observedOn = observedOn();
    payload.sourceKind = requireValue(sourceKind(), petObservationRowKind);
    payload.sourceLabel = sourceLabel();
    payload.intakeID = intakeID();
    payload.visitID = visitID();
    payload.weightMinGrams = weightMinGrams();
    payload.weightMaxGrams = weightMaxGrams();
    payload.weightQualifier = weightQualifier();
    payload.textValue = textValue();
    payload.rawText = rawText();
    payload.note = note();
    payload.isDemoRecord = isDemoRecord();
    payload.createdAt = requireValue(createdAt(), petObservationRowKind);
    payload.updatedAt = requireValue(updatedAt(), petObservationRowKind);
    payload.localVersion = localVersion();
    return payload;
}

void PetObservationMO::apply(const PetObservationPayloadV5 &payload)
{
    // The fields left out include the five that validateForUpdate() protects, so applying a
    // payload does not itself trip that check.
    setStatus(payload.status);
    // This and the optional fields below are overwritten even when the payload has none: a payload
    // without a note clears the stored note. Callers must pass a complete payload, not just the
    // changes.
    setObservedOn(payload.observedOn);
    setSourceLabel(payload.sourceLabel);
    setVisitID(payload.visitID);
    setWeightMinGrams(payload.weightMinGrams);
    setWeightMaxGrams(payload.weightMaxGrams);
    setWeightQualifier(payload.weightQualifier);
    setTextValue(payload.textValue);
    setRawText(payload.rawText);
    setNote(payload.note);
}

void PetObservationMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // One changed column out of the five is enough to refuse the save. The names must equal those
    // in describe(), so a column renamed there has to be renamed here. There is no such check on
    // insert, when identity is first set.
    if (IntegrityError::changesAny(*this, {"id"_L1, "petID"_L1, "kind"_L1, "sourceKind"_L1, "intakeID"_L1}))
        throw BookingIntegrityError(BookingIntegrityError::Case::ObservationIdentityChanged);
}
