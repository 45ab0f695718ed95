// Open operations of trash entries and the final deletion of trashed records.

#include "domain/sync/MutationState.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/trash/TrashStoreSupport.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PetPhotoCacheFiles.h"

#include <QtCore/QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

/** Children before the records they hang on. */
const QList<std::pair<SyncEntityType, QString>> &removalOrder()
{
    // Each position in this list is also the index into rowsByType in deleteRecords, so the loop
    // that reads and the loops that write must all walk this same list. A type left out of it
    // would be collected there but get neither a tombstone nor a deletion.
    static const QList<std::pair<SyncEntityType, QString>> order = {
        {SyncEntityType::PetObservation, PetObservationMO::entityName},
        {SyncEntityType::TagAssignment, TagAssignmentMO::entityName},
        {SyncEntityType::CustomSection, CustomSectionMO::entityName},
        {SyncEntityType::Contact, ContactMO::entityName},
        {SyncEntityType::Visit, VisitMO::entityName},
        {SyncEntityType::Pet, PetMO::entityName},
        {SyncEntityType::Client, ClientMO::entityName},
    };
    return order;
}

} // namespace

// Several open mutations for one trash entry collapse into a single id in the set. An entry whose
// mutations are all in other states is absent from the result.
QSet<QUuid> TrashStore::entriesWithOpenOperations(StoreContext &context)
{
    // The store keeps states as raw values, so the enum values are converted before they go into
    // the IN condition.
    QList<StoreValue> openStates;
    for (const MutationState state : {MutationState::Pending, MutationState::Sending,
                                      MutationState::Failed, MutationState::Conflict})
        openStates.append(enumRawValue(state));
    QSet<QUuid> ids;
    for (const PendingMutationMO *row : context.fetch<PendingMutationMO>(FetchRequest(
             PendingMutationMO::entityName,
             Condition::equals(u"entityType"_s, enumRawValue(SyncEntityType::TrashEntry))
                 && Condition::in(u"state"_s, openStates)))) {
        // A mutation row without an entity id cannot be tied to an entry and is passed over.
        if (const std::optional<QUuid> id = row->entityID())
            ids.insert(*id);
    }
    return ids;
}

// Works in phases: filter the members, read, write tombstones, delete rows, then register the
// photo cleanup. The writes stay in the commit's context, as nothing is saved here.
void TrashStore::deleteRecords(const QList<TrashMember> &members, const PetPhotoCacheFiles &photos,
                               const CommitContext &commit)
{
    StoreContext &context = commit.context;
    // Each record once, grouped by kind in the order given.
    QSet<TrashMember> seen;
    // For the members visit v, pet p, visit v again, this ends up as Visit: [v] and Pet: [p], with
    // two keys.
    QHash<SyncEntityType, QList<QUuid>> idsByType;
    QList<QString> keys;
    for (const TrashMember &member : members) {
        // A purge that names no record (an id that did not parse) has nothing to remove.
        if (!memberTypes().contains(member.type) || member.id.isNull() || seen.contains(member))
            continue;
        seen.insert(member);
        idsByType[member.type].append(member.id);
        keys.append(TombstoneMO::keyFor(member.type, member.id));
    }
    // When every member was filtered out, the store is neither read nor written.
    if (seen.isEmpty())
        return;

    // Every read before the first write, so that a failing read leaves the context untouched.
    QSet<QString> tombstoned;
    for (const TombstoneMO *tombstone : context.fetch<TombstoneMO>(
             FetchRequest(TombstoneMO::entityName,
                          Condition::in(u"key"_s, TrashStoreSupport::storeValues(keys))))) {
        // Only records that already have a tombstone end up in this set, and they get no second
        // one below.
        if (const std::optional<QString> key = tombstone->key())
            tombstoned.insert(*key);
    }
    QList<QHash<QUuid, StoredObject *>> rowsByType;
    for (const auto &[type, entity] : removalOrder()) {
        QHash<QUuid, StoredObject *> rows;
        const QList<QUuid> ids = idsByType.value(type);
        if (!ids.isEmpty()) {
            for (StoredObject *row :
                 context.fetch(FetchRequest(
                     entity, Condition::in(u"id"_s, TrashStoreSupport::storeValues(ids))))) {
                if (const std::optional<QUuid> id = row->value(u"id").toUuid())
                    rows.insert(*id, row);
            }
        }
        // Appended for kinds without ids too, as an empty hash, so that entry n here belongs to
        // step n of removalOrder().
        rowsByType.append(rows);
    }

    for (qsizetype step = 0; step < removalOrder().size(); ++step) {
        const SyncEntityType type = removalOrder().at(step).first;
        // The loop walks the requested ids and not the fetched rows, so a record whose row is
        // already gone still gets its tombstone.
        for (const QUuid &id : idsByType.value(type)) {
            const QString key = TombstoneMO::keyFor(type, id);
            if (tombstoned.contains(key))
                continue;
            auto &tombstone = NewRow::insert<TombstoneMO>(context);
            tombstone.setRecord(type, id);
            tombstone.setRecordedAt(commit.now);
            tombstoned.insert(key);
        }
    }
    for (qsizetype step = 0; step < removalOrder().size(); ++step) {
        const SyncEntityType type = removalOrder().at(step).first;
        for (const QUuid &id : idsByType.value(type)) {
            // The lookup gives null for an id that had no row when the rows were read.
            StoredObject *row = rowsByType.at(step).value(id);
            // The rows were fetched before the first deletion, so one may have become deleted
            // since then; such a row is not deleted twice.
            if (row && !row->isDeleted())
                context.deleteObject(row);
        }
    }

    // A rolled-back purge keeps its pets, so their photos must stay until the save.
    const QList<QUuid> pets = idsByType.value(SyncEntityType::Pet);
    if (!pets.isEmpty()) {
        // Photos and ids are captured by copy because the callback runs after this function has
        // returned, when its locals are gone. The list holds every requested pet id, including
        // those whose row was not found.
        commit.afterSave([photos, pets] {
            for (const QUuid &petID : pets)
                photos.remove(petID);
        });
    }
}
