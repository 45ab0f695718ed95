/*
 * Answers questions about the open trash from rows loaded once in the constructor. Loading starts
 * at the entries, goes to the rows of their cards and then climbs from visits to pets to clients,
 * filling one map per kind of card. Listing, owners and titles are then lookups in those maps,
 * while contents() goes back to the context to find the clients' pets and count visits. The maps
 * hold pointers to the context's rows, so an instance must not be used once the context has
 * changed.
 */
#include "persistence/model/trash/TrashOverview.h"

#include "domain/trash/TrashIdentity.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashNames.h"
#include "persistence/model/trash/TrashStoreSupport.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

template <typename T>
QList<T *> overviewRowsWithIds(StoreContext &context, const QString &entity,
                               const QSet<QUuid> &ids)
{
    // Without ids there is nothing to match, so the fetch is saved.
    if (ids.isEmpty())
        return {};
    return context.fetch<T>(
        FetchRequest(entity, Condition::in(u"id"_s, TrashStoreSupport::storeValues(ids))));
}


} // namespace

TrashOverview::TrashOverview(StoreContext &context) : m_context(context)
{
    // Purged entries are loaded too, although listed() never returns them: a purged owner keeps
    // the entries below it off the list.
    m_open = TrashStore::records(context, {TrashState::Trashed, TrashState::Purged});
    for (qsizetype i = 0; i < m_open.size(); ++i) {
        const TrashEntryRecord &record = m_open.at(i);
        // Stores the position in m_open rather than a copy, which works because m_open is not
        // changed after this loop.
        m_openByID.insert(record.id, i);
        m_openRoots.insert(TrashRoot{record.root, record.rootID}.card());
    }
    const QSet<QUuid> &clientIDs = m_openRoots.clientIDs;
    const QSet<QUuid> &petIDs = m_openRoots.petIDs;
    const QSet<QUuid> &visitIDs = m_openRoots.visitIDs;

    // The roots, and above them the pets and clients their titles and owners name.
    const QList<VisitMO *> visits = overviewRowsWithIds<VisitMO>(context, VisitMO::entityName, visitIDs);
    // Loads the pets of all visits together, so that visit->pet() in the loop below need not read
    // them one at a time.
    if (!visits.isEmpty())
        context.prefetchRelated(StoreContext::asStored(visits), u"pet");
    for (VisitMO *visit : visits) {
        // The row was fetched by its id, so the id is present. The pet is reached through a link
        // instead and has its id checked first.
        m_visits.insert(*visit->id(), visit);
        if (PetMO *pet = visit->pet(); pet && pet->id())
            m_pets.insert(*pet->id(), pet);
    }
    // Adds the pets that have entries of their own. A pet already reached through a visit just
    // replaces its own map entry, as the key is the same.
    for (PetMO *pet : overviewRowsWithIds<PetMO>(context, PetMO::entityName, petIDs))
        m_pets.insert(*pet->id(), pet);
    // Taken only after both sources have filled m_pets, so the clients of visited pets and of
    // trashed pets are loaded in one step.
    const QList<PetMO *> pets = m_pets.values();
    if (!pets.isEmpty())
        context.prefetchRelated(StoreContext::asStored(pets), u"client");
    for (const PetMO *pet : pets) {
        if (ClientMO *client = pet->client(); client && client->id())
            m_clients.insert(*client->id(), client);
    }
    for (ClientMO *client : overviewRowsWithIds<ClientMO>(context, ClientMO::entityName, clientIDs))
        m_clients.insert(*client->id(), client);
}

QList<TrashEntryRecord> TrashOverview::listed() const
{
    QList<TrashEntryRecord> result;
    for (const TrashEntryRecord &record : m_open) {
        // A merely trashed owner does not keep an entry off the list; a purged one does. With a
        // visit and its client both trashed, both are listed; once the client is purged, the visit
        // drops out.
        if (record.state == TrashState::Trashed && rootExists(record)
            && ownerRecords(record, TrashState::Purged).isEmpty())
            result.append(record);
    }
    return result;
}

QList<TrashRoot> TrashOverview::owners(const TrashEntryRecord &entry) const
{
    // The row may be null when the card is gone; the entry then has no owners.
    return TrashStore::owners(entry.root, row({entry.root, entry.rootID}));
}

QList<TrashEntryRecord> TrashOverview::ownerRecords(const TrashEntryRecord &entry,
                                                    TrashState state) const
{
    QList<TrashEntryRecord> result;
    for (const TrashRoot &owner : owners(entry)) {
        // An entry's id follows from its card, so the owner's entry is found without a search. The
        // default must be -1, because the hash would otherwise return 0 for a missing id, which is
        // a valid position.
        const qsizetype index = m_openByID.value(TrashIdentity::entryID(owner.type, owner.id), -1);
        if (index >= 0 && m_open.at(index).state == state)
            result.append(m_open.at(index));
    }
    return result;
}

