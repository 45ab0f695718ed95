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

/** `previous`'s groups with those of `keys` made afresh from the visits. */
template <typename Key>
QHash<QUuid, QList<DatasetVisit>> regroupVisits(QHash<QUuid, QList<DatasetVisit>> groups,
                                                const QList<DatasetVisit> &visits,
                                                const QSet<QUuid> &keys, Key key)
{
    if (keys.isEmpty())
        return groups;
    for (const QUuid &changed : keys)
        groups.remove(changed);
    for (const DatasetVisit &visit : visits) {
        if (keys.contains(key(visit)))
            groups[key(visit)].append(visit);
    }
    return groups;
}

template <typename Item>
QHash<QUuid, Item> firstByID(const QList<Item> &items)
{
    QHash<QUuid, Item> byID;
    byID.reserve(items.size());
    for (const Item &item : items) {
        if (!byID.contains(item.id))
            byID.insert(item.id, item);
    }
    return byID;
}

QUuid petOfVisit(const DatasetVisit &visit)
{
    return visit.petID;
}

QUuid clientOfVisit(const DatasetVisit &visit)
{
    return visit.clientID;
}

} // namespace

CRMDataset::CRMDataset(QList<DatasetClient> clients, QList<DatasetPet> pets,
                       QList<DatasetVisit> visits, TagIndex tags)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID = firstByID(m_clients);
    m_petsByID = firstByID(m_pets);
    m_visitsByPet = groupVisits(m_visits, petOfVisit);
    m_visitsByClient = groupVisits(m_visits, clientOfVisit);
}

CRMDataset::CRMDataset(const CRMDataset &previous, QList<DatasetClient> clients,
                       QList<DatasetPet> pets, QList<DatasetVisit> visits, TagIndex tags,
                       const QSet<QUuid> &regroupedPets, const QSet<QUuid> &regroupedClients)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID = m_clients.isSharedWith(previous.m_clients) ? previous.m_clientsByID
                                                               : firstByID(m_clients);
    m_petsByID = m_pets.isSharedWith(previous.m_pets) ? previous.m_petsByID : firstByID(m_pets);
    m_visitsByPet = regroupVisits(previous.m_visitsByPet, m_visits, regroupedPets, petOfVisit);
    m_visitsByClient =
        regroupVisits(previous.m_visitsByClient, m_visits, regroupedClients, clientOfVisit);
}
