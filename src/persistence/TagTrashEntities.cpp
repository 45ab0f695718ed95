// Descriptions of the tag and trash entities.

#include "persistence/ModelEntities.h"
#include "persistence/SyncedStoredObject.h"

using namespace Qt::StringLiterals;

namespace ModelEntities {

// The id, name and other descriptive columns are optional; the archive flag, the sort index and
// the demo flag are required. This entity declares no index of its own, unlike the other three
// here.
EntityDescription tagDefinition()
{
    EntityDescription entity(u"TagDefinition"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"kind"_s, AttributeType::Text)
        .optional(u"name"_s, AttributeType::Text)
        .optional(u"colorKey"_s, AttributeType::Text)
        .optional(u"iconName"_s, AttributeType::Text)
        .optional(u"importance"_s, AttributeType::Text)
        .optional(u"scopes"_s, AttributeType::Text)
        .required(u"isArchived"_s, AttributeType::Bool)
        .required(u"sortIndex"_s, AttributeType::Int64);
    SyncedStoredObject::describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool);
    return entity;
}

// definitionID and ownerID are plain Uuid columns, so nothing in this description ties them to an
// existing row. The owner is given by two columns together, its type and its id.
EntityDescription tagAssignment()
{
    EntityDescription entity(u"TagAssignment"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"definitionID"_s, AttributeType::Uuid)
        .optional(u"ownerType"_s, AttributeType::Text)
        .optional(u"ownerID"_s, AttributeType::Uuid)
        .required(u"isActive"_s, AttributeType::Bool)
        .optional(u"note"_s, AttributeType::Text);
    SyncedStoredObject::describeSyncColumns(entity);
    // With ownerID leading, an ordered index can serve a search by ownerID alone as well as by the
    // full pair, but not one by ownerType alone.
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"definitionID"_s})
        .index({u"ownerID"_s, u"ownerType"_s});
    return entity;
}

// Lists the same columns and indexes, in the same order, as TrashEntryMO::describe(). A change
// made in one place only would leave the two descriptions of the entity different.
EntityDescription trashEntry()
{
    EntityDescription entity(u"TrashEntry"_s);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"rootType"_s, AttributeType::Text)
        .optional(u"rootID"_s, AttributeType::Uuid)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"deletedAt"_s, AttributeType::Instant)
        .optional(u"restoredAt"_s, AttributeType::Instant)
        .optional(u"purgedAt"_s, AttributeType::Instant)
        .required(u"isDemoRecord"_s, AttributeType::Bool);
    SyncedStoredObject::describeSyncColumns(entity);
    entity.index({u"rootID"_s, u"rootType"_s}).index({u"state"_s});
    return entity;
}

// Takes neither the sync columns nor a demo flag, and all four columns are optional. A row can be
// looked up by its key or by entityID, each through its own index.
EntityDescription tombstone()
{
    EntityDescription entity(u"Tombstone"_s);
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .optional(u"recordedAt"_s, AttributeType::Instant)
        .index({u"key"_s})
        .index({u"entityID"_s});
    return entity;
}

} // namespace ModelEntities
