#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QUuid;
struct LegacyBackfillPlan;
struct LegacyFactItem;
struct PlannedLegacyFact;

/** The texts of the preview details and of what stays behind in the import data. */
class LegacyBackfillDetails
{
public:
    LegacyBackfillDetails() = delete;

    struct Row
    {
        QString label;
        QString value;

        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Count
    {
        QString reason;
        int count = 0;

        friend bool operator==(const Count &, const Count &) = default;
    };

    static QString title();
    /** "N neu", with " (davon M als Vorschlag)" when some of them are proposals. */
    static Row countRow(const QString &title, const QList<LegacyFactItem> &items);
    /** Weights, ages and behaviours, in this order. */
    static QList<Row> countRows(const LegacyBackfillPlan &plan);
    static Row alreadyTakenRow(const LegacyBackfillPlan &plan);
    static QStringList unreadableLines(const LegacyBackfillPlan &plan);
    /** Usable rows whose age has no number or unit. */
    static QStringList ageLines(const LegacyBackfillPlan &plan);
    /** Breed, sex and phone values that differ from today's. */
    static Row deviationRow(const LegacyBackfillPlan &plan);
    static QString proposalNote();
    /** One line per fact that will be written as a proposal; empty without one. */
    static QStringList proposalLines(const LegacyBackfillPlan &plan);
    /** The name the first fact item of this pet carries, or "Tier ohne Namen". */
    static QString petName(const QUuid &petID, const LegacyBackfillPlan &plan);
    /** The weight in German form, else the text in German quotation marks. */
    static QString display(const PlannedLegacyFact &fact);

    /** Held-back and unreadable fact items by reason, the largest group first. */
    static QList<Count> leftBehindCounts(const LegacyBackfillPlan &plan);
    static int leftBehindTotal(const LegacyBackfillPlan &plan);
    /** One line per held-back or unreadable item, in plan order. */
    static QStringList leftBehindLines(const LegacyBackfillPlan &plan);
};
