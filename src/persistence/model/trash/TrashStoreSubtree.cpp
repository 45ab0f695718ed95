// The subtree of a card and what a trash entry carries.

#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashNames.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/trash/TrashStoreSupport.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace {


/** The card rows of one level, with their ids. */
struct SubtreeLevel
{
    // Can hold the root's id without a matching row, so it may be longer than rows and the two
    // must not be paired by position.
    QList<QUuid> ids;
    // Conditions over relationships need these objects, while conditions over stored id columns
    // use ids. The pointers are only borrowed here.
    QList<StoredObject *> rows;

    // A row without an id joins neither list, so rows hanging on it are not found through this
    // level either.
    template <typename T>
    void add(T *row)
    {
        if (const std::optional<QUuid> id = row->id()) {
            ids.append(*id);
            rows.append(row);
        }
    }
};

} // namespace

// Drops the card chains and keeps the members in the order linkedSubtree() found them, with the
// root itself among them.
QList<TrashMember> TrashStore::subtree(TrashRootType root, const QUuid &id, StoreContext &context)
{
    QList<TrashMember> members;
    for (const LinkedMember &linked : linkedSubtree(root, id, context))
        members.append(linked.member);
    return members;
}

// Collects the levels from the root down first, then the rows attached to those cards. Each member
// comes with the cards it belongs to, nearest first, and a card's own chain starts with itself.
// For client c with pet p and visit v, the chain of v is [v, p, c]; with p as the root it is [v,
// p].
QList<TrashStore::LinkedMember> TrashStore::linkedSubtree(TrashRootType root, const QUuid &id,
                                                          StoreContext &context)
{
    // The root's id counts whether or not its row still exists; rows hang on rows, so a
    // missing root has no children.
    SubtreeLevel clients;
    SubtreeLevel pets;
    SubtreeLevel visits;
    switch (root) {
    case TrashRootType::Client:
        clients.ids = {id};
        if (StoredObject *client = context.fetchObject(ClientMO::entityName, id))
            clients.rows = {client};
        // A missing client leaves clients.rows empty, and relatedToAny then matches no pets.
        for (PetMO *pet : context.fetch<PetMO>(FetchRequest(
                 PetMO::entityName, Condition::relatedToAny(u"client"_s, clients.rows))))
            pets.add(pet);
        break;
    case TrashRootType::Pet:
        pets.ids = {id};
        if (StoredObject *pet = context.fetchObject(PetMO::entityName, id))
            pets.rows = {pet};
        break;
    case TrashRootType::Visit:
        visits.ids = {id};
        if (StoredObject *visit = context.fetchObject(VisitMO::entityName, id))
            visits.rows = {visit};
        break;
    }
    // Each card below the root with the card it hangs on, so that a member names every card
    // whose entry hides it without reading the trash's expansion.
    QHash<SectionOwner, SectionOwner> above;
    // Only a client root puts a card above the pets. For a pet root the chain ends at the pet,
    // even though the pet may belong to a client.
    if (root == TrashRootType::Client) {
        for (const QUuid &petID : pets.ids)
            above.insert(SectionOwner::pet(petID), SectionOwner::client(id));
    }
    if (root != TrashRootType::Visit && !pets.rows.isEmpty()) {
        for (VisitMO *visit : context.fetch<VisitMO>(
                 FetchRequest(VisitMO::entityName, Condition::relatedToAny(u"pet"_s, pets.rows)))) {
            visits.add(visit);
            const PetMO *pet = visit->pet();
            // The link needs both ids. A visit that has an id but no link is still a member, with
            // only itself in its chain.
            if (const std::optional<QUuid> visitID = visit->id(); visitID && pet && pet->id())
                above.insert(SectionOwner::visit(*visitID), SectionOwner::pet(*pet->id()));
        }
    }
    // Appends the card and everything above it. Links lead only from visit to pet and from pet to
    // client, so the walk ends after two steps at most. The card is taken by value because the
    // loop moves it upwards.
    const auto withAbove = [&](QList<SectionOwner> &cards, SectionOwner card) {
        cards.append(card);
        for (auto next = above.constFind(card); next != above.constEnd(); next = above.constFind(card)) {
            card = *next;
            cards.append(card);
        }
    };
    // A member without a known card gets an empty list.
    const auto cardsOf = [&](const std::optional<SectionOwner> &card) {
        QList<SectionOwner> cards;
        if (card)
            withAbove(cards, *card);
        return cards;
    };

    QList<LinkedMember> members;
    // The function pointer turns an id into a card of the matching kind. It works on ids and not
    // rows, which is how a root without a row still becomes a member.
    const auto addCards = [&](SyncEntityType type, const QList<QUuid> &ids,
                              SectionOwner (*card)(const QUuid &)) {
        for (const QUuid &cardID : ids)
            members.append({{type, cardID}, cardsOf(card(cardID))});
    };
    addCards(SyncEntityType::Client, clients.ids, &SectionOwner::client);
    if (!clients.rows.isEmpty()) {
        for (const ContactMO *contact : context.fetch<ContactMO>(FetchRequest(
                 ContactMO::entityName, Condition::relatedToAny(u"client"_s, clients.rows)))) {
            const std::optional<QUuid> contactID = contact->id();
            const ClientMO *client = contact->client();
            // A contact is not a card itself, so its chain starts at its client and not at the
            // contact.
            const std::optional<QUuid> clientID = client ? client->id() : std::nullopt;
            if (contactID)
                members.append({{SyncEntityType::Contact, *contactID},
                                cardsOf(clientID ? std::optional(SectionOwner::client(*clientID))
                                                 : std::nullopt)});
        }
    }
    addCards(SyncEntityType::Pet, pets.ids, &SectionOwner::pet);
    addCards(SyncEntityType::Visit, visits.ids, &SectionOwner::visit);

    // One fetch covers all three levels, so a section is listed once even if several conditions
    // match it. A level without rows adds no matches.
    for (const CustomSectionMO *section : context.fetch<CustomSectionMO>(FetchRequest(
             CustomSectionMO::entityName,
             Condition::relatedToAny(u"client"_s, clients.rows)
                 || Condition::relatedToAny(u"pet"_s, pets.rows)
                 || Condition::relatedToAny(u"visit"_s, visits.rows)))) {
        if (const std::optional<QUuid> sectionID = section->id())
            members.append({{SyncEntityType::CustomSection, *sectionID},
                            cardsOf(TrashStoreSupport::readableOwner(*section))});
    }
    // Tag assignments name their owner by kind and id, not by relationship, so those of a root
    // whose row is gone are found as well. Both parts must match, so an id counts only together
    // with its own kind.
    const auto ownedBy = [](SyncEntityType kind, const QList<QUuid> &ids) {
        return Condition::equals(u"ownerType"_s, enumRawValue(kind))
            && Condition::in(u"ownerID"_s, TrashStoreSupport::storeValues(ids));
    };
    for (const TagAssignmentMO *assignment : context.fetch<TagAssignmentMO>(FetchRequest(
             TagAssignmentMO::entityName,
             ownedBy(SyncEntityType::Client, clients.ids) || ownedBy(SyncEntityType::Pet, pets.ids)
                 || ownedBy(SyncEntityType::Visit, visits.ids)))) {
        if (const std::optional<QUuid> assignmentID = assignment->id())
            members.append({{SyncEntityType::TagAssignment, *assignmentID},
                            cardsOf(TrashStoreSupport::readableOwner(*assignment))});
    }
    // Matched by stored ids too, so facts of a missing root are included. A fact that matches by
    // both pet and visit still comes back once.
    for (const PetObservationMO *fact : context.fetch<PetObservationMO>(FetchRequest(
             PetObservationMO::entityName,
             Condition::in(u"petID"_s, TrashStoreSupport::storeValues(pets.ids))
                 || Condition::in(u"visitID"_s, TrashStoreSupport::storeValues(visits.ids))))) {
        const std::optional<QUuid> factID = fact->id();
        if (!factID)
            continue;
        // A fact goes with its pet, and with its visit when it was recorded there.
        QList<SectionOwner> cards;
        // For pet p of client c and a fact recorded at its visit v, the list becomes [p, c, v, p,
        // c]; repeated cards are kept. With v as the root it is [p, v], so the pet is named
        // although it lies outside the subtree. Without a pet id the list stays empty.
        if (const std::optional<QUuid> petID = fact->petID()) {
            withAbove(cards, SectionOwner::pet(*petID));
            if (const std::optional<QUuid> visitID = fact->visitID())
                withAbove(cards, SectionOwner::visit(*visitID));
        }
        members.append({{SyncEntityType::PetObservation, *factID}, cards});
    }
    return members;
}

