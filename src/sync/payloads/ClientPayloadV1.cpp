/*
 * Turns a client record into its JSON object and back. toJson and fromJson name the same eight
 * keys, so a new field has to be added to both to survive a round trip.
 */
#include "sync/payloads/ClientPayloadV1.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ClientPayloadV1::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setString(u"displayName", displayName)
        .setString(u"city", city)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

ClientPayloadV1 ClientPayloadV1::fromJson(const JsonObjectReader &object)
{
    // Designated initializers must follow the declaration order of the struct. A field left out
    // here would still compile and silently keep its default, e.g. localVersion 0.
    return {
        .id = object.requireUuid(u"id"),
        .displayName = object.requireString(u"displayName"),
        .city = object.optionalString(u"city"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
