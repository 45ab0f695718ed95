#include "sync/engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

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
    PushResult refusal;
    refusal.status = PushResult::Status::Rejected;
    refusal.code = u"invalid"_s;
    refusal.field = u"name"_s;
    ledger.ledger().applyPushResults({refusal}, sent, ledger.storeID);
}

/** Sends the row alone and has the server refuse it. */
PendingMutationMO &refusedOnce(PushLedgerStore &ledger, PendingMutationMO &row)
{
    refuse(ledger, ledger.push(1));
    return row;
}

TEST(SyncLedgerFailed, ListsFailedOperationsWithTheirReasonButNotShopOnes)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &refused = refusedOnce(ledger, ledger.update(u"visit"_s, visit, 3));
    PendingMutationMO &unbased = ledger.update(u"pet"_s, QUuid::createUuid(), std::nullopt);
    ledger.push();
    PendingMutationMO &shop = ledger.update(u"shopSale"_s, QUuid::createUuid(), 1);
    ledger.setState(shop, u"failed"_s);

    const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0], (SyncFailedOperation{*refused.operationID(), SyncEntityType::Visit, visit,
                                              u"update"_s, u"invalid:name"_s, ledger.store.now}));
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
    EXPECT_EQ(ledger.push(), first);

    const qint64 revision = ledger.store.repository.revision();
    EXPECT_FALSE(ledger.ledger().retryFailed(*row.operationID())) << "it is sending, not failed";
    EXPECT_FALSE(ledger.ledger().discardFailed(QUuid::createUuid()));
    EXPECT_EQ(ledger.store.repository.revision(), revision);
}

} // namespace
