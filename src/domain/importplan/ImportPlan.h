#pragma once

#include "domain/legacy/ImportSummary.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/PlannedClient.h"
#include "domain/importplan/PlannedPet.h"
#include "domain/importplan/PlannedSection.h"
#include "domain/importplan/PlannedSourceRecord.h"
#include "domain/importplan/PlannedSpeciesUpdate.h"
#include "domain/importplan/PlannedVisit.h"
#include "domain/importplan/ImportSourceInfo.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

/** What one import would do to the store, fixed once made. */
struct ImportPlan
{
    /** The source system of a Notion export, on the plan and on every visit it plans. */
    static inline const QString notionSourceSystem = QStringLiteral("notion-html-export");

    ImportSourceInfo source;
    /** notionSourceSystem for the Notion workflow. */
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
