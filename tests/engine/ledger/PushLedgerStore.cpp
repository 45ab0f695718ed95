/*
 * Builds the outbox situations the push tests start from. Records go in through the repository,
 * which queues their creates; further updates, state texts and delivery rows are then written by
 * hand inside commits, so a row can look as an earlier batch left it. Ledgers are made anew for
 * each call over the one store, which holds the state they share, and the store ID taken at
 * construction is handed to every push.
 */
#include "PushLedgerStore.h"

#include "LedgerRows.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/store/Condition.h"
#include "engine/ledger/SyncLedger.h"
#include "sync/protocol/PushOperation.h"

using namespace Qt::StringLiterals;

// The store is declared before storeID and so exists when this initializer calls ledger();
// swapping the two members would use it unconstructed.
PushLedgerStore::PushLedgerStore() : storeID(ledger().prepare().localStoreID) {}

SyncLedger PushLedgerStore::ledger()
{
    return SyncLedger(store.repository);
}

QList<PushOperation> PushLedgerStore::push(int limit, const QSet<QUuid> &excluding,
                                           const QSet<SyncEntityType> &heldTypes,
                                           const std::optional<QSet<qint64>> &allowedSchemas)
{
    return ledger().preparePush(excluding, limit, storeID, heldTypes, allowedSchemas);
}

QUuid PushLedgerStore::client(const QString &name)
{
    ClientDraft draft;
    draft.displayName = name;
    return store.repository.createClient(draft);
}

QUuid PushLedgerStore::pet(const QUuid &clientID)
{
    PetDraft draft;
    draft.ownerID = clientID;
    draft.name = u"Bello"_s;
    return store.repository.createPet(draft);
}

std::pair<QUuid, QUuid> PushLedgerStore::serverClientWithPet()
{
    const QUuid clientID = client();
    const QUuid petID = pet(clientID);
    // onlyRowOf needs the client to have a single row still, so creating the pet must not queue
    // another one for its owner.
    acknowledged(onlyRowOf(clientID), 1);
    acknowledged(onlyRowOf(petID), 1);
    return {clientID, petID};
}

PendingMutationMO &PushLedgerStore::update(const QString &entityType, const QUuid &entityID,
                                           std::optional<qint64> baseRevision)
{
    PendingMutationMO *added = nullptr;
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        added = &addLedgerOperation(store.context(), entityType, u"pending"_s);
        // Replaces the random ID, and below the counted sequence, that addLedgerOperation filled
        // in.
        added->setEntityID(entityID);
        added->setBaseServerRevision(baseRevision);
        // In line with the rows the repository queues.
        const qint64 sequence = commit.metadata.nextMutationSequence();
        // Takes the next number and moves the counter on: with 3 next, this row gets 3 and a later
        // repository write gets 4, so queue order holds.
        added->setLocalSequence(sequence);
        commit.metadata.setNextMutationSequence(sequence + 1);
    });
    return *added;
}

QList<PendingMutationMO *> PushLedgerStore::rowsOf(const QUuid &entityID)
{
    return ledger().operations(Condition::equals(u"entityID"_s, entityID));
}

PendingMutationMO &PushLedgerStore::onlyRowOf(const QUuid &entityID)
{
    const QList<PendingMutationMO *> rows = rowsOf(entityID);
    Q_ASSERT(rows.size() == 1);
    return *rows.first();
}

SyncDeliveryMO *PushLedgerStore::delivery(const PendingMutationMO &row)
{
    // A missing entry gives a null pointer, which callers have to expect.
    return ledger().deliveryMap().value(row.operationID().value_or(QUuid()));
}

void PushLedgerStore::setState(PendingMutationMO &row, const QString &state)
{
    commit([&] { row.setState(state); });
}

void PushLedgerStore::acknowledged(PendingMutationMO &row, qint64 revision)
{
    commit([&] {
        row.setState(u"acknowledged"_s);
        // The revision lives on the delivery, not on the outbox row; the row must have an
        // operation ID, as it is dereferenced here.
        ledger().insertDelivery(*row.operationID()).setAckRevision(revision);
    });
}

void PushLedgerStore::commit(const std::function<void()> &change)
{
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) { change(); });
}

QList<QUuid> batchIDs(const QList<PushOperation> &batch, QUuid PushOperation::*id)
{
    QList<QUuid> ids;
    for (const PushOperation &operation : batch)
        ids.append(operation.*id);
    return ids;
}
