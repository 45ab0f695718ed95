#pragma once

#include "domain/ImportSummary.h"
#include "import/ImportDecisions.h"
#include "import/ImportDispute.h"
#include "import/ImportSourceInfo.h"
#include "import/PlannedClient.h"
#include "import/PlannedPet.h"
#include "import/PlannedSection.h"
#include "import/PlannedSourceRecord.h"
#include "import/PlannedSpeciesUpdate.h"
#include "import/PlannedVisit.h"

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
     * The id of the remark section a legacy record produces: the same on every Mac for the same
     * source key (SHA-256 based, version 5 and variant bits set).
     */
    static QUuid remarkSectionID(const QString &sourceKey);
};
