// The ledger rows the push and the pull side share: deliveries, shadows, open operations.

#include "engine/ledger/SyncLedger.h"

#include "base/app/Logging.h"
#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"
#include "engine/ledger/SyncLedgerError.h"

using namespace Qt::StringLiterals;

PendingMutationMO *SyncLedger::fetchOperation(const QUuid &operationID)
{
    StoredObject *row = context().fetchFirst(
        FetchRequest(PendingMutationMO::entityName, Condition::equals(u"operationID"_s, operationID),
                     {SortKey{u"localSequence"_s, true}}, 1));
    return dynamic_cast<PendingMutationMO *>(row);
}

QHash<QUuid, SyncDeliveryMO *> SyncLedger::deliveryMap()
{
    QHash<QUuid, SyncDeliveryMO *> deliveries;
    for (SyncDeliveryMO *delivery :
         context().fetch<SyncDeliveryMO>(FetchRequest(SyncDeliveryMO::entityName, {}))) {
        if (const std::optional<QUuid> id = delivery->operationID())
            deliveries.insert(*id, delivery);
    }
    return deliveries;
}

SyncDeliveryMO &SyncLedger::insertDelivery(const QUuid &operationID)
{
    SyncDeliveryMO &delivery = NewRow::insert<SyncDeliveryMO>(context());
    delivery.setOperationID(operationID);
    delivery.setAttemptCount(0);
    return delivery;
}

SyncShadowMO *SyncLedger::fetchShadow(SyncEntityType type, const QUuid &id)
{
    StoredObject *row = context().fetchFirst(FetchRequest(
        SyncShadowMO::entityName, Condition::equals(u"key"_s, TombstoneMO::keyFor(type, id)), {}, 1));
    return dynamic_cast<SyncShadowMO *>(row);
}

void SyncLedger::keepServerVersion(SyncEntityType type, const QUuid &id, qint64 revision,
                                   qint64 cursor, const JSONValue &snapshot, const QDateTime &now)
{
    SyncShadowMO *shadow = fetchShadow(type, id);
    if (shadow && shadow->revision() >= revision)
        return;
    if (!shadow) {
        shadow = &NewRow::insert<SyncShadowMO>(context());
        shadow->setKey(TombstoneMO::keyFor(type, id));
        shadow->setEntityType(enumRawValue(type));
        shadow->setEntityID(id);
    }
    shadow->setRevision(revision);
    shadow->setCursor(cursor);
    shadow->setSnapshot(snapshot.encoded());
    shadow->setReceivedAt(now);
}

bool SyncLedger::hasOpenOperations(SyncEntityType type, const QUuid &id)
{
    return context().count(PendingMutationMO::entityName,
                           openOperationsOf({enumRawValue(type)}, {id}))
        > 0;
}

const QList<StoreValue> &SyncLedger::openStates()
{
    static const QList<StoreValue> open = [] {
        QList<StoreValue> states;
        for (const MutationState state : {MutationState::Pending, MutationState::Sending,
                                          MutationState::Failed, MutationState::Conflict})
            states.append(enumRawValue(state));
        return states;
    }();
    return open;
}

Condition SyncLedger::openOperationsOf(const QList<StoreValue> &types,
                                       const QList<StoreValue> &ids)
{
    return Condition::in(u"entityType"_s, types) && Condition::in(u"entityID"_s, ids)
        && Condition::in(u"state"_s, openStates());
}

void SyncLedger::supersedeOperations(const QList<PendingMutationMO *> &operations,
                                     const QDateTime &now,
                                     const std::function<void(SyncDeliveryMO &)> &mark)
{
    QList<QUuid> ids;
    for (const PendingMutationMO *operation : operations) {
        if (const std::optional<QUuid> id = operation->operationID())
            ids.append(*id);
    }
    QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
    const QString superseded = enumRawValue(MutationState::Superseded);
    for (PendingMutationMO *operation : operations) {
        const std::optional<QUuid> id = operation->operationID();
        if (!id)
            continue;
        operation->setState(superseded);
        SyncDeliveryMO *delivery = deliveries.value(*id);
        if (!delivery) {
            delivery = &insertDelivery(*id);
            deliveries.insert(*id, delivery);
        }
        delivery->setSupersededAt(now);
        mark(*delivery);
    }
}

bool SyncLedger::applyShadow(SyncShadowMO &shadow, SyncEntityType type, const QUuid &id)
{
    StoreContext &context = this->context();
    const std::optional<QByteArray> snapshot = shadow.snapshot();
    if (!snapshot || !SnapshotApplier::fetch(type, id, context))
        return false;
    // The applier refuses before its first write, so a refused shadow leaves nothing half done;
    // it stays for the pull side and the conflicts, and the answer it came with is recorded.
    try {
        // A pulled shadow was kept as a whole record; one from a push answer is the server's copy.
        const JSONValue parsed = JsonReader::parse(*snapshot);
        const JSONValue server = shadow.cursor() > 0 ? parsed : SnapshotApplier::serverCopy(type, parsed);
        SnapshotApplier::apply(type, id, shadow.revision(), server, context, false);
        keepServerCopy(type, id, shadow.revision(), server);
    } catch (const SyncLedgerError &error) {
        qCWarning(lcSync, "Sync shadow kept: %s", qUtf8Printable(error.reasonCode()));
        return false;
    } catch (const DecodingError &) {
        qCWarning(lcSync, "Sync shadow kept: unreadable");
        return false;
    }
    context.deleteObject(&shadow);
    return true;
}
