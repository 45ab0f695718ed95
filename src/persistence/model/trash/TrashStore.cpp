/*
 * Reads the trash from the store and works out which records it hides. Hiding runs in two
 * directions: index() starts at the open entries and goes down from clients to pets to visits,
 * while hidesCard() starts at one card and goes up through owners(). The index is meant to be
 * built once and passed to hides() for many records; hidesCard() suits a single question. Entries
 * found by owner rely on ids derived from the card. Titles, names and the trash list are handed on
 * to TrashNames and TrashOverview.
 */
#include "persistence/model/trash/TrashStore.h"

#include "domain/trash/TrashIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashNames.h"
#include "persistence/model/trash/TrashOverview.h"
#include "persistence/model/trash/TrashStoreSupport.h"
#include "persistence/store/StoreContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/**
 * Whether one of the cards has an open entry of its own: one fetch, which finds each card
 * through the index over the roots.
 */
bool hasOpenEntry(const QList<TrashRoot> &cards, StoreContext &context)
{
    // One condition per card, joined with "or". The id and type are compared as a pair, so an
    // entry that has the same root id but another type does not match. The only caller puts in at
    // least the card itself, so the list is not empty.
    QList<Condition> ofCards;
    for (const TrashRoot &card : cards)
        ofCards.append(Condition::equals(u"rootID"_s, card.id)
                       && Condition::equals(u"rootType"_s, enumRawValue(card.type)));
    const auto entries = context.fetch<TrashEntryMO>(
        FetchRequest(TrashEntryMO::entityName, Condition::any(ofCards)));
    return std::any_of(entries.begin(), entries.end(), [](const TrashEntryMO *entry) {
        // The state is checked here and not in the fetch. Text that is no known state gives an
        // empty value, which equals neither open state, so such an entry does not count.
        const std::optional<TrashState> state = entry->trashState();
        return entry->id() && (state == TrashState::Trashed || state == TrashState::Purged);
    });
}

} // namespace

const QSet<SyncEntityType> &TrashStore::memberTypes()
{
    // Built on the first call and shared afterwards, which is why a reference can be returned.
    static const QSet<SyncEntityType> types = {
        SyncEntityType::Client,        SyncEntityType::Contact,       SyncEntityType::Pet,
        SyncEntityType::Visit,         SyncEntityType::CustomSection, SyncEntityType::TagAssignment,
        SyncEntityType::PetObservation,
    };
    return types;
}

QList<TrashEntryMO *> TrashStore::entries(StoreContext &context, const QSet<TrashState> &states)
{
    QList<StoreValue> stateTexts;
    // The column holds text, so the states are compared in their raw form. An empty set of states
    // leaves an empty list of values to match.
    for (const TrashState state : states)
        stateTexts.append(enumRawValue(state));
    return context.fetch<TrashEntryMO>(
        FetchRequest(TrashEntryMO::entityName, Condition::in(u"state"_s, stateTexts)));
}

QList<TrashEntryRecord> TrashStore::records(StoreContext &context, const QSet<TrashState> &states)
{
    QList<TrashEntryRecord> result;
    for (const TrashEntryMO *entry : entries(context, states)) {
        // The try block sits inside the loop so that one unreadable row costs only itself and the
        // rows after it are still read.
        try {
            result.append(entry->makeRecord());
        } catch (const CRMError &) {
            // A damaged entry hides nothing and is not listed.
        }
    }
    return result;
}

DeletionIndex TrashStore::index(StoreContext &context, const std::optional<QUuid> &excluding,
                                const std::optional<QSet<QUuid>> &only)
{
    // Collects the roots from the rows directly instead of going through records(), because only
    // the entry id, root type and root id matter for hiding.
    QList<TrashRoot> roots;
    for (const TrashEntryMO *entry : entries(context, {TrashState::Trashed, TrashState::Purged})) {
        const std::optional<QUuid> id = entry->id();
        const std::optional<TrashRootType> root = entry->root();
        const std::optional<QUuid> rootID = entry->rootID();
        // The id is tested first because the later checks read it. An unset `excluding` never
        // equals a present id, so it leaves nothing out; a set but empty `only` leaves everything
        // out.
        if (!id || id == excluding || (only && !only->contains(*id)) || !root || !rootID)
            continue;
        roots.append({*root, *rootID});
    }
    return index(roots, context);
}

DeletionIndex TrashStore::index(const QList<TrashEntryRecord> &entries, StoreContext &context)
{
    QList<TrashRoot> roots;
    roots.reserve(entries.size());
    for (const TrashEntryRecord &entry : entries)
        roots.append({entry.root, entry.rootID});
    return index(roots, context);
}

