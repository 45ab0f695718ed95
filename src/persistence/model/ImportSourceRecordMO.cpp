/*
 * Converts a stored import source row into a snapshot and a sync payload, and writes its
 * structured parts back as JSON text. Reading runs in one direction: makePayload() builds on
 * makeSnapshot(), which refuses a row lacking a mandatory value with CRMError::corruptRecord. The
 * setters encode through importJSONText and the snapshot decodes the same columns again. The
 * columns themselves are nearly all declared optional, so completeness is checked at conversion
 * and not by the column declarations.
 */
#include "persistence/model/ImportSourceRecordMO.h"

#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

// Passed to every requireValue in these conversions, so the error names this kind of row whichever
// value is missing.
constexpr SyncEntityType importSourceRecordRowKind = SyncEntityType::ImportSourceRecord;

// An absent text gives no value; a present one must decode.
template <typename T>
std::optional<T> decodedIfPresent(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // A failed decode comes back as an empty optional and becomes corruptRecord here. Returning it
    // unchanged would make broken JSON look like a field that was never set.
    return requireValue(ImportJSON::decode<T>(text), importSourceRecordRowKind);
}

// The writing side of decodedIfPresent: an absent value is stored as an empty StoreValue and not
// as a JSON text, so the column has no text to decode later.
template <typename T>
StoreValue jsonTextIfPresent(const std::optional<T> &value)
{
    return value ? StoreValue(importJSONText(*value)) : StoreValue();
}

} // namespace

EntityDescription ImportSourceRecordMO::describe()
{
    // Even id and sourceKey are optional columns. A row without them can therefore be described
    // and loaded, and is refused only when makeSnapshot() asks for the value.
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"sourceKey"_s, AttributeType::Text)
        .optional(u"sourceSystem"_s, AttributeType::Text)
        .optional(u"sourceNamespace"_s, AttributeType::Text)
        .optional(u"sourcePageID"_s, AttributeType::Text)
        .optional(u"collectionID"_s, AttributeType::Text)
        .optional(u"collectionTitle"_s, AttributeType::Text)
        .optional(u"contentHash"_s, AttributeType::Text)
        .optional(u"originalsJSON"_s, AttributeType::Text)
        .optional(u"interpretationJSON"_s, AttributeType::Text)
        .optional(u"resolution"_s, AttributeType::Text)
        .optional(u"deferReason"_s, AttributeType::Text)
        .optional(u"clientID"_s, AttributeType::Uuid)
        .optional(u"petID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .optional(u"firstBatchID"_s, AttributeType::Uuid)
        .optional(u"lastBatchID"_s, AttributeType::Uuid)
        .optional(u"pendingChangeHash"_s, AttributeType::Text)
        .optional(u"pendingChangeJSON"_s, AttributeType::Text)
        .optional(u"pendingChangeBatchID"_s, AttributeType::Uuid);
    // Adds the sync columns after the twenty attributes above, so they begin at position 20
    // counted from 0. Adding an attribute before this call shifts them, and Attribute numbers have
    // to shift with them.
    describeSyncColumns(entity);
    // Cards show the legacy cells of their record; a new run finds records by their key.
    entity.index({u"sourceKey"_s})
        .index({u"clientID"_s})
        .index({u"petID"_s})
        .index({u"visitID"_s});
    return entity;
}

void ImportSourceRecordMO::setOriginals(const SourceOriginals &originals)
{
    // The encoding runs before setValue is entered, so when it throws
    // CRMError::payloadEncodingFailed the column keeps its previous text.
    setValue(OriginalsJSON, importJSONText(originals));
}

void ImportSourceRecordMO::setInterpretation(const std::optional<SourceInterpretation> &interpretation)
{
    setValue(InterpretationJSON, jsonTextIfPresent(interpretation));
}

void ImportSourceRecordMO::setPendingChange(const std::optional<PendingSourceChange> &change)
{
    // Touches the JSON column alone. The hash and the batch id of a pending change are columns of
    // their own and stay as they are, even when nullopt clears the JSON.
    setValue(PendingChangeJSON, jsonTextIfPresent(change));
}

