// The in-memory snapshot of clients, pets and visits.

#include "repositories/CRMRepository.h"

#include "domain/DeletionIndex.h"
#include "persistence/ClientMO.h"
#include "persistence/ContactMO.h"
#include "persistence/MappingSupport.h"
#include "persistence/PersistenceController.h"
#include "persistence/PetMO.h"
#include "persistence/StoreContext.h"
#include "persistence/TrashStore.h"
#include "persistence/VisitMO.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A missing species or sex reads as unknown.
template <typename E>
E storedOrUnknown(const std::optional<QString> &text)
{
    return text ? E::fromRawValue(*text) : E(E::Value::Unknown);
}

DatasetClient datasetClient(const ClientMO &row, QList<const ContactMO *> contacts,
                            const QList<const PetMO *> &pets, const DeletionIndex &hidden)
{
    constexpr SyncEntityType kind = SyncEntityType::Client;
    DatasetClient client;
    client.id = requireValue(row.id(), kind);
    client.createdAt = requireValue(row.createdAt(), kind);
    client.displayName = row.displayName().value_or(QString());
    client.city = row.city();

    std::stable_sort(contacts.begin(), contacts.end(), [](const ContactMO *a, const ContactMO *b) {
        return a->sortIndex() < b->sortIndex();
    });
    for (const ContactMO *contact : std::as_const(contacts)) {
        const auto rawValue = contact->rawValue();
        if (rawValue) {
            client.contactValues.append(*rawValue);
            client.contacts.append(DatasetContact{
                ContactKind::fromRawValue(contact->kind().value_or(u"other"_s)), *rawValue});
        }
        if (const auto label = contact->label())
            client.contactLabels.append(*label);
    }
    for (const PetMO *pet : pets) {
        if (const auto id = pet->id(); id && !hidden.petIDs.contains(*id))
            client.petIDs.append(*id);
    }
    return client;
}

DatasetPet datasetPet(const PetMO &row)
{
    constexpr SyncEntityType kind = SyncEntityType::Pet;
    DatasetPet pet;
    pet.id = requireValue(row.id(), kind);
    const ClientMO *owner = row.client();
    pet.clientID = requireValue(owner ? owner->id() : std::nullopt, kind);
    pet.createdAt = requireValue(row.createdAt(), kind);
    pet.name = row.name();
    pet.species = storedOrUnknown<PetSpecies>(row.species());
    pet.breed = row.breed();
    pet.sex = storedOrUnknown<PetSex>(row.sex());
    return pet;
}

DatasetVisit datasetVisit(const VisitMO &row)
{
    constexpr SyncEntityType kind = SyncEntityType::Visit;
    DatasetVisit visit;
    visit.id = requireValue(row.id(), kind);
    const PetMO *pet = row.pet();
    visit.petID = requireValue(pet ? pet->id() : std::nullopt, kind);
    const ClientMO *owner = pet->client();
    visit.clientID = requireValue(owner ? owner->id() : std::nullopt, kind);
    visit.createdAt = requireValue(row.createdAt(), kind);
    if (const auto day = row.visitDate())
        visit.date = requireValue(CalendarDate::fromIsoString(*day), kind);
    visit.status = VisitStatus::fromRawValue(row.status().value_or(u"needsReview"_s));
    visit.amountCents = row.amountCents();
    visit.tipCents = row.tipCents();
    if (const auto method = row.paymentMethod())
        visit.paymentMethod = PaymentMethod::fromRawValue(*method);
    visit.durationMinutes = row.durationMinutes();
    visit.serviceText = row.serviceText();
    return visit;
}

} // namespace

bool CRMRepository::storeIsClean() const
{
    // Inside a commit the context holds changes that its end may keep or discard.
    return !m_persistence.isClosed() && !m_persistence.context().hasChanges();
}

DeletionIndex CRMRepository::deletionIndex() const
{
    return m_deletionIndexCache.get(m_revision, storeIsClean(), [this] {
        return TrashStore::index(m_persistence.context());
    });
}

CRMDataset CRMRepository::dataset() const
{
    return m_datasetCache.get(m_revision, storeIsClean(), [this] { return readDataset(); });
}

CRMDataset CRMRepository::readDataset() const
{
    const DeletionIndex hidden = deletionIndex();
    StoreContext &context = m_persistence.context();

    // One fetch per entity; every relationship the conversion follows points at rows that
    // are already in memory by then.
    const QList<ClientMO *> clientRows = context.fetch<ClientMO>({ClientMO::entityName});
    const QList<ContactMO *> contactRows = context.fetch<ContactMO>({ContactMO::entityName});
    const QList<PetMO *> petRows = context.fetch<PetMO>({PetMO::entityName});
    const QList<VisitMO *> visitRows = context.fetch<VisitMO>({VisitMO::entityName});

    QHash<const StoredObject *, QList<const ContactMO *>> contactsByClient;
    contactsByClient.reserve(clientRows.size());
    for (const ContactMO *contact : contactRows) {
        if (const StoredObject *owner = contact->related(ContactMO::ClientLink))
            contactsByClient[owner].append(contact);
    }
    QHash<const StoredObject *, QList<const PetMO *>> petsByClient;
    petsByClient.reserve(clientRows.size());
    for (const PetMO *pet : petRows) {
        if (const StoredObject *owner = pet->related(PetMO::ClientLink))
            petsByClient[owner].append(pet);
    }

    QList<DatasetClient> clients;
    clients.reserve(clientRows.size());
    for (const ClientMO *row : clientRows) {
        const auto id = row->id();
        if (id && hidden.clientIDs.contains(*id))
            continue;
        clients.append(datasetClient(*row, contactsByClient.value(row), petsByClient.value(row),
                                     hidden));
    }
    QList<DatasetPet> pets;
    pets.reserve(petRows.size());
    for (const PetMO *row : petRows) {
        const auto id = row->id();
        if (!id || !hidden.petIDs.contains(*id))
            pets.append(datasetPet(*row));
    }
    QList<DatasetVisit> visits;
    visits.reserve(visitRows.size());
    for (const VisitMO *row : visitRows) {
        const auto id = row->id();
        if (!id || !hidden.visitIDs.contains(*id))
            visits.append(datasetVisit(*row));
    }
    return CRMDataset(std::move(clients), std::move(pets), std::move(visits), tagIndex());
}
