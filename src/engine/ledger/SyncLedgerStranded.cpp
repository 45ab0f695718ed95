// Operations that nothing would ever send or close by itself: changes whose parent the server no
// longer has.

#include "engine/ledger/SyncLedger.h"

#include "domain/sync/MutationState.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"

using namespace Qt::StringLiterals;

// True when the context holds no record of that id, and also when it holds one that carries a
// tombstone. The answer comes from local data alone; the server is not asked.
bool SyncLedger::isGone(SyncEntityType type, const QUuid &id)
{
    return !SnapshotApplier::fetch(type, id, context())
        || TrashStore::isTombstoned(type, id, context());
}

// Closes the operation through supersedeOperations and, when it concerned a trash entry, goes on
// to decide whether that entry may stay. Operations on other types end after the first step.
void SyncLedger::closeOrphan(PendingMutationMO &operation, const QDateTime &now)
{
    supersedeOperations({&operation}, now, [](SyncDeliveryMO &delivery) {
        delivery.setLastErrorCode(u"entity_deleted"_s);
    });
    // Looked at only after the operation has been closed, so that hasOpenOperations asks about
    // what else is still open for the entry. Any such operation still needs the entry.
    const std::optional<QUuid> id = operation.entityID();
    if (operation.entityType() != enumRawValue(SyncEntityType::TrashEntry) || !id
        || hasOpenOperations(SyncEntityType::TrashEntry, *id))
        return;
    StoredObject *entry = SnapshotApplier::fetch(SyncEntityType::TrashEntry, *id, context());
    // An entry that already carries a server revision stays as it is.
    if (!entry || SnapshotApplier::serverRevision(*entry))
        return;
    // Deletion is the last resort: where a shadow exists and applyShadow succeeds, the entry is
    // kept.
    if (SyncShadowMO *shadow = fetchShadow(SyncEntityType::TrashEntry, *id);
        shadow && applyShadow(*shadow, SyncEntityType::TrashEntry, *id))
        return;
    // A deletion of records no store has any more; no other store keeps such an entry.
    context().deleteObject(entry);
}

// One create in an open state is enough; closed ones beside it do not count. While this holds,
// settleMissingParents leaves the child waiting.
bool SyncLedger::hasOpenCreate(SyncEntityType type, const QUuid &id)
{
    const QList<StoreValue> &open = openStates();
    for (const PendingMutationMO *create : createsOf(type, id)) {
        if (open.contains(StoreValue(create->state().value_or(QString()))))
            return true;
    }
    return false;
}

void SyncLedger::settleMissingParents(const QSet<QUuid> &operationIDs, const QUuid &expectedStoreID)
{
    if (operationIDs.isEmpty())
        return;
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireState(expectedStoreID);
        const QList<QUuid> ids(operationIDs.cbegin(), operationIDs.cend());
        const QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
        for (const QUuid &operationID : ids) {
            PendingMutationMO *operation = fetchOperation(operationID);
            const SyncDeliveryMO *delivery = deliveries.value(operationID);
            // The ids were gathered earlier, so each operation is looked at afresh: one that has
            // vanished, left Pending or last met another error is skipped.
            if (!operation || operation->state() != enumRawValue(MutationState::Pending) || !delivery
                || delivery->lastErrorCode() != u"parent_missing"_s)
                continue;
            bool orphaned = false;
            bool parentOpen = false;
            // Both flags are gathered over the parents before anything is decided, because one
            // gone parent outweighs the rest: with one gone and another whose create is open, the
            // operation is closed. Without parents both stay false and it becomes Failed.
            for (const auto &[type, id] : parentsOf(*operation)) {
                orphaned = orphaned || isGone(type, id);
                parentOpen = parentOpen || hasOpenCreate(type, id);
            }
            if (orphaned)
                closeOrphan(*operation, commit.now);
            else if (!parentOpen)
                // Sending it again brings the same answer: the user decides.
                operation->setState(enumRawValue(MutationState::Failed));
            // Otherwise it stays pending: it goes once the server has taken its parent.
        }
    });
}
