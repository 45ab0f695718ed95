/*
 * Moves client, pet and visit cards to the trash, restores them and describes what is in there. A
 * deletion does not touch the card: it is a trash entry that names the card, and everything below
 * that card is hidden through it. An entry's state goes from trashed to restored and back, while
 * purged is final here. Both writes check the gate first, then the card or entry, and queue the
 * change for sync last. The list, the count and the preview share one overview of the entries, so
 * that they agree on which ones are open.
 */
#include "repositories/CRMRepository.h"

#include "base/text/UuidText.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashTexts.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashOverview.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/RowMerge.h"
#include "sync/fields/TrashFieldNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** An entry stays restorable for exactly 7 days, counted in seconds. */
constexpr qint64 trashRetentionSeconds = 7 * 24 * 60 * 60;

/** The card's row must be there; the menu that offered it may be older than the store. */
void requireTrashCard(TrashRootType root, const QUuid &id, StoreContext &context)
{
    if (!context.fetchObject(TrashStore::cardEntity(root), id))
        throw CRMError::notFound(TrashRoot::entityType(root));
}

void requireTrashGate(const TrashGate &gate)
{
    // A gate without a refusal lets the call pass. Otherwise its text goes to the user as it
    // stands, and this happens before a commit is opened.
    if (const std::optional<QString> refusal = gate.refusal())
        throw CRMError::trashNotAllowed(*refusal);
}

} // namespace

void CRMRepository::requireNotDeleted(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    // Only cards have trash entries; the kinds below them are hidden through their card.
    for (const TrashRootType root : {TrashRootType::Client, TrashRootType::Pet, TrashRootType::Visit}) {
        // Passing any other type is allowed and does nothing, so a caller with a contact, say,
        // gets no error from here. The state of the card above it must be checked by the caller.
        if (TrashRoot::entityType(root) == type && TrashStore::hidesCard({root, id}, context))
            throw CRMError::recordDeleted(type);
    }
}

// Counts what would vanish with a card and writes nothing. If a client has two pets, one of them
// already in the trash, and the other pet has three visits, the preview shows 1 pet and 3 visits;
// the first pet is listed under separatelyDeleted.
DeletionPreview CRMRepository::deletionPreview(TrashRootType root, const QUuid &id) const
{
    StoreContext &context = m_persistence.context();
    requireTrashCard(root, id, context);
    const SyncEntityType rootKind = TrashRoot::entityType(root);
    // Whether another entry hides a member follows from the roots of the open entries, as
    // every member names the cards above it; only a card above the root hides all at once.
    const TrashOverview overview(context);
    const QList<TrashRoot> owners = TrashStore::owners({root, id}, context);
    const bool ownerInTrash = std::any_of(owners.begin(), owners.end(), [&](const TrashRoot &owner) {
        return overview.openRoots().contains(owner.card());
    });

    DeletionPreview preview;
    preview.root = root;
    preview.rootID = id;
    preview.title = TrashStore::title(root, id, context);
    QList<StoreValue> saleClients;
    QList<StoreValue> saleVisits;
    // The root itself is part of the subtree. It is exempt from the skip below, so its own sales
    // are still found when it is hidden already.
    for (const TrashStore::LinkedMember &linked : TrashStore::linkedSubtree(root, id, context)) {
        const TrashMember &member = linked.member;
        const bool isRoot = member.type == rootKind && member.id == id;
        // What another entry hides went to the trash before and is counted there.
        if (!isRoot && (ownerInTrash || linked.hiddenBy(overview.openRoots())))
            continue;
        // The root is not counted among the pets or visits that go along with it, but its ID is
        // still collected for the sales query. Member types without a counter are passed over.
        switch (member.type) {
        case SyncEntityType::Client:
            saleClients.append(member.id);
            break;
        case SyncEntityType::Pet:
            preview.pets += isRoot ? 0 : 1;
            break;
        case SyncEntityType::Visit:
            preview.visits += isRoot ? 0 : 1;
            saleVisits.append(member.id);
            break;
        case SyncEntityType::Contact:
            ++preview.contacts;
            break;
        case SyncEntityType::PetObservation:
            ++preview.facts;
            break;
        case SyncEntityType::CustomSection:
            ++preview.sections;
            break;
        default:
            break;
        }
    }
    // One query with both conditions counts a sale once even if it names both a client and a visit
    // of this subtree. With neither clients nor visits there is nothing to ask for, and the
    // preview keeps its initial count.
    if (!saleClients.isEmpty() || !saleVisits.isEmpty()) {
        preview.shopSales = int(context.count(ShopSaleMO::entityName,
                                              Condition::in(u"clientID"_s, saleClients)
                                                  || Condition::in(u"visitID"_s, saleVisits)));
    }

    // Entries of cards below this one that were deleted on their own. They were left out of the
    // counts above and are named one by one instead.
    QList<TrashEntryRecord> below;
    for (const TrashEntryRecord &entry : overview.listed()) {
        if (overview.owners(entry).contains(TrashRoot{root, id}))
            below.append(entry);
    }
    // Oldest deletion first. The ID breaks ties, so entries deleted at the same moment keep a
    // fixed order.
    std::sort(below.begin(), below.end(), [](const TrashEntryRecord &a, const TrashEntryRecord &b) {
        if (a.deletedAt != b.deletedAt)
            return a.deletedAt < b.deletedAt;
        return uuidTextLess(a.id, b.id);
    });
    for (const TrashEntryRecord &entry : below)
        preview.separatelyDeleted.append({entry.root, overview.name({entry.root, entry.rootID})});
    return preview;
}

