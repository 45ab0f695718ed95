/*
 * Checks what the sync ledger does with operations that have failed: listing them, retrying them
 * and discarding them. The helpers bring a row into that state the way a real exchange would, by
 * queuing it, pushing it and applying a rejection. A retry sends the same request again, while a
 * discard retires the row and, where its content can be read, queues a new operation from the
 * record as it now stands. The tests share one order of calls: the refusal comes first, then the
 * action, then a look at the rows, counts and next push.
 */
#include "sync/engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

#include "domain/clients/ClientDraft.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncDeliveryMO.h"
#include "sync/MutationEnvelope.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The server refuses the one operation sent. */
void refuse(PushLedgerStore &ledger, const QList<PushOperation> &sent)
{
    // The result names no operation, so exactly one sent operation must be passed along with it.
    // Code and field later appear joined as "invalid:name" in the failed list.
    PushResult refusal;
    refusal.status = PushResult::Status::Rejected;
    refusal.code = u"invalid"_s;
    refusal.field = u"name"_s;
    ledger.ledger().applyPushResults({refusal}, sent, ledger.storeID);
}

/** The client's edit through the repository, as the card's form saves it; its outbox row. */
PendingMutationMO &failedTestEdit(PushLedgerStore &ledger, const QUuid &client,
                          const std::function<void(ClientDraft &)> &change)
{
    const auto *row = ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client);
    const ClientDraft baseline = ClientDraft::fromRecord(row->makeRecord());
    // The draft starts as a copy of the baseline, so the two differ only in what the callback
    // changes, and the repository receives both. The client must exist, and the new outbox row is
    // taken to be the last one for it.
    ClientDraft draft = baseline;
    change(draft);
    ledger.store.repository.updateClient(client, draft, baseline);
    return *ledger.rowsOf(client).last();
}

/** Sends the row alone and has the server refuse it. */
PendingMutationMO &refusedOnce(PushLedgerStore &ledger, PendingMutationMO &row)
{
    // The row is not used to choose what is sent; the push takes whatever is next. The caller must
    // make sure that this row is the one that can go out.
    refuse(ledger, ledger.push(1));
    return row;
}

TEST(SyncLedgerFailed, ListsFailedOperationsWithTheirReasonButNotShopOnes)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &refused = refusedOnce(ledger, ledger.update(u"visit"_s, visit, 3));
    // Without a base revision the push cannot send this update and marks it as failed itself, so
    // there is no server answer and no time of sending to report.
    PendingMutationMO &unbased = ledger.update(u"pet"_s, QUuid::createUuid(), std::nullopt);
    ledger.push();
    PendingMutationMO &shop = ledger.update(u"shopSale"_s, QUuid::createUuid(), 1);
    // The shop row is failed as well but must be left out, which is why only two entries are
    // expected.
    ledger.setState(shop, u"failed"_s);

    const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0], (SyncFailedOperation{*refused.operationID(), SyncEntityType::Visit, visit,
                                              u"update"_s, u"invalid:name"_s, ledger.store.now,
                                              *refused.payload()}));
    EXPECT_EQ(failed[1].operationID, *unbased.operationID());
    EXPECT_EQ(failed[1].errorCode, u"no_base_revision"_s);
    EXPECT_EQ(failed[1].failedAt, unbased.enqueuedAt()) << "never sent: when it was made";
}

TEST(SyncLedgerFailed, RetrySendsTheFrozenRequestAgain)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 3);
    const QList<PushOperation> first = ledger.push();
    refuse(ledger, first);
    ASSERT_EQ(ledger.ledger().counts().failed, 1);

    EXPECT_TRUE(ledger.ledger().retryFailed(*row.operationID()));
    EXPECT_EQ(row.state(), u"pending"_s);
    EXPECT_EQ(ledger.ledger().counts().failed, 0);
    // The whole operation list is compared, so the retry must reuse the same operation id and
    // content and not build a new request. This push also moves the row on to sending, which the
    // next check relies on.
    EXPECT_EQ(ledger.push(), first);

    const qint64 revision = ledger.store.repository.revision();
    EXPECT_FALSE(ledger.ledger().retryFailed(*row.operationID())) << "it is sending, not failed";
    EXPECT_FALSE(ledger.ledger().discardFailed(QUuid::createUuid()));
    // An unchanged revision shows that the two refused calls did not commit anything.
    EXPECT_EQ(ledger.store.repository.revision(), revision);
}

