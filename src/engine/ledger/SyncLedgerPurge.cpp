// Records removed for good after the server's trash cleanup, and closing a record's operations.

#include "engine/ledger/SyncLedger.h"

#include "base/text/UuidText.h"
#include "domain/sync/MutationState.h"
#include "domain/trash/TrashRoot.h"
#include "domain/trash/TrashState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/model/sync/SyncServerCopyMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "sync/protocol/ChangeEvent.h"

using namespace Qt::StringLiterals;

namespace {

/** What the trash removes with the card: the whole subtree while the card is here, else the card. */
QList<TrashMember> purgeMembers(TrashRootType root, const QUuid &id, StoreContext &context)
{
    // Once the card is gone there is no subtree left to walk. The card alone is still returned, so
    // its leftover sync rows are closed and its key joins the tombstones.
    if (SnapshotApplier::fetch(TrashRoot::entityType(root), id, context))
        return TrashStore::subtree(root, id, context);
    return {TrashMember{TrashRoot::entityType(root), id}};
}

/** The record key of a row's type text and id, none when either is not ours. */
std::optional<QString> purgeRowKey(const std::optional<QString> &type,
                                   const std::optional<QUuid> &id)
{
    // Type text that matches no known type, or a missing id, gives no key. The callers then leave
    // that row untouched.
    const std::optional<SyncEntityType> kind =
        enumFromRawValue<SyncEntityType>(type.value_or(QString()));
    if (!kind || !id)
        return std::nullopt;
    return TombstoneMO::keyFor(*kind, *id);
}

} // namespace

void SyncLedger::handlePurge(const ChangeEvent &event, const QDateTime &now,
                             PullPageSummary &summary)
{
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
    const std::optional<QUuid> id = parseUuidText(event.entityID);
    // Returning here instead of throwing matters: `handle` parks an event only on a
    // SyncLedgerError, so a purge that names no usable record is counted as skipped and never
    // waits in the inbox.
    if (!type || !id) {
        ++summary.skipped;
        return;
    }
    // A type that is also a trash root takes its subtree along; another type is removed as a
    // single record.
    const std::optional<TrashRootType> root = enumFromRawValue<TrashRootType>(event.entityType);
    purgeLocally(root ? purgeMembers(*root, *id, context()) : QList{TrashMember{*type, *id}}, now);
    ++summary.applied;
}

// Called after a trash entry's snapshot went through the applier, whether or not that wrote
// anything. It judges by the stored entry, not by the event, so an entry already stored as purged
// runs the removal again.
void SyncLedger::purgeIfPurged(const QUuid &entryID, const QDateTime &now)
{
    const auto *entry = context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entryID);
    if (!entry || entry->trashState() != TrashState::Purged)
        return;
    const std::optional<TrashRootType> root = entry->root();
    const std::optional<QUuid> rootID = entry->rootID();
    if (!root || !rootID)
        return;
    purgeLocally(purgeMembers(*root, *rootID, context()), now);
}

// Closes the sync rows first, then deletes the records, then extends the tombstone set. All of it
// runs inside the caller's commit.
void SyncLedger::purgeLocally(const QList<TrashMember> &members, const QDateTime &now)
{
    if (members.isEmpty())
        return;
    StoreContext &context = this->context();
    // The key set decides what belongs to the purge; types and ids only narrow the queries. With
    // members Client A and Pet B, separate type and id lists also admit a Client B, which only the
    // key check drops.
    QSet<QString> keys;
    QSet<QString> typeNames;
    QSet<QUuid> ids;
    for (const TrashMember &member : members) {
        keys.insert(TombstoneMO::keyFor(member.type, member.id));
        typeNames.insert(enumRawValue(member.type));
        ids.insert(member.id);
    }
    QList<StoreValue> typeValues(typeNames.cbegin(), typeNames.cend());
    QList<StoreValue> idValues(ids.cbegin(), ids.cend());
    QList<StoreValue> keyValues(keys.cbegin(), keys.cend());

    QList<PendingMutationMO *> open;
    for (PendingMutationMO *operation : operations(openOperationsOf(typeValues, idValues))) {
        const std::optional<QString> key = purgeRowKey(operation->entityType(), operation->entityID());
        if (key && keys.contains(*key))
            open.append(operation);
    }
    supersedeOperations(open, now, [](SyncDeliveryMO &delivery) {
        delivery.setLastErrorCode(u"entity_deleted"_s);
    });

    // Shadows and server copies carry the record key themselves, so this query is exact and needs
    // no second check.
    for (SyncShadowMO *shadow : context.fetch<SyncShadowMO>(
             FetchRequest(SyncShadowMO::entityName, Condition::in(u"key"_s, keyValues))))
        context.deleteObject(shadow);
    for (SyncServerCopyMO *copy : context.fetch<SyncServerCopyMO>(
             FetchRequest(SyncServerCopyMO::entityName, Condition::in(u"key"_s, keyValues))))
        context.deleteObject(copy);

    // Open conflicts are resolved rather than deleted. Those resolved earlier are not fetched and
    // keep their time and resolution.
    for (SyncConflictMO *conflict : context.fetch<SyncConflictMO>(
             FetchRequest(SyncConflictMO::entityName,
                          Condition::isNull(u"resolvedAt"_s)
                              && Condition::in(u"entityType"_s, typeValues)))) {
        const std::optional<QString> key = purgeRowKey(conflict->entityType(), conflict->entityID());
        if (key && keys.contains(*key)) {
            conflict->setResolvedAt(now);
            conflict->setResolution(u"entityDeleted"_s);
        }
    }

    // Parked ids are text, so they are parsed before the keys are compared. During a retry this
    // can delete rows the retry loop still holds, even that of the purge being run, which is why
    // the loop asks `isDeleted`.
    for (SyncInboxEventMO *parked : context.fetch<SyncInboxEventMO>(FetchRequest(
             SyncInboxEventMO::entityName, Condition::in(u"entityType"_s, typeValues)))) {
        const std::optional<QString> key =
            purgeRowKey(parked->entityType(), parseUuidText(parked->entityID().value_or(QString())));
        if (key && keys.contains(*key))
            context.deleteObject(parked);
    }

    StoreMetadataMO *metadata = StoreMetadataAccess::fetch(context);
    // The commit context below takes the metadata row by reference, so a null one has to stop
    // here.
    if (!metadata)
        throw CRMError::storeMetadataMissing();
    TrashStore::deleteRecords(members, PetPhotoCacheFiles::of(m_repository.persistence().environment()),
                              CommitContext{context, *metadata, now, MutationOrigin::User,
                                            m_repository.runningAfterSave()});
    // The set was loaded when the commit began. Without the new keys, a later snapshot of a purged
    // record in the same page would pass the tombstone check and could bring the record back.
    m_tombstones.unite(keys);
}

void SyncLedger::closeOperations(SyncEntityType type, const QUuid &id, const QString &reason,
                                 const QDateTime &now)
{
    // One type and one id name exactly one record, so the key check of `purgeLocally` is not
    // needed here.
    supersedeOperations(operations(openOperationsOf({enumRawValue(type)}, {id})), now,
                        [&reason](SyncDeliveryMO &delivery) { delivery.setLastErrorCode(reason); });
}
