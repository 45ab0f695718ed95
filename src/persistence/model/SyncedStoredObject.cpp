/*
 * Describes the sync columns and gathers them into one value; their order here must match the
 * offsets 0 to 3 from createdAt that the header's accessors use.
 */
#include "persistence/model/SyncedStoredObject.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

void SyncedStoredObject::describeSyncColumns(EntityDescription &entity)
{
    entity.optional(u"createdAt"_s, AttributeType::Instant)
        .optional(u"updatedAt"_s, AttributeType::Instant)
        .required(u"localVersion"_s, AttributeType::Int64)
        .optional(u"serverRevision"_s, AttributeType::Int64);
}

std::optional<SyncMetadata> SyncedStoredObject::syncMetadata() const
{
    const auto created = createdAt();
    const auto updated = updatedAt();
    // Only the instants can make the result empty: a missing localVersion reads as 0 and
    // serverRevision stays optional.
    if (!created || !updated)
        return std::nullopt;
    return SyncMetadata{*created, *updated, localVersion(), serverRevision()};
}
