#pragma once

#include "domain/legacy/PendingSourceChange.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * One record of the legacy export on the wire: its original cells, what the planner read out
 * of them and what became of it. The nested import values keep their own stored JSON forms.
 */
struct ImportSourceRecordPayloadV3
{
    static constexpr SyncEntityType entityType = SyncEntityType::ImportSourceRecord;

    QUuid id;
    QString sourceKey;
    QString sourceSystem;
    QString sourceNamespace;
    QString sourcePageID;
    std::optional<QString> collectionID;
    std::optional<QString> collectionTitle;
    QString contentHash;
    SourceOriginals originals;
    std::optional<SourceInterpretation> interpretation;
    /** Any text; whether it is a known resolution is the stored entity's business. */
    QString resolution;
    std::optional<QString> deferReason;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    QUuid firstBatchID;
    QUuid lastBatchID;
    std::optional<PendingSourceChange> pendingChange;
    std::optional<QUuid> pendingChangeBatchID;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ImportSourceRecordPayloadV3 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ImportSourceRecordPayloadV3 &, const ImportSourceRecordPayloadV3 &) = default;
};
