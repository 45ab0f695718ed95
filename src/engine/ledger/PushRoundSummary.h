#pragma once

#include <QtCore/QSet>
#include <QtCore/QUuid>

/** What one answered push batch did; tells the engine whether to send the next batch. */
struct PushRoundSummary
{
    /** Closed in this batch: acknowledged, identical conflicts, refusals closed by the ledger. */
    int acknowledged = 0;
    /** Conflicts that stay open. */
    int conflicts = 0;
    /** Rejections that made the operation failed. */
    int rejected = 0;
    /** Answered with a missing dependency; not offered again in this exchange. */
    QSet<QUuid> dependencyMissing;
    /** Some operation went back to pending for a reason that another batch would meet too. */
    bool retryLater = false;
    /**
     * Answered "not processed": the server stopped early. The next batch may go on when others
     * of this batch were settled.
     */
    int notProcessed = 0;
    /** Answered with a missing dependency because the record is in the server's trash. */
    QSet<QUuid> heldInTrash;
    /** A trash entry was acknowledged, or a record closed because the server deleted it. */
    bool trashChanged = false;
    /** Local restores of trash entries that the server's version put back into the trash. */
    int restoresUndone = 0;

    /** Operations of the batch that got a final or a conflicting answer. */
    int settled() const
    {
        return acknowledged + conflicts + rejected + int(dependencyMissing.size());
    }

    friend bool operator==(const PushRoundSummary &, const PushRoundSummary &) = default;
};
