#include "domain/dataset/CRMDataset.h"

namespace {

/** The visits grouped by `key`, each group made at its final size and in the order of visits. */
template <typename Key>
QHash<QUuid, QList<DatasetVisit>> groupVisits(const QList<DatasetVisit> &visits, Key key)
{
    QHash<QUuid, qsizetype> sizes;
    for (const DatasetVisit &visit : visits)
        ++sizes[key(visit)];
    QHash<QUuid, QList<DatasetVisit>> groups;
    groups.reserve(sizes.size());
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        groups[it.key()].reserve(it.value());
    QList<DatasetVisit> *group = nullptr;
    QUuid groupKey;
    for (const DatasetVisit &visit : visits) {
        // A pet's visits often follow each other.
        if (!group || key(visit) != groupKey) {
            groupKey = key(visit);
            group = &groups[groupKey];
        }
        group->append(visit);
    }
    return groups;
}

} // namespace

CRMDataset::CRMDataset(QList<DatasetClient> clients, QList<DatasetPet> pets,
                       QList<DatasetVisit> visits, TagIndex tags)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID.reserve(m_clients.size());
    for (const DatasetClient &client : std::as_const(m_clients)) {
        if (!m_clientsByID.contains(client.id))
            m_clientsByID.insert(client.id, client);
    }
    m_petsByID.reserve(m_pets.size());
    for (const DatasetPet &pet : std::as_const(m_pets)) {
        if (!m_petsByID.contains(pet.id))
            m_petsByID.insert(pet.id, pet);
    }
    m_visitsByPet = groupVisits(m_visits, [](const DatasetVisit &visit) { return visit.petID; });
    m_visitsByClient = groupVisits(m_visits, [](const DatasetVisit &visit) { return visit.clientID; });
}
