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
    /** Answered with a missing dependency because the record is in the server's trash. */
    QSet<QUuid> heldInTrash;
    /** A trash entry was acknowledged, or a record closed because the server deleted it. */
    bool trashChanged = false;

    friend bool operator==(const PushRoundSummary &, const PushRoundSummary &) = default;
};