TEST(SyncLedgerFailed, DiscardQueuesOnlyTheFieldsItChangedSoLaterChangesGo)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    ledger.acknowledged(ledger.onlyRowOf(client), 5);
    ledger.commit([&] {
        // Gives the record the revision the server acknowledged, so edits made after this are
        // based on revision 5 and can be sent.
        ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)->setServerRevision(5);
    });
    PendingMutationMO &refused = refusedOnce(
        ledger, failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.displayName = u"Anna Berger"_s; }));
    PendingMutationMO &later = failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.city = u"Bonn"_s; });
    EXPECT_EQ(ledger.push(), QList<PushOperation>{}) << "held behind the failed one";

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(refused.state(), u"superseded"_s);
    EXPECT_EQ(ledger.delivery(refused)->lastErrorCode(), u"discarded"_s);
    EXPECT_EQ(ledger.delivery(refused)->supersededAt(), ledger.store.now);
    const QList<PendingMutationMO *> rows = ledger.rowsOf(client);
    // The four rows are the acknowledged create, the discarded name edit, the waiting city edit
    // and the newly queued one.
    ASSERT_EQ(rows.size(), 4);
    const PendingMutationMO &fresh = *rows.last();
    EXPECT_EQ(fresh.operationType(), u"update"_s);
    EXPECT_EQ(fresh.baseServerRevision(), 5);
    const MutationEnvelope envelope = MutationEnvelope::decode(*fresh.payload());
    EXPECT_EQ(envelope.changedFields, QStringList{u"displayName"_s}) << "not the note nor the city";
    EXPECT_EQ(ledger.ledger().counts().failed, 0);
    EXPECT_EQ(ledger.ledger().counts().pending, 2);
    // Two rows are pending but only the older city edit goes out; the fresh row for the same
    // client has to wait its turn.
    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::operationID),
              QList<QUuid>{*later.operationID()});
}

TEST(SyncLedgerFailed, DiscardOfAnOperationWhoseFieldsDoNotReadQueuesNothing)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    ledger.acknowledged(ledger.onlyRowOf(client), 5);
    ledger.commit([&] {
        ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)->setServerRevision(5);
    });
    // This row is made by the test support and not by an edit, and its payload does not yield
    // changed fields, so there is nothing from which a replacement could be built.
    PendingMutationMO &refused = refusedOnce(ledger, ledger.update(u"client"_s, client, 5));

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(refused.state(), u"superseded"_s);
    EXPECT_EQ(ledger.rowsOf(client).size(), 2);
    // Superseded rows are in none of the counts, so only the acknowledged create remains and the
    // other members keep their defaults.
    EXPECT_EQ(ledger.ledger().counts(), SyncCounts{.acknowledged = 1});
}

TEST(SyncLedgerFailed, DiscardedCreateIsQueuedAgainWithTheChangesThatWaitedForIt)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    PendingMutationMO &refused = refusedOnce(ledger, ledger.onlyRowOf(client));
    // Has no base revision because the server has never accepted the client, so it depends on the
    // create that was refused.
    PendingMutationMO &waiting = ledger.update(u"client"_s, client, std::nullopt);

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(waiting.state(), u"superseded"_s);
    EXPECT_EQ(ledger.delivery(waiting)->lastErrorCode(), u"discarded"_s);
    const QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batch.size(), 1);
    // The server does not know the client yet, so the replacement must be a create again and not
    // an update. One operation is enough, as the waiting change was retired together with the
    // refused row.
    EXPECT_EQ(batch.first().operation, MutationOperation::Create);
    EXPECT_EQ(batch.first().entityID, client);
}

} // namespace
