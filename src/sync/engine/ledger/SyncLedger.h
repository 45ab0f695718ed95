#pragma once

#include "sync/engine/ledger/SyncIdentity.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

class Condition;
class CRMRepository;
class PendingMutationMO;
class StoreContext;
class SyncStateMO;

/**
 * The sync bookkeeping of one store, kept in rows of the store itself. Made afresh for every
 * call over the open repository; it holds nothing between calls. Main thread only: reads use
 * the repository's context directly, every write is one commit of the repository.
 */
class SyncLedger
{
public:
    explicit SyncLedger(CRMRepository &repository);

    /**
     * Makes the store ready for sync: in one commit creates the state row with a new local
     * store id when there is none, and puts operations a broken-off pass left in "sending"
     * back to "pending" (shop operations excepted). Throws SyncLedgerError::environmentNotAllowed
     * for a store that is neither sync test nor production, writing nothing.
     */
    SyncIdentity prepare();
    /** Throws SyncLedgerError::storeChanged when the state row or its local store id is missing. */
    SyncIdentity identity();

    /** The state row, or null. */
    SyncStateMO *fetchState();
    /**
     * The state row when it carries `expectedStoreID`; SyncLedgerError::storeChanged otherwise,
     * so that a pass never writes into a store that was switched or recreated under it.
     */
    SyncStateMO &requireState(const QUuid &expectedStoreID);

    /** The entity type text, "/" and the upper-case entity id; either part empty when absent. */
    static QString key(const PendingMutationMO &operation);
    /** Shop kinds and shop payload schemas are never pushed and are counted apart. */
    static bool isExcluded(const PendingMutationMO &operation);
    /** Outbox rows in local sequence order. */
    QList<PendingMutationMO *> operations(const Condition &condition);

private:
    StoreContext &context();
    void requireSyncEnvironment() const;

    CRMRepository &m_repository;
};
