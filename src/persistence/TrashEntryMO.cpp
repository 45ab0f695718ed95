/*
 * Declares the stored columns of a trash entry and converts a loaded row into either a typed
 * record or a payload. The state and root type are stored as text; the record needs them as enum
 * values, while the payload passes the text on as it is. Both conversions demand an id, a root, a
 * state and a deletion time, although the columns themselves are optional.
 */
#include "persistence/TrashEntryMO.h"

#include "persistence/EntityDescription.h"
#include "persistence/MappingSupport.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType rowKind = SyncEntityType::TrashEntry;

// An empty result can mean that the column holds no text or that enumFromRawValue found no case
// for it; the caller cannot tell which.
template <typename E>
std::optional<E> closedEnum(const std::optional<QString> &text)
{
    return text ? enumFromRawValue<E>(*text) : std::nullopt;
}

} // namespace

EntityDescription TrashEntryMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"rootType"_s, AttributeType::Text)
        .optional(u"rootID"_s, AttributeType::Uuid)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"deletedAt"_s, AttributeType::Instant)
        .optional(u"restoredAt"_s, AttributeType::Instant)
        .optional(u"purgedAt"_s, AttributeType::Instant)
        .required(u"isDemoRecord"_s, AttributeType::Bool);
    describeSyncColumns(entity);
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

// Reads root and state through the enum lookups, so text without a matching case counts as missing
// here, just like an absent column. The restore and purge times may stay empty.
TrashEntryRecord TrashEntryMO::makeRecord() const
{
    TrashEntryRecord record;
    record.id = requireValue(id(), rowKind);
    record.root = requireValue(root(), rowKind);
    record.rootID = requireValue(rootID(), rowKind);
    record.state = requireValue(trashState(), rowKind);
    record.deletedAt = requireValue(deletedAt(), rowKind);
    record.restoredAt = restoredAt();
    record.purgedAt = purgedAt();
    record.serverRevision = serverRevision();
    return record;
}

TrashEntryPayloadV7 TrashEntryMO::makePayload() const
{
    TrashEntryPayloadV7 payload;
    payload.id = requireValue(id(), rowKind);
    // Only the presence of the text is checked, here and for the state, so makePayload() can
    // succeed on a row whose text has no enum case and which makeRecord() cannot convert.
    payload.rootType = requireValue(rootType(), rowKind);
    payload.rootID = requireValue(rootID(), rowKind);
    payload.state = requireValue(state(), rowKind);
    payload.deletedAt = requireValue(deletedAt(), rowKind);
    payload.restoredAt = restoredAt();
    payload.purgedAt = purgedAt();
    payload.isDemoRecord = isDemoRecord();
    // The creation and update times are demanded only for the payload; makeRecord() does not read
    // them.
    payload.createdAt = requireValue(createdAt(), rowKind);
    payload.updatedAt = requireValue(updatedAt(), rowKind);
    payload.localVersion = localVersion();
    return payload;
}
