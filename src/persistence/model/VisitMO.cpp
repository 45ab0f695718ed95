/*
 * Describes the visit columns for a given model version and builds the domain record and the sync
 * payload from a stored visit. The record also draws on the linked pet and the pet's client, while
 * the payload needs only the pet's id. Both use the same defaults for a missing currency or
 * status. Insert and update are refused when the pet link is missing.
 */
#include "persistence/model/VisitMO.h"

#include "domain/values/Money.h"
#include "persistence/errors/MissingParentLinkError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType visitRowKind = SyncEntityType::Visit;

// Stands in for a missing status in both the record and the payload, so the two agree.
const QString defaultStatus = enumRawValue(VisitStatusValue::NeedsReview);

} // namespace

EntityDescription VisitMO::describe(int modelVersion)
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"visitDate"_s, AttributeType::Text)
        .optional(u"serviceText"_s, AttributeType::Text)
        .optional(u"visitNote"_s, AttributeType::Text)
        .optional(u"behaviorNote"_s, AttributeType::Text)
        .optional(u"durationMinutes"_s, AttributeType::Int64)
        .optional(u"durationSourceText"_s, AttributeType::Text)
        .optional(u"amountCents"_s, AttributeType::Int64)
        .optional(u"tipCents"_s, AttributeType::Int64)
        .optional(u"paymentMethod"_s, AttributeType::Text)
        .optional(u"currencyCode"_s, AttributeType::Text)
        .optional(u"status"_s, AttributeType::Text)
        .optional(u"sourceSystem"_s, AttributeType::Text)
        .optional(u"sourceRecordID"_s, AttributeType::Text);
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool);
    // Added last, as in the Attribute enum, so a store without them keeps the positions of the
    // earlier attributes.
    if (modelVersion >= VisitPayloadV2::careProductsSchemaVersion)
        entity.optional(u"careProducts"_s, AttributeType::Text);
    if (modelVersion >= VisitPayloadV2::clipperBladesSchemaVersion)
        entity.optional(u"clipperBlades"_s, AttributeType::Text);
    // Lists and statistics read periods by day; the import looks visits up by their source.
    entity.toOne(u"pet"_s, PetMO::entityName, u"visits"_s, DeleteRule::Nullify)
        .index({u"visitDate"_s})
        .index({u"sourceSystem"_s, u"sourceRecordID"_s});
    return entity;
}

PetMO *VisitMO::pet() const
{
    return objectOfClass<PetMO>(related(PetLink));
}

void VisitMO::setPet(PetMO *pet)
{
    setRelated(PetLink, pet);
}

VisitRecord VisitMO::makeRecord() const
{
    VisitRecord record;
    record.id = requireValue(id(), visitRowKind);
    const PetMO *visited = pet();
    // A missing pet and a pet without an id fail alike here, so visited can be dereferenced below.
    // The next check does the same for owner.
    record.petID = requireValue(visited ? visited->id() : std::nullopt, visitRowKind);
    const ClientMO *owner = visited->client();
    record.clientID = requireValue(owner ? owner->id() : std::nullopt, visitRowKind);
    // Pet name, owner name and breed are read from the linked rows at this moment; the visit has
    // no columns for them.
    record.petName = visited->name();
    record.ownerDisplayName = owner->displayName().value_or(QString());
    // No day is allowed and leaves the record undated; a text such as "soon", which is no ISO
    // date, fails the whole record.
    if (const auto day = visitDate())
        record.visitDate = requireValue(CalendarDate::fromIsoString(*day), visitRowKind);
    record.serviceText = serviceText();
    record.visitNote = visitNote();
    record.behaviorNote = behaviorNote();
    record.durationMinutes = durationMinutes();
    record.durationSourceText = durationSourceText();
    record.amountCents = amountCents();
    record.tipCents = tipCents();
    record.currencyCode = currencyCode().value_or(Money::currencyCode);
    if (const auto method = paymentMethod())
        record.paymentMethod = PaymentMethod::fromRawValue(*method);
    record.status = VisitStatus::fromRawValue(status().value_or(defaultStatus));
    const auto system = sourceSystem();
    const auto recordID = sourceRecordID();
    // Provenance needs both halves: a system without a record id, or the reverse, gives none. The
    // payload still carries each half as stored.
    if (system && recordID)
        record.provenance = Provenance{*system, *recordID};
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), visitRowKind);
    record.careProducts = careProducts();
    record.clipperBlades = clipperBlades();
    record.petBreed = visited->breed();
    return record;
}

// Leaves out checks that only the record needs: the day text goes out unparsed and the owner is
// not touched, so a visit whose day text fails makeRecord can still give a payload. The parameter
// names differ from the header because careProducts would hide the accessor called below.
VisitPayloadV2 VisitMO::makePayload(bool withCareProducts, bool withClipperBlades) const
{
    VisitPayloadV2 payload;
    payload.id = requireValue(id(), visitRowKind);
    const PetMO *visited = pet();
    payload.petID = requireValue(visited ? visited->id() : std::nullopt, visitRowKind);
    payload.createdAt = requireValue(createdAt(), visitRowKind);
    payload.updatedAt = requireValue(updatedAt(), visitRowKind);
    payload.visitDate = visitDate();
    payload.serviceText = serviceText();
    payload.visitNote = visitNote();
    payload.behaviorNote = behaviorNote();
    payload.durationMinutes = durationMinutes();
    payload.durationSourceText = durationSourceText();
    payload.amountCents = amountCents();
    payload.tipCents = tipCents();
    payload.currencyCode = currencyCode().value_or(Money::currencyCode);
    payload.paymentMethod = PaymentMethodPayloadField::value(paymentMethod());
    payload.status = status().value_or(defaultStatus);
    payload.sourceSystem = sourceSystem();
    payload.sourceRecordID = sourceRecordID();
    payload.isDemoRecord = isDemoRecord();
    payload.localVersion = localVersion();
    // A field outside the schema is marked notInSchema, which keeps it apart from one that is in
    // the schema but has no stored value.
    payload.careProducts = withCareProducts ? CareProductsPayloadField::value(careProducts())
                                            : CareProductsPayloadField::notInSchema();
    payload.clipperBlades = withClipperBlades ? CareProductsPayloadField::value(clipperBlades())
                                              : CareProductsPayloadField::notInSchema();
    return payload;
}

// The base checks run first, then the link. Only the pet is checked here, not its client, which
// makeRecord needs later.
void VisitMO::validateForInsert() const
{
    SyncedStoredObject::validateForInsert();
    MissingParentLinkError::requireLink(*this, PetLink, visitRowKind);
}

// The link is checked again because setPet can change it after the first save.
void VisitMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    MissingParentLinkError::requireLink(*this, PetLink, visitRowKind);
}
