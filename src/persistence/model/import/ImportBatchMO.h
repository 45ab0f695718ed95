/*
 * Holds one import batch as typed accessors over stored attributes, addressed by the Attribute
 * enum. Plain values are set directly, while summary and decisions go in as objects and are kept
 * as JSON texts, which makeSnapshot decodes again. makePayload extends that snapshot for sync.
 */
#pragma once

#include "domain/legacy/ImportBatchSnapshot.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ImportBatchPayloadV3.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/** One applied import run: the file it read, its counters and the answers to its disputes. */
class ImportBatchMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ImportBatch");
    /* The same order as in describe(), with the four sync columns at the end. */
    enum Attribute : int {
        Id, SourceSystem, SourceNamespace, SourceFileName, SourceFileSHA256, SourceFileSize,
        AppliedAt, SummaryJSON, DecisionsJSON, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> sourceSystem() const { return value(SourceSystem).toText(); }
    void setSourceSystem(const QString &system) { setValue(SourceSystem, system); }
    std::optional<QString> sourceNamespace() const { return value(SourceNamespace).toText(); }
    void setSourceNamespace(const QString &space) { setValue(SourceNamespace, space); }
    std::optional<QString> sourceFileName() const { return value(SourceFileName).toText(); }
    void setSourceFileName(const QString &name) { setValue(SourceFileName, name); }
    std::optional<QString> sourceFileSHA256() const { return value(SourceFileSHA256).toText(); }
    void setSourceFileSHA256(const QString &hash) { setValue(SourceFileSHA256, hash); }
    /* A missing size reads as 0, so makeSnapshot does not fail on it as it does on a missing file
       name or hash. */
    qint64 sourceFileSize() const { return value(SourceFileSize).toInt64().value_or(0); }
    void setSourceFileSize(qint64 size) { setValue(SourceFileSize, size); }
    std::optional<QDateTime> appliedAt() const { return value(AppliedAt).toInstant(); }
    void setAppliedAt(const QDateTime &instant) { setValue(AppliedAt, instant); }
    /* The raw text, not decoded; a caller that needs the counters gets them from makeSnapshot. */
    std::optional<QString> summaryJSON() const { return value(SummaryJSON).toText(); }
    /** Written as ImportJSON; CRMError::payloadEncodingFailed when it cannot be. */
    void setSummary(const ImportSummary &summary);
    std::optional<QString> decisionsJSON() const { return value(DecisionsJSON).toText(); }
    /** Dispute id to chosen option id. */
    void setDecisions(const QMap<QString, QString> &decisions);

    /** Throws CRMError::corruptRecord(importBatch); no partial snapshot. */
    ImportBatchSnapshot makeSnapshot() const;
    /** Needs createdAt and updatedAt beyond what the snapshot needs. */
    ImportBatchPayloadV3 makePayload() const;

private:
    friend class EntityDescription;
    /* createdAt is at position 9, and the base is given that position alone, so the other sync
       columns must stay right behind it. */
    ImportBatchMO() : SyncedStoredObject(CreatedAt) {}
};
