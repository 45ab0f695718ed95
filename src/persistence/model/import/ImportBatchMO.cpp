/*
 * Describes the stored columns of an import batch, writes its counters and decisions as JSON texts
 * and reads the row back as a snapshot or a sync payload. makePayload builds on makeSnapshot and
 * adds the values that the snapshot leaves out.
 */
#include "persistence/model/import/ImportBatchMO.h"

#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType importBatchRowKind = SyncEntityType::ImportBatch;

} // namespace

EntityDescription ImportBatchMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"sourceSystem"_s, AttributeType::Text)
        .optional(u"sourceNamespace"_s, AttributeType::Text)
        .optional(u"sourceFileName"_s, AttributeType::Text)
        .optional(u"sourceFileSHA256"_s, AttributeType::Text)
        .required(u"sourceFileSize"_s, AttributeType::Int64)
        .optional(u"appliedAt"_s, AttributeType::Instant)
        .optional(u"summaryJSON"_s, AttributeType::Text)
        .optional(u"decisionsJSON"_s, AttributeType::Text);
    // createdAt and the other sync columns come last, as in the Attribute enum.
    describeSyncColumns(entity);
    return entity;
}

void ImportBatchMO::setSummary(const ImportSummary &summary)
{
    // The text is built before setValue runs, so a failed encoding leaves the stored summary as it
    // was.
    setValue(SummaryJSON, importJSONText(summary));
}

void ImportBatchMO::setDecisions(const QMap<QString, QString> &decisions)
{
    setValue(DecisionsJSON, importJSONText(decisions));
}

ImportBatchSnapshot ImportBatchMO::makeSnapshot() const
{
    ImportBatchSnapshot snapshot;
    snapshot.id = requireValue(id(), importBatchRowKind);
    snapshot.sourceFileName = requireValue(sourceFileName(), importBatchRowKind);
    snapshot.sourceFileSHA256 = requireValue(sourceFileSHA256(), importBatchRowKind);
    snapshot.appliedAt = requireValue(appliedAt(), importBatchRowKind);
    snapshot.sourceFileSize = sourceFileSize();
    // Both JSON texts must decode; no zero counters or empty answers stand in for a broken one.
    snapshot.summary = requireValue(ImportJSON::decode<ImportSummary>(summaryJSON()), importBatchRowKind);
    snapshot.decisions =
        requireValue(ImportJSON::decode<QMap<QString, QString>>(decisionsJSON()), importBatchRowKind);
    return snapshot;
}

ImportBatchPayloadV3 ImportBatchMO::makePayload() const
{
    // Not const, so that the texts and the decisions can be moved out below; they must not be read
    // from the snapshot afterwards.
    ImportBatchSnapshot snapshot = makeSnapshot();
    ImportBatchPayloadV3 payload;
    payload.id = snapshot.id;
    // System and namespace are not part of the snapshot, so they come from the row; a missing one
    // goes out as an empty text instead of failing.
    payload.sourceSystem = sourceSystem().value_or(QString());
    payload.sourceNamespace = sourceNamespace().value_or(QString());
    payload.sourceFileName = std::move(snapshot.sourceFileName);
    payload.sourceFileSHA256 = std::move(snapshot.sourceFileSHA256);
    payload.sourceFileSize = snapshot.sourceFileSize;
    payload.appliedAt = snapshot.appliedAt;
    payload.summary = snapshot.summary;
    payload.decisions = std::move(snapshot.decisions);
    payload.createdAt = requireValue(createdAt(), importBatchRowKind);
    payload.updatedAt = requireValue(updatedAt(), importBatchRowKind);
    payload.localVersion = localVersion();
    return payload;
}
