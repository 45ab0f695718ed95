/*
 * Fetches the delivery rows of the given operations in one query and indexes them by operation id;
 * an id without a row is simply absent from the result.
 */
#include "engine/ledger/SyncDeliveryLookup.h"

#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

QHash<QUuid, SyncDeliveryMO *> SyncDeliveryLookup::byOperation(StoreContext &context,
                                                                const QList<QUuid> &operationIDs)
{
    QHash<QUuid, SyncDeliveryMO *> deliveries;
    if (operationIDs.isEmpty())
        return deliveries;
    QList<StoreValue> ids;
    for (const QUuid &id : operationIDs)
        ids.append(id);
    for (SyncDeliveryMO *delivery : context.fetch<SyncDeliveryMO>(
             FetchRequest(SyncDeliveryMO::entityName, Condition::in(u"operationID"_s, ids)))) {
        // The condition matched on operationID, so it is set here; insert() replaces an earlier
        // row with the same id.
        deliveries.insert(*delivery->operationID(), delivery);
    }
    return deliveries;
}
