/*
 * Checks how applying a server snapshot treats a booking intake whose local decision may still be
 * waiting in the outbox. The same record is built in both stores, the local one gets its own
 * decision and a queued mutation, and the server's version with another decision is applied over
 * it. Until that mutation is acknowledged the local decision wins, while the remaining state
 * follows the server.
 */
#include "ApplierStores.h"

#include "domain/sync/MutationState.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "engine/applier/SnapshotApplier.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Queues an update for the intake in the given state. Entity type and id tie it to the record, so
// the id must be the one the snapshot is applied to.
void snapshotIntakeQueue(StoreContext &context, const QUuid &id, MutationState state)
{
    auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
    row->setOperationID(QUuid::createUuid());
    row->setEntityType(enumRawValue(SyncEntityType::BookingIntake));
    row->setEntityID(id);
    row->setOperationType(u"update"_s);
    row->setPayload(QByteArray("{}"));
    row->setPayloadSchemaVersion(5);
    row->setLocalSequence(1);
    row->setEnqueuedAt(testInstant());
    row->setEntityLocalVersion(2);
    row->setState(enumRawValue(state));
    row->setOrigin(u"user"_s);
}

TEST(SnapshotApplierIntake, KeepsADecisionNotYetDeliveredAndTakesTheRest)
{
    // Failed belongs to the undelivered states: the server has not taken that decision, so it must
    // not be lost.
    for (MutationState state : {MutationState::Pending, MutationState::Sending, MutationState::Failed,
                                MutationState::Acknowledged}) {
        ApplierStores stores;
        BookingIntakeMO *remote = addBookingIntake(*stores.server, 4711);
        BookingIntakeMO *local = addBookingIntake(*stores.local, 4711);
        // The builders make two unrelated rows. Taking over id and connector turns them into one
        // record known to both sides.
        local->setId(*remote->id());
        local->setConnectorID(*remote->connectorID());
        const IntakeDecision mine = decisionTo(IntakeDecision::Action::CreateClient);
        local->setDecision(mine);
        snapshotIntakeQueue(*stores.local, *remote->id(), state);
        ASSERT_TRUE(stores.local->save());
        // The server's version differs in state, decision and result, so each check below can tell
        // which side a value came from.
        BookingIntakePayloadV5 changed = remote->makePayload();
        changed.state = u"needsMatch"_s;
        changed.decision = decisionTo(IntakeDecision::Action::UseClient);
        changed.decisionResult = u"applied"_s;
        remote->apply(changed);

        SnapshotApplier::apply(SyncEntityType::BookingIntake, *remote->id(), 9,
                               snapshotOf(SyncEntityType::BookingIntake, remote), *stores.local, false);
        const BookingIntakeRecord record = local->makeRecord();
        const bool undelivered = state != MutationState::Acknowledged;
        EXPECT_EQ(record.state.rawValue(), u"needsMatch"_s) << enumRawValue(state).toStdString();
        EXPECT_EQ(record.decision, undelivered ? std::optional(mine) : changed.decision)
            << enumRawValue(state).toStdString();
        // The result belongs to the server's decision, so it is held back along with it. Otherwise
        // "applied" would stand beside a local decision that was not applied.
        EXPECT_EQ(record.decisionResult, undelivered ? std::nullopt : changed.decisionResult);
    }
}

} // namespace
