#pragma once

#include "domain/backfill/LegacyFactItem.h"
#include "domain/backfill/LegacyFieldItem.h"
#include "domain/backfill/LegacyVisitTextCheck.h"
#include "domain/backfill/PlannedLegacyFact.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

/** What the stored legacy rows still add to today's data; computed afresh on every read. */
struct LegacyBackfillPlan
{
    QList<LegacyFactItem> weights;
    QList<LegacyFactItem> noteWeights;
    /** Rows whose "Notizen" mention a weight while "Rasse" gives one already. */
    int noteWeightsAlsoInField = 0;
    QList<LegacyFactItem> ages;
    QList<LegacyFactItem> behaviors;
    QList<LegacyFieldItem> breeds;
    QList<LegacyFieldItem> sexes;
    QList<LegacyFieldItem> phones;
    /** Rows with an at sign in any cell. */
    int emailsInSource = 0;
    QList<LegacyVisitTextCheck> visitTexts;
    /** Rows per resolution raw value. */
    QMap<QString, int> recordsByResolution;
    /** Rows matched to their visit or their pet. */
    int matchedRows = 0;
    /** Rows without a pet to attach facts to, by German reason. */
    QMap<QString, int> unmatchedRows;
    /** Rows whose pet or visit no longer fits, by German reason. */
    QMap<QString, int> ambiguousRows;

    /** weights, noteWeights, ages and behaviors, in this order. */
    QList<LegacyFactItem> factItems() const;
    /** The facts of the items to create, in item order. */
    QList<PlannedLegacyFact> plannedFacts() const;
    /** The facts of the items the user chose to skip, in item order. */
    QList<PlannedLegacyFact> plannedRejections() const;
    int openReviewCount() const;
    /** Items written already whose stored fact holds (active, proposed or unrecognised). */
    int appliedFactCount() const;
    /** Items written already whose stored fact is rejected or withdrawn. */
    int rejectedFactCount() const;
    /** Note weights, then "Rasse" weights, that carry a review reason and have a pet. */
    QList<LegacyFactItem> reviewItems() const;
    QList<LegacyFactItem> openItems() const;
    QList<LegacyFactItem> decidedItems() const;
    QList<LegacyFactItem> doneItems() const;
    QList<LegacyFactItem> unreadableItems() const;
    /** Fact items that stay in the import data only (ambiguous or unmatched), by reason. */
    QMap<QString, int> heldBackItems() const;
    /** Fact items whose cell could not be read. */
    int invalidItemCount() const;
    /**
     * Nothing to decide, write, or list as held back or unreadable: only then is the backfill
     * done ("Alles erledigt").
     */
    bool nothingLeftOpen() const;

    friend bool operator==(const LegacyBackfillPlan &, const LegacyBackfillPlan &) = default;
};
