/*
 * Reduces mutation records to their local sequences, so that one list comparison checks both
 * content and order.
 */
#include "ReadsFixture.h"

#include "persistence/model/sync/PendingMutationMO.h"

using namespace Qt::StringLiterals;

QList<qint64> sequences(const QList<PendingMutationRecord> &records)
{
    QList<qint64> result;
    for (const PendingMutationRecord &record : records)
        result.append(record.localSequence);
    return result;
}
