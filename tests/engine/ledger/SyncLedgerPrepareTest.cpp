/*
 * Checks how a ledger sets up and guards its state row: prepare() creates it, while identity() and
 * requireState() depend on it and refuse with storeChanged when the row or its store id is missing
 * or, for requireState(), different. Ledgers are built fresh for each call over one
 * RepositoryStore, so whatever carries over has to come from the store and not from the ledger
 * object.
 */
#include "engine/ledger/SyncLedger.h"

#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "repositories/RepositoryStore.h"
#include "engine/ledger/SyncLedgerError.h"

#include "LedgerRows.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The ledger error of one call on a fresh ledger over the store, or none. */
template <typename Call>
std::optional<SyncLedgerError> refusal(RepositoryStore &store, Call call)
{
    // A call that throws nothing gives nullopt, which is unequal to an expected error, so an
    // unexpected success fails the comparison in the test.
    return thrownBy<SyncLedgerError>([&] { call(SyncLedger(store.repository)); });
}

TEST(SyncLedgerPrepare, CreatesTheStateRowOnceAndKeepsIt)
{
    RepositoryStore store(StoreEnvironment::SyncTest);

    const SyncIdentity first = SyncLedger(store.repository).prepare();
    EXPECT_FALSE(first.localStoreID.isNull());
    EXPECT_EQ(first.instanceID, std::nullopt);
    EXPECT_EQ(first.cursor, 0);
    EXPECT_EQ(store.savedCount(SyncStateMO::entityName), 1);
    const SyncStateMO *state = SyncLedger(store.repository).fetchState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->createdAt(), store.now);

    // The clock moves on 60 seconds before the second prepare(), so a recreated or restamped row
    // would show: createdAt has to remain at the earlier time, now minus 60.
    store.now = store.now.addSecs(60);
    EXPECT_EQ(SyncLedger(store.repository).prepare(), first);
    EXPECT_EQ(SyncLedger(store.repository).identity(), first);
    EXPECT_EQ(store.savedCount(SyncStateMO::entityName), 1);
    EXPECT_EQ(SyncLedger(store.repository).fetchState()->createdAt(), store.now.addSecs(-60));
}

TEST(SyncLedgerPrepare, ReturnsOperationsLeftSendingToTheQueueButNotShopOnes)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    PendingMutationMO &visit = addLedgerOperation(store.context(), u"visit"_s, u"sending"_s);
    // Same state but another type: the visit goes back to pending, while the shop operation is
    // left in sending.
    PendingMutationMO &product = addLedgerOperation(store.context(), u"shopProduct"_s, u"sending"_s);
    ASSERT_TRUE(store.context().save());

    SyncLedger(store.repository).prepare();
    EXPECT_EQ(visit.state(), u"pending"_s);
    EXPECT_EQ(product.state(), u"sending"_s);
}

TEST(SyncLedgerPrepare, ProductionStoreIsPrepared)
{
    RepositoryStore store(StoreEnvironment::Production);
    const SyncIdentity identity = SyncLedger(store.repository).prepare();
    EXPECT_EQ(SyncLedger(store.repository).identity().localStoreID, identity.localStoreID);
}

class SyncLedgerRefusedEnvironment : public testing::TestWithParam<StoreEnvironment>
{
};

TEST_P(SyncLedgerRefusedEnvironment, RefusesWithoutWriting)
{
    RepositoryStore store(GetParam());
    const auto refused = refusal(store, [](SyncLedger ledger) { ledger.prepare(); });
    // This has to be an ASSERT, because the optional is dereferenced right after it.
    ASSERT_EQ(refused, SyncLedgerError::environmentNotAllowed());
    // The ledger's errors have no sentence of their own; screens show the general one.
    EXPECT_EQ(UserFacingMessage::text(*refused),
              u"Unbekannter Fehler (Tandor.SyncLedgerError 8). "
              u"Die Änderungen wurden nicht gespeichert."_s);
    EXPECT_EQ(store.savedCount(SyncStateMO::entityName), 0);
    // A revision still at 0 shows that no commit was made, which the missing row alone would not
    // prove.
    EXPECT_EQ(store.repository.revision(), 0);
}

INSTANTIATE_TEST_SUITE_P(Environments, SyncLedgerRefusedEnvironment,
                         testing::Values(StoreEnvironment::Development, StoreEnvironment::Test,
                                         StoreEnvironment::ImportReview));

TEST(SyncLedgerIdentity, MissingRowOrStoreIdIsStoreChanged)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    EXPECT_EQ(refusal(store, [](SyncLedger ledger) { ledger.identity(); }),
              SyncLedgerError::storeChanged());

    const SyncIdentity prepared = SyncLedger(store.repository).prepare();
    // The row stays but loses its store id, unlike the missing row above. Even the id that was
    // right until now is refused afterwards, because there is nothing left to compare it with.
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        SyncLedger(store.repository).fetchState()->setValue(SyncStateMO::LocalStoreID, std::nullopt);
    });
    EXPECT_EQ(refusal(store, [](SyncLedger ledger) { ledger.identity(); }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(refusal(store, [&](SyncLedger ledger) { ledger.requireState(prepared.localStoreID); }),
              SyncLedgerError::storeChanged());
}

TEST(SyncLedgerIdentity, RequireStateChecksTheLocalStoreId)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    // Here the id is refused because there is no state row yet; the same call after prepare() is
    // refused because the ids differ.
    EXPECT_EQ(refusal(store, [](SyncLedger ledger) { ledger.requireState(QUuid::createUuid()); }),
              SyncLedgerError::storeChanged());
    const SyncIdentity prepared = SyncLedger(store.repository).prepare();
    EXPECT_EQ(SyncLedger(store.repository).requireState(prepared.localStoreID).localStoreID(),
              prepared.localStoreID);
    EXPECT_EQ(refusal(store, [](SyncLedger ledger) { ledger.requireState(QUuid::createUuid()); }),
              SyncLedgerError::storeChanged());
}

} // namespace
