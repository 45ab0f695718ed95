/*
 * Carries a trash entry to JSON and back under matching keys. The id is taken as given on both
 * ways and not recomputed from root type and root id here.
 */
#include "sync/payloads/TrashEntryPayloadV7.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter TrashEntryPayloadV7::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setString(u"rootType", rootType)
        .setUuid(u"rootID", rootID)
        .setString(u"state", state)
        .setDate(u"deletedAt", deletedAt)
        .setDate(u"restoredAt", restoredAt)
        .setDate(u"purgedAt", purgedAt)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

TrashEntryPayloadV7 TrashEntryPayloadV7::fromJson(const JsonObjectReader &object)
{
    // Only the restore and purge dates may be absent. They are read independently of the state
    // text, so a state never implies that its date is set; test the optional before using it.
    return {
        .id = object.requireUuid(u"id"),
        .rootType = object.requireString(u"rootType"),
        .rootID = object.requireUuid(u"rootID"),
        .state = object.requireString(u"state"),
        .deletedAt = object.requireDate(u"deletedAt"),
        .restoredAt = object.optionalDate(u"restoredAt"),
        .purgedAt = object.optionalDate(u"purgedAt"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