// Trashes a card that exists and is not yet hidden. Repeating the call for a card with its own
// trashed entry changes nothing, while a purged card, or one hidden for another reason, is
// refused.
SaveOutcome CRMRepository::moveToTrash(TrashRootType root, const QUuid &id, const TrashGate &gate)
{
    requireTrashGate(gate);
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        StoreContext &context = commit.context;
        const SyncEntityType kind = TrashRoot::entityType(root);
        requireTrashCard(root, id, context);
        // The entry's ID is derived from the card, so a card has one entry for life. One that was
        // restored earlier is found here and used again.
        auto *entry = context.fetchObject<TrashEntryMO>(TrashEntryMO::entityName,
                                                        TrashIdentity::entryID(root, id));
        const std::optional<TrashState> state = entry ? entry->trashState() : std::nullopt;
        if (state == TrashState::Purged)
            throw CRMError::recordDeleted(kind);
        if (TrashStore::hidesCard({root, id}, context)) {
            if (state == TrashState::Trashed)
                return SaveOutcome::Unchanged;
            // It went to the trash with a card above it: deleting it alone would claim a
            // deletion that is not its own.
            throw CRMError::recordDeleted(kind);
        }

        // The card is not hidden at this point, so an existing entry is an earlier one to be
        // reopened. The time of deletion starts anew, which gives the card its full 7 days again,
        // and the old restore time is cleared so that it does not contradict the state.
        if (entry) {
            entry->setTrashState(TrashState::Trashed);
            entry->setDeletedAt(commit.now);
            entry->setRestoredAt(std::nullopt);
            RowMerge::queueUpdate(*entry, {u"deletedAt"_s, u"restoredAt"_s, u"state"_s}, commit,
                                  [&] { return EntityPayload(entry->makePayload()); });
            return SaveOutcome::Saved;
        }
        auto &created = NewRow::insert<TrashEntryMO>(context);
        created.setId(TrashIdentity::entryID(root, id));
        created.setRoot(root);
        created.setRootID(id);
        created.setTrashState(TrashState::Trashed);
        created.setDeletedAt(commit.now);
        created.setRestoredAt(std::nullopt);
        created.setPurgedAt(std::nullopt);
        created.setIsDemoRecord(false);
        created.stampNew(commit.now);
        OutboxWriter::enqueue(created.makePayload(), MutationOperation::Create,
                              TrashFieldNames::all(), std::nullopt, 1, commit);
        return SaveOutcome::Saved;
    });
}

