/*
 * Maps one contact to and from JSON, field by field. Neither direction checks that clientID names
 * an existing client or that normalizedValue agrees with rawValue.
 */
#include "sync/payloads/ContactPayloadV1.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ContactPayloadV1::toJson() const
{
    JsonObjectWriter object;
    // normalizedValue and label are optional; when one has no text its key is still written, with
    // null.
    object.setUuid(u"id", id)
        .setUuid(u"clientID", clientID)
        .setString(u"kind", kind)
        .setString(u"rawValue", rawValue)
        .setString(u"normalizedValue", normalizedValue)
        .setString(u"label", label)
        .setInt(u"sortIndex", sortIndex)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// A missing required key throws DecodingError before anything is returned, so a caller gets either
// a whole contact or none.
ContactPayloadV1 ContactPayloadV1::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .clientID = object.requireUuid(u"clientID"),
        .kind = object.requireString(u"kind"),
        .rawValue = object.requireString(u"rawValue"),
        .normalizedValue = object.optionalString(u"normalizedValue"),
        .label = object.optionalString(u"label"),
        .sortIndex = object.requireInt64(u"sortIndex"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
