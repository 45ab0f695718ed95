/*
 * Folds a visit list into the card's figures in one pass, keeping completed visits apart from the
 * others.
 */
#include "domain/statistics/CardSummary.h"

#include "domain/dataset/DatasetVisit.h"

#include <QtCore/QSet>

CardSummary CardSummary::summary(const QList<DatasetVisit> &visits)
{
    CardSummary result;
    QSet<QUuid> seen;
    for (const DatasetVisit &visit : visits) {
        // The first entry of an id decides; a later one is skipped even if its status or amount
        // differs.
        if (seen.contains(visit.id))
            continue;
        seen.insert(visit.id);
        if (visit.status != VisitStatusValue::Completed) {
            ++result.otherVisits;
            continue;
        }
        ++result.completed;
        result.revenue.add(visit.amountCents);
        result.tips.add(visit.tipCents);
        if (visit.date && (!result.lastCompleted || *visit.date > *result.lastCompleted))
            result.lastCompleted = visit.date;
    }
    return result;
}
