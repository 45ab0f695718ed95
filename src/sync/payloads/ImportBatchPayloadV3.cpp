/*
 * Converts one applied import run to and from JSON, with two nested objects among the flat fields.
 * The summary uses ImportSummary's own toJson and fromJson, while decisions, a plain map, goes
 * through JsonFormHelpers::stringMap both ways. ImportJSON uses the same conversions for its
 * texts, so a change to either form shows up there too.
 */
#include "sync/payloads/ImportBatchPayloadV3.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ImportBatchPayloadV3::toJson() const
{
    JsonObjectWriter object;
    // The file's hash and size are written as they are held; nothing here recomputes them or
    // compares them with a file.
    object.setUuid(u"id", id)
        .setString(u"sourceSystem", sourceSystem)
        .setString(u"sourceNamespace", sourceNamespace)
        .setString(u"sourceFileName", sourceFileName)
        .setString(u"sourceFileSHA256", sourceFileSHA256)
        .setInt(u"sourceFileSize", sourceFileSize)
        .setDate(u"appliedAt", appliedAt)
        .setObject(u"summary", summary.toJson())
        .setObject(u"decisions", JsonFormHelpers::stringMap(decisions))
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// A run without disputes still needs a decisions object, an empty one; leaving the key out throws
// DecodingError.
ImportBatchPayloadV3 ImportBatchPayloadV3::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .sourceSystem = object.requireString(u"sourceSystem"),
        .sourceNamespace = object.requireString(u"sourceNamespace"),
        .sourceFileName = object.requireString(u"sourceFileName"),
        .sourceFileSHA256 = object.requireString(u"sourceFileSHA256"),
        .sourceFileSize = object.requireInt64(u"sourceFileSize"),
        .appliedAt = object.requireDate(u"appliedAt"),
        .summary = ImportSummary::fromJson(object.requireObject(u"summary")),
        .decisions = JsonFormHelpers::stringMap(object.requireObject(u"decisions")),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
