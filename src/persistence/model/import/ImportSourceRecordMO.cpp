/*
 * Maps one imported source record between its stored columns, a decoded snapshot and the sync
 * payload. A loaded object, a row scan and a list of copied values share one template for the
 * mapping, so all three get the same checks. That works because they are read by the same
 * attribute positions, which describe() and scanColumns() have to keep. makePayload starts from
 * the snapshot and adds the few columns it leaves out.
 */
#include "persistence/model/import/ImportSourceRecordMO.h"

#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"
#include "persistence/store/RowScan.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType importSourceRecordRowKind = SyncEntityType::ImportSourceRecord;

// An absent text gives no value; a present one must decode.
template <typename T>
std::optional<T> decodedIfPresent(const std::optional<QString> &text)
{
    // No stored text is a normal state here, unlike for the originals, which are required.
    if (!text)
        return std::nullopt;
    // A present text that does not decode raises the corrupt record error instead of passing as
    // absent, so damaged data does not go unnoticed.
    return requireValue(ImportJSON::decode<T>(text), importSourceRecordRowKind);
}

// Over a loaded object (StoredObjectColumns) or a row scanned with scanColumns().
template <typename Columns>
ImportSourceRecordSnapshot sourceRecordSnapshotOf(const Columns &row)
{
    using A = ImportSourceRecordMO::Attribute;
    constexpr SyncEntityType kind = importSourceRecordRowKind;
    ImportSourceRecordSnapshot snapshot;
    snapshot.id = requireValue(row.uuid(A::Id), kind);
    snapshot.sourceKey = requireValue(row.text(A::SourceKey), kind);
    snapshot.sourceSystem = requireValue(row.text(A::SourceSystem), kind);
    snapshot.pageID = requireValue(row.text(A::SourcePageID), kind);
    snapshot.contentHash = requireValue(row.text(A::ContentHash), kind);
    // Exactly one of the three texts; no default, no fallback.
    const QString resolutionText = requireValue(row.text(A::Resolution), kind);
    // A text outside the enum fails the snapshot, unlike the open enums of tags, which keep
    // unknown texts.
    snapshot.resolution = requireValue(enumFromRawValue<SourceResolution>(resolutionText), kind);
    snapshot.firstBatchID = requireValue(row.uuid(A::FirstBatchID), kind);
    snapshot.lastBatchID = requireValue(row.uuid(A::LastBatchID), kind);
    // Takes only the position of createdAt; the other sync columns are expected right after it.
    snapshot.sync = requireSyncMetadata(row, A::CreatedAt, kind);
    snapshot.originals =
        requireValue(ImportJSON::decode<SourceOriginals>(row.text(A::OriginalsJSON)), kind);
    snapshot.interpretation = decodedIfPresent<SourceInterpretation>(row.text(A::InterpretationJSON));
    snapshot.pendingChange = decodedIfPresent<PendingSourceChange>(row.text(A::PendingChangeJSON));
    // From here on a missing value is passed through as missing.
    snapshot.collectionTitle = row.text(A::CollectionTitle);
    snapshot.deferReason = row.text(A::DeferReason);
    snapshot.clientID = row.uuid(A::ClientID);
    snapshot.petID = row.uuid(A::PetID);
    snapshot.visitID = row.uuid(A::VisitID);
    return snapshot;
}

// The writing side of decodedIfPresent: no value gives an empty store value rather than a JSON
// text, so it reads back as absent.
template <typename T>
StoreValue jsonTextIfPresent(const std::optional<T> &value)
{
    return value ? StoreValue(importJSONText(*value)) : StoreValue();
}

} // namespace

EntityDescription ImportSourceRecordMO::describe()
{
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
    // The twenty own attributes come first, so createdAt lands at position 20, as in
    // scanColumns().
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
    setValue(OriginalsJSON, importJSONText(originals));
}

void ImportSourceRecordMO::setInterpretation(const std::optional<SourceInterpretation> &interpretation)
{
    setValue(InterpretationJSON, jsonTextIfPresent(interpretation));
}

// Writes the JSON text alone. pendingChangeHash and pendingChangeBatchID are columns of their own,
// and clearing the change here does not clear them.
void ImportSourceRecordMO::setPendingChange(const std::optional<PendingSourceChange> &change)
{
    setValue(PendingChangeJSON, jsonTextIfPresent(change));
}

ImportSourceRecordSnapshot ImportSourceRecordMO::makeSnapshot() const
{
    return sourceRecordSnapshotOf(StoredObjectColumns{*this});
}

const QStringList &ImportSourceRecordMO::scanColumns()
{
    // The order must match the Attribute enum, since a scanned row is read by position: swapping
    // clientID and petID, at 12 and 13, would exchange the two ids without an error, as both are
    // UUIDs. The list is built once, on the first call, so the returned reference stays valid.
    static const QStringList names{
        u"id"_s, u"sourceKey"_s, u"sourceSystem"_s, u"sourceNamespace"_s, u"sourcePageID"_s,
        u"collectionID"_s, u"collectionTitle"_s, u"contentHash"_s, u"originalsJSON"_s,
        u"interpretationJSON"_s, u"resolution"_s, u"deferReason"_s, u"clientID"_s, u"petID"_s,
        u"visitID"_s, u"firstBatchID"_s, u"lastBatchID"_s, u"pendingChangeHash"_s,
        u"pendingChangeJSON"_s, u"pendingChangeBatchID"_s, u"createdAt"_s, u"updatedAt"_s,
        u"localVersion"_s, u"serverRevision"_s};
    return names;
}

// Reads straight from the scan without loading an object; the scan must have been made with
// scanColumns().
ImportSourceRecordSnapshot ImportSourceRecordMO::makeSnapshot(const RowScan &scan)
{
    return sourceRecordSnapshotOf(scan);
}

// For a row held as a list of values, which must keep the order of scanColumns().
ImportSourceRecordSnapshot ImportSourceRecordMO::makeSnapshot(const QList<StoreValue> &scanned)
{
    return sourceRecordSnapshotOf(CopiedColumns{scanned});
}

ImportSourceRecordPayloadV3 ImportSourceRecordMO::makePayload() const
{
    // A mutable local, so that its texts and decoded values can be moved into the payload; a moved
    // field must not be read again.
    ImportSourceRecordSnapshot snapshot = makeSnapshot();
    ImportSourceRecordPayloadV3 payload;
    payload.id = snapshot.id;
    payload.sourceKey = std::move(snapshot.sourceKey);
    payload.sourceSystem = std::move(snapshot.sourceSystem);
    // The snapshot is not given the namespace, collection id or pending batch id, so they come
    // from the row. Of these, only the namespace turns a missing value into an empty text.
    payload.sourceNamespace = sourceNamespace().value_or(QString());
    payload.sourcePageID = std::move(snapshot.pageID);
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
