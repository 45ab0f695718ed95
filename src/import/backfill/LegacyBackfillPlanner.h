#pragma once

#include "domain/backfill/LegacyAgeClass.h"
#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/LegacyBackfillPlan.h"
#include "domain/backfill/LegacyRowMatch.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class LegacyBackfillRows;

/**
 * Works out what the stored legacy rows still add: dated pet facts, information-only field
 * comparisons and visit text checks. Pure functions over the input; two runs over one input
 * give equal plans.
 */
class LegacyBackfillPlanner
{
public:
    LegacyBackfillPlanner() = delete;

    static LegacyBackfillPlan plan(const LegacyBackfillInput &input);
    /** How the row relates to today's pet and visit, and the day its facts are dated on. */
    static LegacyRowMatch match(const LegacySourceRow &row, const LegacyBackfillInput &input);
    /** Source key to the reason a "Rasse" weight waits for review, over the rows in order. */
    static QHash<QString, QString> weightReviewReasons(const QList<LegacySourceRow> &rows,
                                                       const LegacyBackfillInput &input);
    static LegacyAgeClass classifyAge(const QString &text);
    /** The first kilogram mention of a "Notizen" cell ("ca. 12 kg", "10-12 kilo"). */
    static std::optional<QString> kgMention(const QString &notes);
    /** Breed or sex of the rows' pets against today's; none for phone. */
    static QList<LegacyFieldItem> petFields(const QList<LegacySourceRow> &rows,
                                            const LegacyBackfillInput &input,
                                            LegacyFieldItem::Field field);
    /** The rows' phone numbers against their clients' stored ones. */
    static QList<LegacyFieldItem>
    phoneFields(const QList<LegacySourceRow> &rows,
                const QHash<QUuid, QList<LegacyBackfillInput::Contact>> &contactsByClient);

private:
    friend class LegacyBackfillRows;

    static QHash<QString, QString> weightReviewReasons(const LegacyBackfillRows &rows);
    static QList<LegacyFieldItem> petFields(const LegacyBackfillRows &rows,
                                            LegacyFieldItem::Field field);
    static QList<LegacyFieldItem>
    phoneFields(const LegacyBackfillRows &rows,
                const QHash<QUuid, QList<LegacyBackfillInput::Contact>> &contactsByClient);
};
