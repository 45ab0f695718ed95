#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ImportSourceRecordPayloadV3.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;
class RowScan;

/**
 * One legacy record that an import has seen, with its original cells and what became of it.
 * Links to cards and batches are plain ids. The nested values are kept as JSON texts; which
 * attributes must be present is decided when the row is read.
 */
class ImportSourceRecordMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ImportSourceRecord");
    enum Attribute : int {
        Id, SourceKey, SourceSystem, SourceNamespace, SourcePageID, CollectionID, CollectionTitle,
        ContentHash, OriginalsJSON, InterpretationJSON, Resolution, DeferReason, ClientID, PetID,
        VisitID, FirstBatchID, LastBatchID, PendingChangeHash, PendingChangeJSON,
        PendingChangeBatchID, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> sourceKey() const { return value(SourceKey).toText(); }
    void setSourceKey(const QString &key) { setValue(SourceKey, key); }
    std::optional<QString> sourceSystem() const { return value(SourceSystem).toText(); }
    void setSourceSystem(const QString &system) { setValue(SourceSystem, system); }
    std::optional<QString> sourceNamespace() const { return value(SourceNamespace).toText(); }
    void setSourceNamespace(const std::optional<QString> &space)
    {
        setValue(SourceNamespace, StoreValue::fromOptional(space));
    }
    std::optional<QString> sourcePageID() const { return value(SourcePageID).toText(); }
    void setSourcePageID(const QString &pageID) { setValue(SourcePageID, pageID); }
    std::optional<QString> collectionID() const { return value(CollectionID).toText(); }
    void setCollectionID(const std::optional<QString> &id)
    {
        setValue(CollectionID, StoreValue::fromOptional(id));
    }
    std::optional<QString> collectionTitle() const { return value(CollectionTitle).toText(); }
    void setCollectionTitle(const std::optional<QString> &title)
    {
        setValue(CollectionTitle, StoreValue::fromOptional(title));
    }
    std::optional<QString> contentHash() const { return value(ContentHash).toText(); }
    void setContentHash(const QString &hash) { setValue(ContentHash, hash); }
    std::optional<QString> originalsJSON() const { return value(OriginalsJSON).toText(); }
    /** Written as ImportJSON; CRMError::payloadEncodingFailed when it cannot be. */
    void setOriginals(const SourceOriginals &originals);
    std::optional<QString> interpretationJSON() const { return value(InterpretationJSON).toText(); }
    void setInterpretation(const std::optional<SourceInterpretation> &interpretation);
    /** The stored text: "imported", "deferred" or "emptyPage" when the row is sound. */
    std::optional<QString> resolution() const { return value(Resolution).toText(); }
    void setResolution(SourceResolution resolution) { setValue(Resolution, enumRawValue(resolution)); }
    std::optional<QString> deferReason() const { return value(DeferReason).toText(); }
    void setDeferReason(const std::optional<QString> &reason)
    {
        setValue(DeferReason, StoreValue::fromOptional(reason));
    }
    std::optional<QUuid> clientID() const { return value(ClientID).toUuid(); }
    void setClientID(const std::optional<QUuid> &id)
    {
        setValue(ClientID, StoreValue::fromOptional(id));
    }
    std::optional<QUuid> petID() const { return value(PetID).toUuid(); }
    void setPetID(const std::optional<QUuid> &id) { setValue(PetID, StoreValue::fromOptional(id)); }
    std::optional<QUuid> visitID() const { return value(VisitID).toUuid(); }
    void setVisitID(const std::optional<QUuid> &id) { setValue(VisitID, StoreValue::fromOptional(id)); }
    std::optional<QUuid> firstBatchID() const { return value(FirstBatchID).toUuid(); }
    void setFirstBatchID(const QUuid &id) { setValue(FirstBatchID, id); }
    std::optional<QUuid> lastBatchID() const { return value(LastBatchID).toUuid(); }
    void setLastBatchID(const QUuid &id) { setValue(LastBatchID, id); }
    std::optional<QString> pendingChangeHash() const { return value(PendingChangeHash).toText(); }
    void setPendingChangeHash(const std::optional<QString> &hash)
    {
        setValue(PendingChangeHash, StoreValue::fromOptional(hash));
    }
    std::optional<QString> pendingChangeJSON() const { return value(PendingChangeJSON).toText(); }
    void setPendingChange(const std::optional<PendingSourceChange> &change);
    std::optional<QUuid> pendingChangeBatchID() const { return value(PendingChangeBatchID).toUuid(); }
    void setPendingChangeBatchID(const std::optional<QUuid> &id)
    {
        setValue(PendingChangeBatchID, StoreValue::fromOptional(id));
    }

    /** Throws CRMError::corruptRecord(importSourceRecord); no partial snapshot. */
    ImportSourceRecordSnapshot makeSnapshot() const;
    /** The columns to scan for makeSnapshot(const RowScan &), in Attribute order. */
    static const QStringList &scanColumns();
    /** The snapshot of a row scanned with scanColumns(); refuses a row as makeSnapshot() does. */
    static ImportSourceRecordSnapshot makeSnapshot(const RowScan &scan);
    /** The same of a scanned row's values copied out in column order, to be decoded elsewhere. */
    static ImportSourceRecordSnapshot makeSnapshot(const QList<StoreValue> &scanned);
    /** The snapshot plus the stored namespace, collection id and pending-change batch. */
    ImportSourceRecordPayloadV3 makePayload() const;

private:
    friend class EntityDescription;
    ImportSourceRecordMO() : SyncedStoredObject(CreatedAt) {}
};
