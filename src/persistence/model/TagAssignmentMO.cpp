/*
 * Maps a tag assignment between its stored columns, its record and its sync payload, and guards
 * its identity on saving. Reading goes through storedOwner and makeRecord, which refuse incomplete
 * rows, and the payload is built from the record. An insert must carry the id derived from
 * definition and owner, and an update may not change any of these.
 */
#include "persistence/model/TagAssignmentMO.h"

#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/errors/TagIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType tagAssignmentRowKind = SyncEntityType::TagAssignment;

} // namespace

EntityDescription TagAssignmentMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"definitionID"_s, AttributeType::Uuid)
        .optional(u"ownerType"_s, AttributeType::Text)
        .optional(u"ownerID"_s, AttributeType::Uuid)
        .required(u"isActive"_s, AttributeType::Bool)
        .optional(u"note"_s, AttributeType::Text);
    // The six attributes above take positions 0 to 5, the sync columns 6 to 9 and isDemoRecord 10.
    // The constructor hands CreatedAt, 6, to the base class, so an attribute added before this
    // call must also be added to the enum.
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"definitionID"_s})
        .index({u"ownerID"_s, u"ownerType"_s});
    return entity;
}

// Sets type and id together so they cannot disagree; on a saved row a different owner is refused
// by validateForUpdate.
void TagAssignmentMO::setOwner(const SectionOwner &owner)
{
    setOwnerType(enumRawValue(owner.entityType()));
    setOwnerID(owner.id());
}

SectionOwner TagAssignmentMO::storedOwner() const
{
    const QUuid cardID = requireValue(ownerID(), tagAssignmentRowKind);
    const std::optional<QString> type = ownerType();
    // Builds the three possible owners with the same id and picks the one whose kind text equals
    // the stored one; a missing or unknown text matches none and ends in the throw.
    for (const SectionOwner &owner :
         {SectionOwner::client(cardID), SectionOwner::pet(cardID), SectionOwner::visit(cardID)}) {
        if (type == enumRawValue(owner.entityType()))
            return owner;
    }
    throw CRMError::corruptRecord(tagAssignmentRowKind);
}

TagAssignmentRecord TagAssignmentMO::makeRecord() const
{
    TagAssignmentRecord record;
    record.id = requireValue(id(), tagAssignmentRowKind);
    record.definitionID = requireValue(definitionID(), tagAssignmentRowKind);
    record.owner = storedOwner();
    record.isActive = isActive();
    record.note = note();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), tagAssignmentRowKind);
    return record;
}

TagAssignmentPayloadV4 TagAssignmentMO::makePayload() const
{
    // Going through the record makes an incomplete row fail here too, before any payload is
    // filled. The server revision is not copied.
    const TagAssignmentRecord record = makeRecord();
    TagAssignmentPayloadV4 payload;
    payload.id = record.id;
    payload.definitionID = record.definitionID;
    payload.ownerType = enumRawValue(record.owner.entityType());
    payload.ownerID = record.owner.id();
    payload.isActive = record.isActive;
    payload.note = record.note;
    payload.isDemoRecord = record.isDemoRecord;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

bool TagAssignmentMO::hasDerivedId() const
{
    const auto assignmentID = id();
    const auto definition = definitionID();
    if (!assignmentID || !definition)
        return false;
    // An owner that cannot be read counts as a mismatch, so validateForInsert reports
    // TagIntegrityError instead of passing CRMError on.
    try {
        return *assignmentID == TagAssignmentIdentity::id(*definition, storedOwner());
    } catch (const CRMError &) {
        return false;
    }
}

void TagAssignmentMO::validateForInsert() const
{
    SyncedStoredObject::validateForInsert();
    // Every device derives the same id, so the same tag on the same card meets in one row.
    if (!hasDerivedId())
        throw TagIntegrityError(TagIntegrityError::Case::AssignmentIdentityMismatch);
}

void TagAssignmentMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // The names must match those in describe(). Other columns, such as isActive and note, may
    // change freely.
    if (IntegrityError::changesAny(*this, {"id"_L1, "definitionID"_L1, "ownerType"_L1, "ownerID"_L1}))
        throw TagIntegrityError(TagIntegrityError::Case::AssignmentParentChanged);
}
