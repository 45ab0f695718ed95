/*
 * Describes the stored columns of a tag definition and turns a row into the domain record or the
 * sync payload. makePayload goes through makeRecord first, so a row that cannot give a record
 * cannot be sent either. On update the base checks run, then a changed kind is refused.
 */
#include "persistence/model/TagDefinitionMO.h"

#include "persistence/errors/TagIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

// Names the row type in the error that requireValue raises for a missing value.
constexpr SyncEntityType tagDefinitionRowKind = SyncEntityType::TagDefinition;

// Keeps an absent text apart from an unknown one: no text gives no value, while any stored text
// goes through fromRawValue and gives a value.
template <typename E>
std::optional<E> openEnum(const std::optional<QString> &text)
{
    return text ? std::optional<E>(E::fromRawValue(*text)) : std::nullopt;
}

} // namespace

EntityDescription TagDefinitionMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"kind"_s, AttributeType::Text)
        .optional(u"name"_s, AttributeType::Text)
        .optional(u"colorKey"_s, AttributeType::Text)
        .optional(u"iconName"_s, AttributeType::Text)
        .optional(u"importance"_s, AttributeType::Text)
        .optional(u"scopes"_s, AttributeType::Text)
        .required(u"isArchived"_s, AttributeType::Bool)
        .required(u"sortIndex"_s, AttributeType::Int64);
    // The sync columns sit between sortIndex and isDemoRecord, as in the Attribute enum; keep both
    // orders the same.
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool);
    return entity;
}

TagDefinitionRecord TagDefinitionMO::makeRecord() const
{
    TagDefinitionRecord record;
    record.id = requireValue(id(), tagDefinitionRowKind);
    record.kind = TagKind::fromRawValue(requireValue(kind(), tagDefinitionRowKind));
    // Only id, kind and the sync metadata are required; a missing name or scope text reads as
    // empty.
    record.name = name().value_or(QString());
    record.color = openEnum<TagColor>(colorKey());
    record.iconName = iconName();
    record.importance = openEnum<TagImportance>(importance());
    record.scopeRaw = TagScope::decode(scopes().value_or(QString()));
    record.isArchived = isArchived();
    record.sortIndex = sortIndex();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), tagDefinitionRowKind);
    return record;
}

TagDefinitionPayloadV4 TagDefinitionMO::makePayload() const
{
    const TagDefinitionRecord record = makeRecord();
    TagDefinitionPayloadV4 payload;
    payload.id = record.id;
    payload.kind = record.kind.rawValue();
    payload.name = record.name;
    payload.colorKey = colorKey();
    payload.iconName = iconName();
    payload.importance = importance();
    payload.scopes = record.scopeRaw;
    payload.isArchived = record.isArchived;
    payload.sortIndex = record.sortIndex;
    payload.isDemoRecord = record.isDemoRecord;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

void TagDefinitionMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // The insert side has no such check here, so the kind can still be set freely before the first
    // save.
    if (IntegrityError::changesAny(*this, {"kind"_L1}))
        throw TagIntegrityError(TagIntegrityError::Case::DefinitionKindChanged);
}
