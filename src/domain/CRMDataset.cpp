/*
 * Takes over the dataset's lists and builds its lookup tables once, in the constructor. The loops
 * read the members, as the parameters are already moved from.
 */
#include "domain/CRMDataset.h"

CRMDataset::CRMDataset(QList<DatasetClient> clients, QList<DatasetPet> pets,
                       QList<DatasetVisit> visits, TagIndex tags)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID.reserve(m_clients.size());
    for (const DatasetClient &client : std::as_const(m_clients)) {
        // The first client with an id wins; a plain insert would let a later duplicate replace it.
        if (!m_clientsByID.contains(client.id))
            m_clientsByID.insert(client.id, client);
    }
    m_petsByID.reserve(m_pets.size());
    for (const DatasetPet &pet : std::as_const(m_pets)) {
        if (!m_petsByID.contains(pet.id))
            m_petsByID.insert(pet.id, pet);
    }
    // Visits are not checked for duplicate ids; both tables keep the order of the list.
    for (const DatasetVisit &visit : std::as_const(m_visits)) {
        m_visitsByPet[visit.petID].append(visit);
        m_visitsByClient[visit.clientID].append(visit);
    }
}
