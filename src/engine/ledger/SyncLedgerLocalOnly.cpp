// Records that live on this computer only: the server never took them and nothing here would
// send them any more, since their create was let go.

#include "engine/ledger/SyncLedger.h"

#include "domain/sync/MutationOperation.h"
#include "domain/sync/MutationState.h"
#include "domain/trash/TrashRootType.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"

using namespace Qt::StringLiterals;

const QString SyncLedger::localOnlyCode = u"local_only"_s;

QList<PendingMutationMO *> SyncLedger::localOnlyCreates()
{
    // Only a let-go create leaves a record without an open operation before the server has it,
    // so the records are found from those creates: few, unlike the records.
    const QList<PendingMutationMO *> creates = operations(
        Condition::equals(u"state"_s, enumRawValue(MutationState::Superseded))
        && Condition::equals(u"operationType"_s, enumRawValue(MutationOperation::Create)));
    QHash<QString, PendingMutationMO *> last;
    QStringList order;
    for (PendingMutationMO *create : creates) {
        if (isExcluded(*create) || !create->operationID())
            continue;
        const QString key = SyncLedger::key(*create);
        if (!last.contains(key))
            order.append(key);
        last.insert(key, create);
    }
    QList<PendingMutationMO *> localOnly;
    for (const QString &key : std::as_const(order)) {
        PendingMutationMO *create = last.value(key);
        if (isLocalOnly(*create))
            localOnly.append(create);
    }
    return localOnly;
}

bool SyncLedger::isLocalOnly(const PendingMutationMO &create)
{
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(create.entityType().value_or(QString()));
    const std::optional<QUuid> id = create.entityID();
    if (!type || !id || create.state() != enumRawValue(MutationState::Superseded)
        || create.operationType() != enumRawValue(MutationOperation::Create) || isExcluded(create))
        return false;
    const StoredObject *record = SnapshotApplier::fetch(*type, *id, context());
    if (!record || SnapshotApplier::serverRevision(*record))
        return false;
    // Demonstration data never goes to the server.
    if (const int demo = record->entity().attributeIndex(u"isDemoRecord");
        demo >= 0 && record->value(demo).toBool().value_or(false))
        return false;
    if (hasOpenOperations(*type, *id))
        return false;
    // The record's last create, not an older one that was sent again since.
    const QList<PendingMutationMO *> creates = createsOf(*type, *id);
    return !creates.isEmpty() && creates.constLast() == &create;
}

QList<SyncFailedOperation> SyncLedger::localOnlyRecords()
{
    const QList<PendingMutationMO *> creates = localOnlyCreates();
    QList<QUuid> ids;
    for (const PendingMutationMO *create : creates)
        ids.append(*create->operationID());
    const QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
    QList<SyncFailedOperation> listed;
    for (const PendingMutationMO *create : creates) {
        const QUuid operationID = *create->operationID();
        const SyncDeliveryMO *delivery = deliveries.value(operationID);
        std::optional<QDateTime> since = delivery ? delivery->supersededAt() : std::nullopt;
        if (!since)
            since = create->enqueuedAt();
        listed.append({operationID,
                       enumFromRawValue<SyncEntityType>(create->entityType().value_or(QString())),
                       create->entityID().value_or(QUuid()),
                       create->operationType().value_or(QString()),
                       localOnlyCode,
                       since,
                       create->payload().value_or(QByteArray()),
                       std::nullopt});
    }
    return listed;
}

void SyncLedger::removeLocalOnly(PendingMutationMO &create, const QDateTime &now)
{
    const SyncEntityType type = *enumFromRawValue<SyncEntityType>(create.entityType().value_or(QString()));
    const QUuid id = *create.entityID();
    // A deletion no other computer knows goes alone: its records come back here.
    if (type == SyncEntityType::TrashEntry) {
        if (StoredObject *entry = SnapshotApplier::fetch(type, id, context()))
            context().deleteObject(entry);
        return;
    }
    // What hangs on it could never be sent without it; it goes too.
    const std::optional<TrashRootType> card = enumFromRawValue<TrashRootType>(enumRawValue(type));
    if (card)
        purgeLocally(TrashStore::subtree(*card, id, context()), now);
    else
        purgeLocally({TrashMember{type, id}}, now);
}
