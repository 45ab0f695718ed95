/*
 * Converts a dated pet fact to and from JSON. One flat shape serves observations of different
 * kinds: the weight fields, textValue and rawText are all optional, and neither direction checks
 * which of them suit the kind. observedOn is handled as text, unlike createdAt and updatedAt,
 * which go through the date conversion.
 */
#include "sync/payloads/PetObservationPayloadV5.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter PetObservationPayloadV5::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"petID", petID)
        .setString(u"kind", kind)
        .setString(u"status", status)
        .setString(u"observedOn", observedOn)
        .setString(u"sourceKind", sourceKind)
        .setString(u"sourceLabel", sourceLabel)
        .setUuid(u"intakeID", intakeID)
        .setUuid(u"visitID", visitID)
        .setInt(u"weightMinGrams", weightMinGrams)
        .setInt(u"weightMaxGrams", weightMaxGrams)
        .setString(u"weightQualifier", weightQualifier)
        .setString(u"textValue", textValue)
        .setString(u"rawText", rawText)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// Nine keys are required: the two IDs id and petID, kind, status, sourceKind, the demo flag, both
// timestamps and localVersion. The other ten fields may have no value.
PetObservationPayloadV5 PetObservationPayloadV5::fromJson(const JsonObjectReader &object)
{
    // The weight bounds are neither compared nor completed. A weightMinGrams of 4000 without a
    // maximum stays a lone lower bound and is not copied into weightMaxGrams.
    return {
        .id = object.requireUuid(u"id"),
        .petID = object.requireUuid(u"petID"),
        .kind = object.requireString(u"kind"),
        .status = object.requireString(u"status"),
        .observedOn = object.optionalString(u"observedOn"),
        .sourceKind = object.requireString(u"sourceKind"),
        .sourceLabel = object.optionalString(u"sourceLabel"),
        .intakeID = object.optionalUuid(u"intakeID"),
        .visitID = object.optionalUuid(u"visitID"),
        .weightMinGrams = object.optionalInt64(u"weightMinGrams"),
        .weightMaxGrams = object.optionalInt64(u"weightMaxGrams"),
        .weightQualifier = object.optionalString(u"weightQualifier"),
        .textValue = object.optionalString(u"textValue"),
        .rawText = object.optionalString(u"rawText"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