// Expands the roots one level at a time. If client A is a root and has pets P1 and P2, and P1 has
// visit V, the result holds A, both pets and V. The roots go in first and stay in even if their
// rows no longer exist.
DeletionIndex TrashStore::index(const QList<TrashRoot> &roots, StoreContext &context)
{
    DeletionIndex index;
    for (const TrashRoot &root : roots)
        index.insert(root.card());
    // Nothing hangs below a visit in this index, so visit roots alone are already complete and
    // need no fetch.
    if (index.clientIDs.isEmpty() && index.petIDs.isEmpty())
        return index;

    // The links point at rows, so the pets are fetched as rows: the roots among them and,
    // through the hidden clients' rows, their pets.
    Condition petCondition = Condition::in(u"id"_s, TrashStoreSupport::storeValues(index.petIDs));
    // The second half of the condition is added only when there are hidden clients; otherwise the
    // trashed pets' ids alone select the rows.
    if (!index.clientIDs.isEmpty()) {
        const QList<StoredObject *> clients = context.fetch(
            FetchRequest(ClientMO::entityName,
                         Condition::in(u"id"_s, TrashStoreSupport::storeValues(index.clientIDs))));
        petCondition = petCondition || Condition::relatedToAny(u"client"_s, clients);
    }
    QList<StoredObject *> pets;
    for (PetMO *pet : context.fetch<PetMO>(FetchRequest(PetMO::entityName, petCondition))) {
        if (const std::optional<QUuid> id = pet->id()) {
            // For a trashed pet this changes nothing, as its id is already in the set; for a pet
            // reached through its client this is where it becomes hidden.
            index.petIDs.insert(*id);
            pets.append(pet);
        }
    }
    // Without pet rows there are no links to follow to visits.
    if (pets.isEmpty())
        return index;
    for (const VisitMO *visit : context.fetch<VisitMO>(
             FetchRequest(VisitMO::entityName, Condition::relatedToAny(u"pet"_s, pets)))) {
        if (const std::optional<QUuid> id = visit->id())
            index.visitIDs.insert(*id);
    }
    return index;
}

bool TrashStore::hides(SyncEntityType type, const QUuid &id, const DeletionIndex &index,
                       StoreContext &context)
{
    // Comes before the switch because some kinds below fetch a row; with an empty trash the answer
    // is known without that.
    if (index.isEmpty())
        return false;
    switch (type) {
    case SyncEntityType::Client:
        // The index already holds all hidden clients, pets and visits down the chain, so for these
        // three kinds the id alone decides, without reading the row.
        return index.clientIDs.contains(id);
    case SyncEntityType::Pet:
        return index.petIDs.contains(id);
    case SyncEntityType::Visit:
        return index.visitIDs.contains(id);
    case SyncEntityType::Contact: {
        // A contact is not in the index itself; it is hidden when its client is. A missing
        // contact, or one without a client, counts as visible.
        const ContactMO *contact = context.fetchObject<ContactMO>(ContactMO::entityName, id);
        const std::optional<QUuid> clientID =
            TrashStoreSupport::idOf(contact ? contact->client() : nullptr);
        return clientID && index.clientIDs.contains(*clientID);
    }
    case SyncEntityType::CustomSection: {
        const CustomSectionMO *section =
            context.fetchObject<CustomSectionMO>(CustomSectionMO::entityName, id);
        // The owner may be any card the index can hold. A section whose row is missing or whose
        // owner cannot be read counts as visible, and tag assignments follow the same rule.
        const std::optional<SectionOwner> owner =
            section ? TrashStoreSupport::readableOwner(*section) : std::nullopt;
        return owner && index.contains(*owner);
    }
    case SyncEntityType::TagAssignment: {
        const TagAssignmentMO *assignment =
            context.fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, id);
        const std::optional<SectionOwner> owner =
            assignment ? TrashStoreSupport::readableOwner(*assignment) : std::nullopt;
        return owner && index.contains(*owner);
    }
    case SyncEntityType::PetObservation: {
        const PetObservationMO *fact =
            context.fetchObject<PetObservationMO>(PetObservationMO::entityName, id);
        const std::optional<QUuid> petID = fact ? fact->petID() : std::nullopt;
        // Must come before the visit is read: a present pet id proves that `fact` is not null.
        if (!petID)
            return false;
        const std::optional<QUuid> visitID = fact->visitID();
        // Either link is enough, so a fact is hidden when only its visit is in the trash and the
        // pet is not.
        return index.petIDs.contains(*petID) || (visitID && index.visitIDs.contains(*visitID));
    }
    // These kinds are outside memberTypes() and do not go to the trash with a card, so no index
    // hides them.
    case SyncEntityType::ImportSourceRecord:
    case SyncEntityType::ImportBatch:
    case SyncEntityType::TagDefinition:
    case SyncEntityType::BookingIntake:
    case SyncEntityType::ShopProduct:
    case SyncEntityType::ShopSale:
    case SyncEntityType::ShopSaleLine:
    case SyncEntityType::ShopStockMovement:
    case SyncEntityType::TrashEntry:
        break;
    }
    return false;
}

bool TrashStore::hidesCard(const TrashRoot &card, StoreContext &context)
{
    // The card's own entry counts even when its row is gone.
    QList<TrashRoot> cards = owners(card, context);
    // For a visit the list is now client, pet, visit, so an open entry on any of the three hides
    // it.
    cards.append(card);
    return hasOpenEntry(cards, context);
}

