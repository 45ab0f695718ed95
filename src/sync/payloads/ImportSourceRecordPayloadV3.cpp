/*
 * Converts one imported source record to and from JSON, nested values included. The originals are
 * required and written as an object, whereas interpretation and pendingChange may be absent and go
 * through objectOrNull and optionalValue. The links to clients, pets, visits and batches travel as
 * bare UUIDs and are not looked up here.
 */
#include "sync/payloads/ImportSourceRecordPayloadV3.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ImportSourceRecordPayloadV3::toJson() const
{
    JsonObjectWriter object;
    // setObject fits originals, which is there for every record. The two optional nested values
    // need setValue, because objectOrNull can yield null in place of an object.
    object.setUuid(u"id", id)
        .setString(u"sourceKey", sourceKey)
        .setString(u"sourceSystem", sourceSystem)
        .setString(u"sourceNamespace", sourceNamespace)
        .setString(u"sourcePageID", sourcePageID)
        .setString(u"collectionID", collectionID)
        .setString(u"collectionTitle", collectionTitle)
        .setString(u"contentHash", contentHash)
        .setObject(u"originals", originals.toJson())
        .setValue(u"interpretation", JsonFormHelpers::objectOrNull(interpretation))
        .setString(u"resolution", resolution)
        .setString(u"deferReason", deferReason)
        .setUuid(u"clientID", clientID)
        .setUuid(u"petID", petID)
        .setUuid(u"visitID", visitID)
        .setUuid(u"firstBatchID", firstBatchID)
        .setUuid(u"lastBatchID", lastBatchID)
        .setValue(u"pendingChange", JsonFormHelpers::objectOrNull(pendingChange))
        .setUuid(u"pendingChangeBatchID", pendingChangeBatchID)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// clientID, petID and visitID are optional one by one, so a record with a client but no pet
// decodes. Both batch IDs are required, even when firstBatchID and lastBatchID are the same.
ImportSourceRecordPayloadV3 ImportSourceRecordPayloadV3::fromJson(const JsonObjectReader &object)
{
    // pendingChange and pendingChangeBatchID are read separately, with no check that they come
    // together; code that needs the pair has to test both. If a nested fromJson throws, no partly
    // filled record is returned.
    return {
        .id = object.requireUuid(u"id"),
        .sourceKey = object.requireString(u"sourceKey"),
        .sourceSystem = object.requireString(u"sourceSystem"),
        .sourceNamespace = object.requireString(u"sourceNamespace"),
        .sourcePageID = object.requireString(u"sourcePageID"),
        .collectionID = object.optionalString(u"collectionID"),
        .collectionTitle = object.optionalString(u"collectionTitle"),
        .contentHash = object.requireString(u"contentHash"),
        .originals = SourceOriginals::fromJson(object.requireObject(u"originals")),
        .interpretation = JsonFormHelpers::optionalValue<SourceInterpretation>(object, u"interpretation"),
        .resolution = object.requireString(u"resolution"),
        .deferReason = object.optionalString(u"deferReason"),
        .clientID = object.optionalUuid(u"clientID"),
        .petID = object.optionalUuid(u"petID"),
        .visitID = object.optionalUuid(u"visitID"),
        .firstBatchID = object.requireUuid(u"firstBatchID"),
        .lastBatchID = object.requireUuid(u"lastBatchID"),
        .pendingChange = JsonFormHelpers::optionalValue<PendingSourceChange>(object, u"pendingChange"),
        .pendingChangeBatchID = object.optionalUuid(u"pendingChangeBatchID"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
