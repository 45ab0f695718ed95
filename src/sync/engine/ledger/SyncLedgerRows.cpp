// The ledger rows the push and the pull side share: deliveries, shadows, open operations.

#include "sync/engine/ledger/SyncLedger.h"

#include "domain/sync/MutationState.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncDeliveryMO.h"
#include "persistence/model/SyncShadowMO.h"
#include "persistence/model/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

PendingMutationMO *SyncLedger::fetchOperation(const QUuid &operationID)
{
    // Sorting by localSequence settles which row is taken should several carry the same operation
    // id.
    StoredObject *row = context().fetchFirst(
        FetchRequest(PendingMutationMO::entityName, Condition::equals(u"operationID"_s, operationID),
                     {SortKey{u"localSequence"_s, true}}, 1));
    // The cast passes null through and also turns a row of another class into null, so callers
    // must check the result before using it.
    return dynamic_cast<PendingMutationMO *>(row);
}

QHash<QUuid, SyncDeliveryMO *> SyncLedger::deliveryMap()
{
    QHash<QUuid, SyncDeliveryMO *> deliveries;
    for (SyncDeliveryMO *delivery :
         context().fetch<SyncDeliveryMO>(FetchRequest(SyncDeliveryMO::entityName, {}))) {
        // Deliveries without an operation id are left out. Should two rows share an id, insert
        // replaces the earlier entry, so the one fetched last stays in the map.
        if (const std::optional<QUuid> id = delivery->operationID())
            deliveries.insert(*id, delivery);
    }
    return deliveries;
}

SyncDeliveryMO &SyncLedger::insertDelivery(const QUuid &operationID)
{
    // No search for an existing row happens here, so the caller must know that the operation has
    // no delivery yet.
    SyncDeliveryMO &delivery = NewRow::insert<SyncDeliveryMO>(context());
    delivery.setOperationID(operationID);
    delivery.setAttemptCount(0);
    return delivery;
}

SyncShadowMO *SyncLedger::fetchShadow(SyncEntityType type, const QUuid &id)
{
    // Shadows are looked up with the key format of tombstones, so a change to TombstoneMO::keyFor
    // also changes which shadows are found.
    StoredObject *row = context().fetchFirst(FetchRequest(
        SyncShadowMO::entityName, Condition::equals(u"key"_s, TombstoneMO::keyFor(type, id)), {}, 1));
    return dynamic_cast<SyncShadowMO *>(row);
}

bool SyncLedger::hasOpenOperations(SyncEntityType type, const QUuid &id)
{
    QList<StoreValue> open;
    // A state missing from this list counts as closed, so a new state that still needs work has to
    // be added here.
    for (const MutationState state : {MutationState::Pending, MutationState::Sending,
                                      MutationState::Failed, MutationState::Conflict})
        open.append(enumRawValue(state));
    const Condition condition = Condition::equals(u"entityType"_s, enumRawValue(type))
        && Condition::equals(u"entityID"_s, id) && Condition::in(u"state"_s, open);
    return context().count(PendingMutationMO::entityName, condition) > 0;
}