// Summarises what lies below the entry's root, leaving out cards listed in hidden. For a client
// with pets a and b, where b is hidden and one of a's three visits is hidden, the result is one
// pet name and two visits.
TrashStore::Contents TrashStore::contents(const TrashEntryRecord &entry,
                                          const DeletionIndex &hidden, StoreContext &context)
{
    QList<StoredObject *> pets;
    Contents contents;
    switch (entry.root) {
    case TrashRootType::Visit:
        return contents;
    case TrashRootType::Pet:
        // The root pet is not checked against hidden and its name is not added; it only serves to
        // find its visits.
        if (StoredObject *pet = context.fetchObject(PetMO::entityName, entry.rootID))
            pets = {pet};
        break;
    case TrashRootType::Client: {
        StoredObject *client = context.fetchObject(ClientMO::entityName, entry.rootID);
        if (!client)
            return contents;
        for (PetMO *pet : context.fetch<PetMO>(
                 FetchRequest(PetMO::entityName, Condition::relatedTo(u"client"_s, client)))) {
            const std::optional<QUuid> petID = pet->id();
            // Leaving a pet out here also leaves out all its visits, since visits are fetched only
            // for the pets kept.
            if (!petID || hidden.petIDs.contains(*petID))
                continue;
            pets.append(pet);
            contents.petNames.append(TrashNames::petName(pet));
        }
        contents.petNames = TrashNames::sortedPetNames(contents.petNames);
        break;
    }
    }
    if (pets.isEmpty())
        return contents;
    for (const VisitMO *visit : context.fetch<VisitMO>(
             FetchRequest(VisitMO::entityName, Condition::relatedToAny(u"pet"_s, pets)))) {
        const std::optional<QUuid> visitID = visit->id();
        // A visit without an id cannot be checked against hidden and is not counted.
        if (visitID && !hidden.visitIDs.contains(*visitID))
            ++contents.visits;
    }
    return contents;
}
