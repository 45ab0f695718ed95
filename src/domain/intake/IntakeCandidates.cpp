/*
 * Writes and reads the three candidate id lists under matching keys; testing the optional, not the
 * list's length, is what keeps an empty list in the output.
 */
#include "domain/intake/IntakeCandidates.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter IntakeCandidates::toJson() const
{
    JsonObjectWriter object;
    if (client)
        object.setUuidArray(u"client", *client);
    if (pet)
        object.setUuidArray(u"pet", *pet);
    if (visit)
        object.setUuidArray(u"visit", *visit);
    return object;
}

IntakeCandidates IntakeCandidates::fromJson(const JsonObjectReader &object)
{
    return {
        .client = object.optionalUuidArray(u"client"),
        .pet = object.optionalUuidArray(u"pet"),
        .visit = object.optionalUuidArray(u"visit"),
    };
}
