/*
 * Converts a pet to and from JSON with one key per field, applying no defaults and no check of the
 * texts on the way.
 */
#include "sync/payloads/PetPayloadV1.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter PetPayloadV1::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"clientID", clientID)
        .setString(u"name", name)
        .setString(u"species", species)
        .setString(u"breed", breed)
        .setString(u"sex", sex)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// A pet may come without a name, breed or note, but species and sex must be present; leaving
// either key out throws DecodingError.
PetPayloadV1 PetPayloadV1::fromJson(const JsonObjectReader &object)
{
    // Braced initializers run from top to bottom, so the first bad key decides the error: with
    // clientID and species both missing, clientID is the one that throws.
    return {
        .id = object.requireUuid(u"id"),
        .clientID = object.requireUuid(u"clientID"),
        .name = object.optionalString(u"name"),
        .species = object.requireString(u"species"),
        .breed = object.optionalString(u"breed"),
        .sex = object.requireString(u"sex"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