QString TrashOverview::title(const TrashRoot &card) const
{
    switch (card.type) {
    case TrashRootType::Client:
        return TrashNames::clientTitle(m_clients.value(card.id));
    case TrashRootType::Pet:
        return TrashNames::petTitle(m_pets.value(card.id));
    case TrashRootType::Visit:
        return TrashNames::visitTitle(m_visits.value(card.id));
    }
    return {};
}

QString TrashOverview::name(const TrashRoot &card) const
{
    // Only pets have a shorter form, without the client in brackets; clients and visits read the
    // same as their title.
    if (card.type == TrashRootType::Pet)
        return TrashNames::petName(m_pets.value(card.id));
    return title(card);
}

// Works in three steps: note which pets and visits have open entries of their own, collect the
// pets to count together with their visit totals, then put together one result per entry. An entry
// for a visit, or for a card whose row is gone, still gets a result, with no pet names and zero
// visits.
QHash<QUuid, TrashStore::Contents>
TrashOverview::contents(const QList<TrashEntryRecord> &entries) const
{
    // Below an entry only the entries of its pets and visits hide anything: an entry above
    // it is its owner, and no other card's entry reaches into its subtree.
    QSet<QUuid> petRoots;
    QHash<QUuid, QSet<QUuid>> visitRootsByPet;
    for (const TrashEntryRecord &record : m_open) {
        if (record.root == TrashRootType::Pet) {
            petRoots.insert(record.rootID);
        } else if (record.root == TrashRootType::Visit) {
            // A visit whose row is gone is skipped here. It is not in the pet's count either, so
            // subtracting it would make the result too small.
            const VisitMO *visit = m_visits.value(record.rootID);
            if (const std::optional<QUuid> petID =
                    TrashStoreSupport::idOf(visit ? visit->pet() : nullptr))
                visitRootsByPet[*petID].insert(record.rootID);
        }
    }

    QList<StoredObject *> clientRows;
    QList<StoredObject *> countedPets;
    for (const TrashEntryRecord &entry : entries) {
        if (entry.root == TrashRootType::Client) {
            if (ClientMO *client = m_clients.value(entry.rootID))
                clientRows.append(client);
        } else if (entry.root == TrashRootType::Pet) {
            if (PetMO *pet = m_pets.value(entry.rootID))
                countedPets.append(pet);
        }
    }
    QHash<QUuid, QList<PetMO *>> keptPets;
    if (!clientRows.isEmpty()) {
        // Fetches the pets of all requested clients at once; the loop sorts them to their clients
        // by id.
        for (PetMO *pet : m_context.fetch<PetMO>(
                 FetchRequest(PetMO::entityName, Condition::relatedToAny(u"client"_s, clientRows)))) {
            const std::optional<QUuid> petID = pet->id();
            const std::optional<QUuid> clientID = TrashStoreSupport::idOf(pet->client());
            // A pet with its own open entry is left out together with its visits, since that entry
            // already accounts for them.
            if (!petID || !clientID || petRoots.contains(*petID))
                continue;
            keptPets[*clientID].append(pet);
            countedPets.append(pet);
        }
    }
    // Keyed by row pointer, so visitsOf() must be given the same pet rows that were collected in
    // countedPets.
    const QHash<const StoredObject *, qint64> visitCounts =
        countedPets.isEmpty() ? QHash<const StoredObject *, qint64>()
                              : m_context.countRelated(countedPets, u"visits");
    const auto visitsOf = [&](const PetMO *pet) {
        // The total includes visits that have their own open entries, so these are taken off: a
        // pet with 5 visits, 2 of them with entries, yields 3.
        const qint64 hidden = visitRootsByPet.value(pet->id().value_or(QUuid())).size();
        return int(visitCounts.value(pet) - hidden);
    };

    QHash<QUuid, TrashStore::Contents> result;
    for (const TrashEntryRecord &entry : entries) {
        TrashStore::Contents contents;
        if (entry.root == TrashRootType::Pet) {
            if (const PetMO *pet = m_pets.value(entry.rootID))
                contents.visits = visitsOf(pet);
        } else if (entry.root == TrashRootType::Client) {
            // Sums over the kept pets: with visit results of 3 and 1, the client's entry shows two
            // names and 4 visits.
            for (const PetMO *pet : keptPets.value(entry.rootID)) {
                contents.petNames.append(TrashNames::petName(pet));
                contents.visits += visitsOf(pet);
            }
            contents.petNames = TrashNames::sortedPetNames(contents.petNames);
        }
        result.insert(entry.id, contents);
    }
    return result;
}

bool TrashOverview::rootExists(const TrashEntryRecord &entry) const
{
    return row({entry.root, entry.rootID}) != nullptr;
}

StoredObject *TrashOverview::row(const TrashRoot &card) const
{
    switch (card.type) {
    case TrashRootType::Client:
        return m_clients.value(card.id);
    case TrashRootType::Pet:
        return m_pets.value(card.id);
    case TrashRootType::Visit:
        return m_visits.value(card.id);
    }
    return nullptr;
}
