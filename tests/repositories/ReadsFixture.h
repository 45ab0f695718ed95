#pragma once

#include "RepositoryStore.h"

#include "domain/sync/MutationState.h"
#include "domain/sync/PendingMutationRecord.h"
#include "persistence/model/CommitContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class PendingMutationMO;

/** The local sequences of the records, in their order. */
QList<qint64> sequences(const QList<PendingMutationRecord> &records);

/** A repository over a fresh store; rows are written through commits, as the application does. */
class ReadsFixture : public testing::Test
{
protected:
    /** Runs `body(context)` as one user commit. */
    template <typename Body>
    void write(Body body)
    {
        store.repository.performCommit(MutationOrigin::User,
                                       [&](const CommitContext &commit) { body(commit.context); });
    }

    StoreContext &context() { return store.context(); }
    CRMRepository &repository() { return store.repository; }

    RepositoryStore store;
};
