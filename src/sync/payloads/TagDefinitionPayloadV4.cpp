/*
 * Carries a tag definition to JSON and back under matching keys, leaving its texts uninterpreted.
 * Colour, icon and importance may be absent, while a definition without a name still needs the
 * name key, with an empty text.
 */
#include "sync/payloads/TagDefinitionPayloadV4.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter TagDefinitionPayloadV4::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setString(u"kind", kind)
        .setString(u"name", name)
        .setString(u"colorKey", colorKey)
        .setString(u"iconName", iconName)
        .setString(u"importance", importance)
        .setStringArray(u"scopes", scopes)
        .setBool(u"isArchived", isArchived)
        .setInt(u"sortIndex", sortIndex)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

TagDefinitionPayloadV4 TagDefinitionPayloadV4::fromJson(const JsonObjectReader &object)
{
    // The scopes keep their order, and the memberwise equality compares them in order: a payload
    // with "pet", "client" differs from one with "client", "pet". Code that reorders them
    // therefore makes an otherwise equal payload count as changed.
    return {
        .id = object.requireUuid(u"id"),
        .kind = object.requireString(u"kind"),
        .name = object.requireString(u"name"),
        .colorKey = object.optionalString(u"colorKey"),
        .iconName = object.optionalString(u"iconName"),
        .importance = object.optionalString(u"importance"),
        .scopes = object.requireStringArray(u"scopes"),
        .isArchived = object.requireBool(u"isArchived"),
        .sortIndex = object.requireInt64(u"sortIndex"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
