/*
 * Maps a stored custom section to its record and sync payload and guards the rule that it belongs
 * to exactly one client, pet or visit. The three parents are separate links, so the schema alone
 * cannot enforce this. Saving counts the links and, on update, refuses a different parent; reading
 * checks again through storedOwner(), which folds the three links into one SectionOwner.
 */
#include "persistence/model/CustomSectionMO.h"

#include "persistence/errors/CustomSectionParentError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType customSectionRowKind = SyncEntityType::CustomSection;

} // namespace

EntityDescription CustomSectionMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"title"_s, AttributeType::Text)
        .optional(u"text"_s, AttributeType::Text)
        .required(u"sortIndex"_s, AttributeType::Int64);
    describeSyncColumns(entity);
    // Each parent kind has its own link, and none is marked as required because two of the three
    // stay empty in a valid section.
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .toOne(u"client"_s, ClientMO::entityName, u"customSections"_s, DeleteRule::Nullify)
        .toOne(u"pet"_s, PetMO::entityName, u"customSections"_s, DeleteRule::Nullify)
        .toOne(u"visit"_s, VisitMO::entityName, u"customSections"_s, DeleteRule::Nullify);
    return entity;
}

ClientMO *CustomSectionMO::client() const
{
    return objectOfClass<ClientMO>(related(ClientLink));
}

void CustomSectionMO::setClient(ClientMO *client)
{
    setRelated(ClientLink, client);
}

PetMO *CustomSectionMO::pet() const
{
    return objectOfClass<PetMO>(related(PetLink));
}

void CustomSectionMO::setPet(PetMO *pet)
{
    setRelated(PetLink, pet);
}

VisitMO *CustomSectionMO::visit() const
{
    return objectOfClass<VisitMO>(related(VisitLink));
}

void CustomSectionMO::setVisit(VisitMO *visit)
{
    setRelated(VisitLink, visit);
}

// Counts links without asking the parents for their ids: a section linked to a client and a visit
// gives 1 + 0 + 1 = 2.
int CustomSectionMO::parentCount() const
{
    return int(hasRelated(ClientLink)) + int(hasRelated(PetLink)) + int(hasRelated(VisitLink));
}

SectionOwner CustomSectionMO::storedOwner() const
{
    const ClientMO *clientParent = client();
    const PetMO *petParent = pet();
    const VisitMO *visitParent = visit();
    // The order client, pet, visit is what the index checks below rely on.
    const std::optional<QUuid> ids[] = {
        clientParent ? clientParent->id() : std::nullopt,
        petParent ? petParent->id() : std::nullopt,
        visitParent ? visitParent->id() : std::nullopt,
    };
    // Counts ids, not links, so a linked parent without an id counts as absent. Client and pet
    // both with ids give 2 and refuse the row, as does 0.
    if (int(ids[0].has_value()) + int(ids[1].has_value()) + int(ids[2].has_value()) != 1)
        throw CRMError::corruptRecord(customSectionRowKind);
    if (ids[0])
        return SectionOwner::client(*ids[0]);
    if (ids[1])
        return SectionOwner::pet(*ids[1]);
    // Exactly one id is present at this point, so with the first two empty the third must be set.
    return SectionOwner::visit(*ids[2]);
}

CustomSectionRecord CustomSectionMO::makeRecord() const
{
    CustomSectionRecord record;
    record.id = requireValue(id(), customSectionRowKind);
    record.owner = storedOwner();
    record.title = title().value_or(QString());
    record.text = text().value_or(QString());
    record.sortIndex = sortIndex();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), customSectionRowKind);
    return record;
}

CustomSectionPayloadV2 CustomSectionMO::makePayload() const
{
    const CustomSectionRecord record = makeRecord();
    CustomSectionPayloadV2 payload;
    payload.id = record.id;
    // The single owner is split into a kind and an id here, since the payload has no separate
    // field per parent.
    payload.ownerType = enumRawValue(record.owner.entityType());
    payload.ownerID = record.owner.id();
    payload.title = record.title;
    payload.text = record.text;
    payload.sortIndex = record.sortIndex;
    payload.isDemoRecord = record.isDemoRecord;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

void CustomSectionMO::checkParentCount() const
{
    // One parent passes silently; none and several are reported as different cases.
    const int parents = parentCount();
    if (parents == 0)
        throw CustomSectionParentError(CustomSectionParentError::Case::NoParent);
    if (parents > 1)
        throw CustomSectionParentError(CustomSectionParentError::Case::MultipleParents);
}

void CustomSectionMO::validateForInsert() const
{
    SyncedStoredObject::validateForInsert();
    checkParentCount();
}

void CustomSectionMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // Comes before the comparison below, so removing the only parent is reported as NoParent, not
    // ParentChanged. Swapping a client for a pet keeps the count at 1 and is caught only by the
    // comparison.
    checkParentCount();
    // The parent is fixed from the first save on, even to another card of the same kind.
    if (IntegrityError::changesAny(*this, {"client"_L1, "pet"_L1, "visit"_L1}))
        throw CustomSectionParentError(CustomSectionParentError::Case::ParentChanged);
}
