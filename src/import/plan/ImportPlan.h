#pragma once

#include "domain/legacy/ImportSummary.h"
#include "import/plan/ImportDecisions.h"
#include "import/plan/ImportDispute.h"
#include "import/plan/PlannedClient.h"
#include "import/plan/PlannedPet.h"
#include "import/plan/PlannedSection.h"
#include "import/plan/PlannedSourceRecord.h"
#include "import/plan/PlannedSpeciesUpdate.h"
#include "import/plan/PlannedVisit.h"
#include "import/source/ImportSourceInfo.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

/** What one import would do to the store, fixed once made. */
struct ImportPlan
{
    ImportSourceInfo source;
    /** "notion-html-export" for the Notion workflow. */
    QString sourceSystem;
    /** The export's space id, "unknown-space" when it names none. */
    QString sourceNamespace;
    QString collectionID;
    QString collectionTitle;
    /** Fingerprint of the baseline the plan was made against. */
    QString baselineFingerprint;
    ImportDecisions decisions;
    QList<PlannedClient> clients;
    QList<PlannedPet> pets;
    QList<PlannedVisit> visits;
    QList<PlannedSpeciesUpdate> speciesUpdates;
    QList<PlannedSection> sections;
    QList<PlannedSourceRecord> sourceRecords;
    QList<ImportDispute> disputes;
    ImportSummary summary;
    QStringList warnings;
    /** Facts that contradict the store and were left unchanged. */
    QStringList contradictions;

    friend bool operator==(const ImportPlan &, const ImportPlan &) = default;

    /** Whether applying the plan would change the store. */
    bool hasChanges() const;

    /**
     * The id of the remark section a legacy record produces: the same on every device for the same
     * source key (SHA-256 based, version 5 and variant bits set).
     */
    static QUuid remarkSectionID(const QString &sourceKey);
};