// Reopens a card by its trash entry, provided no card above it is in the trash. Restoring twice is
// harmless and reports Unchanged.
SaveOutcome CRMRepository::restoreFromTrash(const QUuid &entryID, const TrashGate &gate)
{
    requireTrashGate(gate);
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        StoreContext &context = commit.context;
        auto *entry = context.fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entryID);
        if (!entry)
            throw CRMError::notFound(SyncEntityType::TrashEntry);
        // A snapshot taken before the change. The checks and names below use it, so setting the
        // new state on the row does not affect them.
        const TrashEntryRecord record = entry->makeRecord();
        const SyncEntityType kind = TrashRoot::entityType(record.root);
        if (record.state == TrashState::Restored)
            return SaveOutcome::Unchanged;
        if (record.state == TrashState::Purged)
            throw CRMError::recordDeleted(kind);

        // Purged owners are asked for along with trashed ones because they need a different
        // answer. A purged owner ends the matter for good; a trashed one gives a refusal that
        // names the cards to be restored first.
        const QList<TrashEntryRecord> owners =
            TrashStore::ownerRecords(record, context, {TrashState::Trashed, TrashState::Purged});
        // A card above it removed for good takes it along; it can never come back.
        for (const TrashEntryRecord &owner : owners) {
            if (owner.state == TrashState::Purged)
                throw CRMError::recordDeleted(kind);
        }
        const QString name = TrashStore::name(record.root, record.rootID, context);
        if (!owners.isEmpty()) {
            QList<TrashTexts::Card> cards;
            for (const TrashEntryRecord &owner : owners)
                cards.append({owner.root, TrashStore::name(owner.root, owner.rootID, context)});
            throw CRMError::trashNotAllowed(TrashTexts::restoreRefusal(name, cards));
        }

        // The new state is set before hidesCard is asked, as the card's own trashed entry would
        // otherwise count as hiding it. The update is queued only after that check, so a refusal
        // queues nothing.
        entry->setTrashState(TrashState::Restored);
        entry->setRestoredAt(commit.now);
        // An owner entry too damaged to read still hides the card, so nothing would come back.
        if (TrashStore::hidesCard({record.root, record.rootID}, context))
            throw CRMError::trashNotAllowed(TrashTexts::restoreRefusal(name, {}));
        RowMerge::queueUpdate(*entry, {u"restoredAt"_s, u"state"_s}, commit,
                              [&] { return EntityPayload(entry->makePayload()); });
        return SaveOutcome::Saved;
    });
}

QList<TrashListItem> CRMRepository::trashItems() const
{
    StoreContext &context = m_persistence.context();
    const TrashOverview overview(context);
    const QList<TrashEntryRecord> listed = overview.listed();
    if (listed.isEmpty())
        return {};
    // The pending operations and the contents are read once for all entries and then looked up by
    // ID, which avoids a separate read for each row of the list.
    const QSet<QUuid> pending = TrashStore::entriesWithOpenOperations(context);
    const QHash<QUuid, TrashStore::Contents> contents = overview.contents(listed);

    QList<TrashListItem> items;
    items.reserve(listed.size());
    for (const TrashEntryRecord &entry : listed) {
        TrashListItem item;
        item.entry = entry;
        item.title = overview.title({entry.root, entry.rootID});
        // An entry without contents gets an empty value here and still appears in the list.
        const TrashStore::Contents carried = contents.value(entry.id);
        item.detail = TrashTexts::included(carried.petNames, carried.visits);
        // The server purges a card with the first of its owners to run out.
        item.effectivePurgeDate = entry.deletedAt.addSecs(trashRetentionSeconds);
        // The earliest date wins. A pet deleted on the 10th would last until the 17th, but if its
        // client was deleted on the 8th, the client's 7 days end on the 15th and the pet shows the
        // 15th.
        for (const TrashEntryRecord &owner : overview.ownerRecords(entry, TrashState::Trashed)) {
            item.owners.append({owner.id, owner.root, overview.name({owner.root, owner.rootID})});
            item.effectivePurgeDate =
                std::min(item.effectivePurgeDate, owner.deletedAt.addSecs(trashRetentionSeconds));
        }
        item.pendingTransfer = pending.contains(entry.id);
        items.append(item);
    }
    // Latest deletion first, the reverse of the preview. The ID comparison is swapped as well, so
    // ties also run backwards.
    std::sort(items.begin(), items.end(), [](const TrashListItem &a, const TrashListItem &b) {
        if (a.entry.deletedAt != b.entry.deletedAt)
            return a.entry.deletedAt > b.entry.deletedAt;
        return uuidTextLess(b.entry.id, a.entry.id);
    });
    return items;
}

int CRMRepository::trashCount() const
{
    // Counts the same listed entries that trashItems shows, so the number fits the list. Building
    // the overview is the costly part, which is why the result is cached by revision; the cache is
    // also told whether the store has unsaved changes.
    return m_trashCountCache.get(m_revision, storeIsClean(), [this] {
        return int(TrashOverview(m_persistence.context()).listed().size());
    });
}
