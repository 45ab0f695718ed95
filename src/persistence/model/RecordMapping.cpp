/*
 * Turns lists of stored objects into domain records and list items, loading their related rows for
 * the whole list at once. Each conversion returns early on an empty list, takes the StoreContext
 * of the first object, loads what the rows need and then converts them one by one, so the output
 * has the input's order and length. As that one context serves the whole list, the objects given
 * must share it. The loads have to come before the loop, or related rows would be read row by row.
 */
#include "persistence/model/RecordMapping.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QSet>

namespace {

// A parent without an entry in the groups, a null one included, gives an empty list, because
// QHash::value falls back to a default value.
template <typename Child>
QList<Child *> childrenOf(const QHash<const StoredObject *, QList<StoredObject *>> &groups,
                          const StoredObject *parent)
{
    return objectsOfClass<Child>(groups.value(parent));
}

// The owners of the pets, loaded in one query and in the pets' order without repeats.
QList<StoredObject *> ownersOf(StoreContext &context, const QList<PetMO *> &pets)
{
    // Must precede the related() calls below, which then find the clients loaded.
    context.prefetchRelated(StoreContext::asStored(pets), u"client");
    QList<StoredObject *> owners;
    QSet<const StoredObject *> seen;
    for (const PetMO *pet : pets) {
        StoredObject *owner = pet->related(PetMO::ClientLink);
        // Pets without a client are skipped and a shared owner is listed once: pets of owners A,
        // B, A give A, B.
        if (owner && !seen.contains(owner)) {
            seen.insert(owner);
            owners.append(owner);
        }
    }
    return owners;
}

} // namespace

QList<ClientRecord> RecordMapping::clientRecords(const QList<ClientMO *> &clients)
{
    QList<ClientRecord> records;
    if (clients.isEmpty())
        return records;
    const auto contacts =
        clients.first()->context().fetchRelated(StoreContext::asStored(clients), u"contacts");
    records.reserve(clients.size());
    for (const ClientMO *client : clients)
        records.append(client->makeRecord(childrenOf<ContactMO>(contacts, client)));
    return records;
}

QList<ClientListItem> RecordMapping::clientListItems(const QList<ClientMO *> &clients)
{
    QList<ClientListItem> items;
    if (clients.isEmpty())
        return items;
    StoreContext &context = clients.first()->context();
    const auto contacts = context.fetchRelated(StoreContext::asStored(clients), u"contacts");
    const auto pets = context.fetchRelated(StoreContext::asStored(clients), u"pets");
    items.reserve(clients.size());
    for (const ClientMO *client : clients)
        items.append(client->makeListItem(childrenOf<PetMO>(pets, client),
                                          childrenOf<ContactMO>(contacts, client)));
    return items;
}

QList<PetRecord> RecordMapping::petRecords(const QList<PetMO *> &pets)
{
    QList<PetRecord> records;
    if (pets.isEmpty())
        return records;
    StoreContext &context = pets.first()->context();
    // Called for its prefetch alone: the list is dropped, but the owners are loaded before
    // makeRecord runs.
    ownersOf(context, pets);
    const auto visitCounts = context.countRelated(StoreContext::asStored(pets), u"visits");
    records.reserve(pets.size());
    for (const PetMO *pet : pets)
        records.append(pet->makeRecord(visitCounts.value(pet)));
    return records;
}

QList<PetListItem> RecordMapping::petListItems(const QList<PetMO *> &pets)
{
    QList<PetListItem> items;
    if (pets.isEmpty())
        return items;
    StoreContext &context = pets.first()->context();
    // Contacts belong to the owners, not to the pets, so the owners are loaded first and the
    // groups are keyed by owner.
    const auto contacts = context.fetchRelated(ownersOf(context, pets), u"contacts");
    const auto visitCounts = context.countRelated(StoreContext::asStored(pets), u"visits");
    items.reserve(pets.size());
    for (const PetMO *pet : pets) {
        const StoredObject *owner = pet->related(PetMO::ClientLink);
        items.append(pet->makeListItem(childrenOf<ContactMO>(contacts, owner), visitCounts.value(pet)));
    }
    return items;
}

QList<VisitRecord> RecordMapping::visitRecords(const QList<VisitMO *> &visits)
{
    QList<VisitRecord> records;
    if (visits.isEmpty())
        return records;
    StoreContext &context = visits.first()->context();
    context.prefetchRelated(StoreContext::asStored(visits), u"pet");
    // Several visits can share a pet, so each pet is collected once; a visit without a pet adds
    // nothing here but still gets its record below.
    QList<PetMO *> pets;
    QSet<const PetMO *> seen;
    for (const VisitMO *visit : visits) {
        PetMO *pet = visit->pet();
        if (pet && !seen.contains(pet)) {
            seen.insert(pet);
            pets.append(pet);
        }
    }
    // Loads the next link of the chain from visit over pet to client; it needs the pets gathered
    // above.
    ownersOf(context, pets);
    records.reserve(visits.size());
    for (const VisitMO *visit : visits)
        records.append(visit->makeRecord());
    return records;
}