ImportSourceRecordSnapshot ImportSourceRecordMO::makeSnapshot() const
{
    // Filled from top to bottom; the first mandatory value that is missing or unreadable throws,
    // so no partly filled snapshot reaches the caller.
    ImportSourceRecordSnapshot snapshot;
    snapshot.id = requireValue(id(), importSourceRecordRowKind);
    snapshot.sourceKey = requireValue(sourceKey(), importSourceRecordRowKind);
    snapshot.sourceSystem = requireValue(sourceSystem(), importSourceRecordRowKind);
    snapshot.pageID = requireValue(sourcePageID(), importSourceRecordRowKind);
    snapshot.contentHash = requireValue(contentHash(), importSourceRecordRowKind);
    // Exactly one of the three texts; no default, no fallback.
    const QString resolutionText = requireValue(resolution(), importSourceRecordRowKind);
    // The second of two checks: the line before refuses an absent text, this one a text that
    // matches no SourceResolution. Both end in the same corruptRecord.
    snapshot.resolution = requireValue(enumFromRawValue<SourceResolution>(resolutionText), importSourceRecordRowKind);
    snapshot.firstBatchID = requireValue(firstBatchID(), importSourceRecordRowKind);
    snapshot.lastBatchID = requireValue(lastBatchID(), importSourceRecordRowKind);
    snapshot.sync = requireValue(syncMetadata(), importSourceRecordRowKind);
    snapshot.originals = requireValue(ImportJSON::decode<SourceOriginals>(originalsJSON()), importSourceRecordRowKind);
    // Both JSON fields may be absent, but a text that is present and does not decode still fails
    // the whole snapshot.
    snapshot.interpretation = decodedIfPresent<SourceInterpretation>(interpretationJSON());
    snapshot.pendingChange = decodedIfPresent<PendingSourceChange>(pendingChangeJSON());
    // From here on the values are copied as optionals, and an absent one is a normal state, not a
    // corrupt row.
    snapshot.collectionTitle = collectionTitle();
    snapshot.deferReason = deferReason();
    snapshot.clientID = clientID();
    snapshot.petID = petID();
    snapshot.visitID = visitID();
    return snapshot;
}

ImportSourceRecordPayloadV3 ImportSourceRecordMO::makePayload() const
{
    // Going through the snapshot applies its checks to the payload too. It is deliberately not
    // const: moving out of a const object would silently copy the texts and originals.
    ImportSourceRecordSnapshot snapshot = makeSnapshot();
    ImportSourceRecordPayloadV3 payload;
    payload.id = snapshot.id;
    // Moved-from fields must not be read again below; each snapshot field is therefore used once.
    payload.sourceKey = std::move(snapshot.sourceKey);
    payload.sourceSystem = std::move(snapshot.sourceSystem);
    // The snapshot has no namespace, so it is read from the row. An absent one becomes an empty
    // text, and the payload no longer shows the difference.
    payload.sourceNamespace = sourceNamespace().value_or(QString());
    payload.sourcePageID = std::move(snapshot.pageID);
    // Like the namespace and pendingChangeBatchID, this comes straight from the row because the
    // snapshot is not filled with it.
    payload.collectionID = collectionID();
    payload.collectionTitle = std::move(snapshot.collectionTitle);
    payload.contentHash = std::move(snapshot.contentHash);
    payload.originals = std::move(snapshot.originals);
    payload.interpretation = std::move(snapshot.interpretation);
    payload.resolution = enumRawValue(snapshot.resolution);
    payload.deferReason = std::move(snapshot.deferReason);
    payload.clientID = snapshot.clientID;
    payload.petID = snapshot.petID;
    payload.visitID = snapshot.visitID;
    payload.firstBatchID = snapshot.firstBatchID;
    payload.lastBatchID = snapshot.lastBatchID;
    payload.pendingChange = std::move(snapshot.pendingChange);
    payload.pendingChangeBatchID = pendingChangeBatchID();
    payload.createdAt = snapshot.sync.createdAt;
    payload.updatedAt = snapshot.sync.updatedAt;
    payload.localVersion = snapshot.sync.localVersion;
    return payload;
}