QList<TrashRoot> TrashStore::owners(const TrashEntryRecord &entry, StoreContext &context)
{
    return owners(TrashRoot{entry.root, entry.rootID}, context);
}

QList<TrashRoot> TrashStore::owners(const TrashRoot &card, StoreContext &context)
{
    // A client belongs to no other card, so its row need not be fetched.
    if (card.type == TrashRootType::Client)
        return {};
    return owners(card.type, context.fetchObject(cardEntity(card.type), card.id));
}

QList<TrashRoot> TrashStore::owners(TrashRootType root, const StoredObject *row)
{
    switch (root) {
    case TrashRootType::Client:
        return {};
    case TrashRootType::Pet: {
        // Casting null gives null, so a missing row and a row of another kind both end up with no
        // owners.
        const auto *pet = dynamic_cast<const PetMO *>(row);
        if (const std::optional<QUuid> clientID =
                TrashStoreSupport::idOf(pet ? pet->client() : nullptr))
            return {{TrashRootType::Client, *clientID}};
        return {};
    }
    case TrashRootType::Visit: {
        const auto *visit = dynamic_cast<const VisitMO *>(row);
        const PetMO *pet = visit ? visit->pet() : nullptr;
        const std::optional<QUuid> petID = TrashStoreSupport::idOf(pet);
        // Without a usable pet the chain is broken and the client above it cannot be reached, so
        // the visit has no owners at all.
        if (!petID)
            return {};
        QList<TrashRoot> cards;
        // A pet without a client still counts as the visit's owner; the list then holds just the
        // pet.
        if (const std::optional<QUuid> clientID = TrashStoreSupport::idOf(pet->client()))
            cards.append({TrashRootType::Client, *clientID});
        cards.append({TrashRootType::Pet, *petID});
        return cards;
    }
    }
    return {};
}

QString TrashStore::cardEntity(TrashRootType root)
{
    switch (root) {
    case TrashRootType::Pet:
        return PetMO::entityName;
    case TrashRootType::Visit:
        return VisitMO::entityName;
    case TrashRootType::Client:
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enum.
        break;
    }
    return ClientMO::entityName;
}

QList<TrashEntryRecord> TrashStore::ownerRecords(const TrashEntryRecord &entry,
                                                 StoreContext &context,
                                                 const QSet<TrashState> &states)
{
    QList<TrashEntryRecord> result;
    for (const TrashRoot &owner : owners(entry, context)) {
        try {
            // Fetches by the id derived from the card, so no search over the root columns is
            // needed. The try block covers one owner at a time, letting the next one still be
            // looked up.
            const TrashEntryMO *row = context.fetchObject<TrashEntryMO>(
                TrashEntryMO::entityName, TrashIdentity::entryID(owner.type, owner.id));
            if (!row)
                continue;
            const TrashEntryRecord record = row->makeRecord();
            // The state is filtered after reading, since the row was fetched by id whatever its
            // state.
            if (states.contains(record.state))
                result.append(record);
        } catch (const TandorError &) {
            // An owner whose entry cannot be read counts as not in the trash.
        }
    }
    return result;
}

QList<TrashEntryRecord> TrashStore::listedRecords(StoreContext &context)
{
    // Loads a complete overview for this one answer. A caller that also needs titles or contents
    // should keep a TrashOverview of its own and ask it instead.
    return TrashOverview(context).listed();
}

QString TrashStore::title(TrashRootType root, const QUuid &id, StoreContext &context)
{
    switch (root) {
    case TrashRootType::Client:
        // The fetched row is passed on as it is, since TrashNames turns a null row into the
        // fallback name.
        return TrashNames::clientTitle(context.fetchObject<ClientMO>(ClientMO::entityName, id));
    case TrashRootType::Pet:
        return TrashNames::petTitle(context.fetchObject<PetMO>(PetMO::entityName, id));
    case TrashRootType::Visit:
        return TrashNames::visitTitle(context.fetchObject<VisitMO>(VisitMO::entityName, id));
    }
    return {};
}

QString TrashStore::name(TrashRootType root, const QUuid &id, StoreContext &context)
{
    if (root == TrashRootType::Pet)
        return TrashNames::petName(context.fetchObject<PetMO>(PetMO::entityName, id));
    return title(root, id, context);
}

bool TrashStore::isTombstoned(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    // The key combines kind and id, so a tombstone counts only for a record of the same kind.
    return context.count(TombstoneMO::entityName,
                         Condition::equals(u"key"_s, TombstoneMO::keyFor(type, id)))
        > 0;
}

QSet<QString> TrashStore::tombstoneKeys(StoreContext &context)
{
    QSet<QString> keys;
    // Reads all tombstones in one fetch, which suits checking many records; isTombstoned() runs a
    // query on each call. Rows without a key are skipped, as they name no record.
    for (const TombstoneMO *tombstone :
         context.fetch<TombstoneMO>(FetchRequest(TombstoneMO::entityName))) {
        if (const std::optional<QString> key = tombstone->key())
            keys.insert(*key);
    }
    return keys;
}
