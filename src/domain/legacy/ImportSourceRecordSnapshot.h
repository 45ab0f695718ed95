#pragma once

#include "domain/legacy/PendingSourceChange.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"
#include "domain/legacy/SourceResolution.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** A stored legacy record as cards, the import review and the backfill read it. */
struct ImportSourceRecordSnapshot
{
    QUuid id;
    QString sourceKey;
    QString sourceSystem;
    QString pageID;
    std::optional<QString> collectionTitle;
    QString contentHash;
    SourceOriginals originals;
    std::optional<SourceInterpretation> interpretation;
    SourceResolution resolution = SourceResolution::Imported;
    std::optional<QString> deferReason;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    QUuid firstBatchID;
    QUuid lastBatchID;
    std::optional<PendingSourceChange> pendingChange;
    SyncMetadata sync;

    /** The ISO visit day the planner read, if it read one. */
    std::optional<QString> interpretedVisitDate() const
    {
        return interpretation ? interpretation->visitDate : std::nullopt;
    }

    friend bool operator==(const ImportSourceRecordSnapshot &, const ImportSourceRecordSnapshot &) = default;
};
