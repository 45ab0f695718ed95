#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "domain/sync/SyncEntityType.h"
#include "sync/engine/ledger/SyncCounts.h"
#include "sync/engine/ledger/SyncIdentity.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class Condition;
class CRMRepository;
class PendingMutationMO;
struct SessionResponse;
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

    /**
     * Binds the store to the server of `session` at `origin`, or makes sure it is still that
     * one, in one commit. Throws environmentNotAllowed and serverEnvironmentMismatch before
     * anything is written; storeChanged, originChanged, instanceChanged and deviceChanged from
     * the commit, which then saves nothing. A later binding may only refresh the device label.
     */
    void bind(const SessionResponse &session, const QString &origin, const QUuid &expectedStoreID);
    /** None when nothing is stored or the text is not a JSON array of strings. */
    std::optional<QSet<QString>> capabilityCoverage();
    /** The names sorted ascending as a compact JSON array. */
    static QString encodeCoverage(const QSet<QString> &names);
    SyncCounts counts();
    /**
     * The open operations that wait because the server does not take their kind (`types`) or,
     * when `allowedSchemas` is given, their payload schema yet; shop operations never count.
     */
    int heldOperationCount(const QSet<SyncEntityType> &types,
                           const std::optional<QSet<qint64>> &allowedSchemas);
    /** The pending operations that wait because their record lies in a trash entry the server knows. */
    int trashHeldOperationCount();
    /**
     * The operation keys of the pending operations on records inside a trashed entry that the
     * server holds and that has no unsent change of its own: the server would refuse them.
     */
    QSet<QString> heldInTrashKeys(const QList<PendingMutationMO *> &all);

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
    StoreEnvironment requireSyncEnvironment() const;

    CRMRepository &m_repository;
};
