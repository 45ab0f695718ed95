#pragma once

#include "domain/legacy/PendingSourceChange.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"
#include "domain/legacy/SourceResolution.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** The provenance row of one exported record that is written. */
struct PlannedSourceRecord
{
    QUuid id;
    bool isExisting = false;
    /** "notion:", the space id (or "unknown-space"), ":" and the page id. */
    QString sourceKey;
    QString pageID;
    QString contentHash;
    SourceOriginals originals;
    /** Absent for empty pages. */
    std::optional<SourceInterpretation> interpretation;
    SourceResolution resolution = SourceResolution::Imported;
    std::optional<QString> deferReason;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    std::optional<PendingSourceChange> pendingChange;

    friend bool operator==(const PlannedSourceRecord &, const PlannedSourceRecord &) = default;
};
