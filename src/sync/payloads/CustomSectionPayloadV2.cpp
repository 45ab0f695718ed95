/*
 * Writes and reads a titled text section that belongs to another record. The owner is given by
 * ownerType and ownerID together, and a change to one must keep the other in step, since the ID
 * alone does not say which kind of record it refers to.
 */
#include "sync/payloads/CustomSectionPayloadV2.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter CustomSectionPayloadV2::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setString(u"ownerType", ownerType)
        .setUuid(u"ownerID", ownerID)
        .setString(u"title", title)
        .setString(u"text", text)
        .setInt(u"sortIndex", sortIndex)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// A missing title or text throws DecodingError instead of turning into an empty string, so a
// sender has to include both keys even for a section with nothing in it.
CustomSectionPayloadV2 CustomSectionPayloadV2::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .ownerType = object.requireString(u"ownerType"),
        .ownerID = object.requireUuid(u"ownerID"),
        .title = object.requireString(u"title"),
        .text = object.requireString(u"text"),
        .sortIndex = object.requireInt64(u"sortIndex"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
