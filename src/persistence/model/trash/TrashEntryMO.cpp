/*
 * Maps one trash entry row between its stored columns and the two forms the rest of the program
 * reads. The strict path, makeRecord(), turns the stored root type and state into enum values;
 * makePayload() passes both on as text for syncing. Both throw as soon as a mandatory column has
 * no value.
 */
#include "persistence/model/trash/TrashEntryMO.h"

#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType trashEntryRowKind = SyncEntityType::TrashEntry;

template <typename E>
std::optional<E> closedEnum(const std::optional<QString> &text)
{
    // A missing text stays empty instead of being parsed, so callers see the same empty result for
    // null and for unknown text.
    return text ? enumFromRawValue<E>(*text) : std::nullopt;
}

} // namespace

EntityDescription TrashEntryMO::describe()
{
    EntityDescription entity(entityName);
    // The columns follow the order of the header's Attribute enum, whose numbers the accessors
    // pass to value() and setValue(); keep both in step.
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"rootType"_s, AttributeType::Text)
        .optional(u"rootID"_s, AttributeType::Uuid)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"deletedAt"_s, AttributeType::Instant)
        .optional(u"restoredAt"_s, AttributeType::Instant)
        .optional(u"purgedAt"_s, AttributeType::Instant)
        .required(u"isDemoRecord"_s, AttributeType::Bool);
    describeSyncColumns(entity);
    // TrashStore looks entries up by root id together with root type, and by state; these indexes
    // match those two conditions.
    entity.index({u"rootID"_s, u"rootType"_s}).index({u"state"_s});
    return entity;
}

std::optional<TrashState> TrashEntryMO::trashState() const
{
    return closedEnum<TrashState>(state());
}

std::optional<TrashRootType> TrashEntryMO::root() const
{
    return closedEnum<TrashRootType>(rootType());
}

TrashEntryRecord TrashEntryMO::makeRecord() const
{
    TrashEntryRecord record;
    record.id = requireValue(id(), trashEntryRowKind);
    // Reads the parsed value, so an unknown root type fails here although makePayload() would
    // still carry it.
    record.root = requireValue(root(), trashEntryRowKind);
    record.rootID = requireValue(rootID(), trashEntryRowKind);
    record.state = requireValue(trashState(), trashEntryRowKind);
    record.deletedAt = requireValue(deletedAt(), trashEntryRowKind);
    record.restoredAt = restoredAt();
    record.purgedAt = purgedAt();
    record.serverRevision = serverRevision();
    return record;
}

TrashEntryPayloadV7 TrashEntryMO::makePayload() const
{
    TrashEntryPayloadV7 payload;
    payload.id = requireValue(id(), trashEntryRowKind);
    payload.rootType = requireValue(rootType(), trashEntryRowKind);
    payload.rootID = requireValue(rootID(), trashEntryRowKind);
    payload.state = requireValue(state(), trashEntryRowKind);
    payload.deletedAt = requireValue(deletedAt(), trashEntryRowKind);
    payload.restoredAt = restoredAt();
    payload.purgedAt = purgedAt();
    payload.isDemoRecord = isDemoRecord();
    payload.createdAt = requireValue(createdAt(), trashEntryRowKind);
    payload.updatedAt = requireValue(updatedAt(), trashEntryRowKind);
    payload.localVersion = localVersion();
    return payload;
}
