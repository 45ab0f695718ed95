/*
 * Turns the list of changed fields into one outbox update. Both overloads end in the same steps,
 * so with an empty list the row keeps its version and time.
 */
#include "repositories/RowMerge.h"

#include "persistence/model/CommitContext.h"
#include "persistence/model/SyncedStoredObject.h"
#include "persistence/model/sync/OutboxWriter.h"

void RowMerge::queueUpdate(SyncedStoredObject &row, const CommitContext &commit,
                           const std::function<EntityPayload()> &makePayload) const
{
    if (m_changed.isEmpty())
        return;
    const std::optional<qint64> baseRevision = row.serverRevision();
    // Stamped before makePayload() runs, so a payload built from the row carries the new values:
    // version 4 is queued as 5.
    row.setLocalVersion(row.localVersion() + 1);
    row.setUpdatedAt(commit.now);
    OutboxWriter::enqueue(makePayload(), MutationOperation::Update, m_changed, baseRevision,
                          row.localVersion(), commit);
}

void RowMerge::queueUpdate(SyncedStoredObject &row, const QStringList &changed,
                           const CommitContext &commit,
                           const std::function<EntityPayload()> &makePayload)
{
    // Only satisfies the constructor; queueUpdate() never uses the merge.
    EditMerge noMerge;
    RowMerge written(noMerge);
    written.m_changed = changed;
    written.queueUpdate(row, commit, makePayload);
}
