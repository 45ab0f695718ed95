#pragma once

#include "repositories/RepositoryStore.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class PendingMutationMO;
class SyncDeliveryMO;
class SyncLedger;
struct PushOperation;

/** A prepared sync-test store with the outbox rows the push side is tried on. */
class PushLedgerStore
{
public:
    PushLedgerStore();

    SyncLedger ledger();
    /** One batch as the engine asks for it. */
    QList<PushOperation> push(int limit = 50, const QSet<QUuid> &excluding = {},
                              const QSet<SyncEntityType> &heldTypes = {},
                              const std::optional<QSet<qint64>> &allowedSchemas = std::nullopt);

    /** A client made through the repository, with its outbox create. */
    QUuid client(const QString &name = QStringLiteral("Anna Berg"));
    /** A pet of the client made through the repository, with its outbox create. */
    QUuid pet(const QUuid &clientID);
    /** A client with a pet, both created here and acknowledged by the server at revision 1. */
    std::pair<QUuid, QUuid> serverClientWithPet();
    /** An outbox update of the record, after every row queued so far. */
    PendingMutationMO &update(const QString &entityType, const QUuid &entityID,
                              std::optional<qint64> baseRevision);
    /** The record's outbox rows in queue order. */
    QList<PendingMutationMO *> rowsOf(const QUuid &entityID);
    PendingMutationMO &onlyRowOf(const QUuid &entityID);
    /** The operation's delivery row, or null. */
    SyncDeliveryMO *delivery(const PendingMutationMO &row);

    /** Saves a state text on the row. */
    void setState(PendingMutationMO &row, const QString &state);
    /** Saves the row as acknowledged at `revision`, as a past batch left it. */
    void acknowledged(PendingMutationMO &row, qint64 revision);
    /** Runs `change` in one commit of the repository. */
    void commit(const std::function<void()> &change);

    RepositoryStore store{StoreEnvironment::SyncTest};
    QUuid storeID;
};

/** One id of each operation of a batch, in send order. */
QList<QUuid> batchIDs(const QList<PushOperation> &batch, QUuid PushOperation::*id);
