/*
 * Carries a tag assignment to JSON and back under matching keys. The id is passed on as given and
 * not derived from definition and owner here, so code that builds a payload has to set the right
 * one itself.
 */
#include "sync/payloads/TagAssignmentPayloadV4.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter TagAssignmentPayloadV4::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"definitionID", definitionID)
        .setString(u"ownerType", ownerType)
        .setUuid(u"ownerID", ownerID)
        .setBool(u"isActive", isActive)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

TagAssignmentPayloadV4 TagAssignmentPayloadV4::fromJson(const JsonObjectReader &object)
{
    // isActive must be in the JSON. The header's default of true serves payloads built in code and
    // never stands in for a missing key.
    return {
        .id = object.requireUuid(u"id"),
        .definitionID = object.requireUuid(u"definitionID"),
        .ownerType = object.requireString(u"ownerType"),
        .ownerID = object.requireUuid(u"ownerID"),
        .isActive = object.requireBool(u"isActive"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
