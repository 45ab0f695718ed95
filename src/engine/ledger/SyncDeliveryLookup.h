#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

class StoreContext;
class SyncDeliveryMO;

/** The delivery rows of a few operations, read by their indexed id instead of all at once. */
namespace SyncDeliveryLookup {

/** By operation id; of two rows with one id the one stored later wins, as in deliveryMap(). */
QHash<QUuid, SyncDeliveryMO *> byOperation(StoreContext &context, const QList<QUuid> &operationIDs);

} // namespace SyncDeliveryLookup
