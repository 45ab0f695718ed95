#include "domain/dataset/CRMDataset.h"

#include "domain/dataset/DatasetChanges.h"

namespace {

/**
 * The visits grouped by `key` as their places in `visits`, which the groups share: a copy of
 * every visit per group would double the snapshot twice over.
 */
template <typename Key>
QHash<QUuid, DatasetVisitGroup> groupVisits(const std::shared_ptr<const DatasetVisits> &visits,
                                            Key key)
{
    QHash<QUuid, QList<qint32>> places;
    QList<qint32> *group = nullptr;
    QUuid groupKey;
    qint32 place = 0;
    for (const DatasetVisit &visit : *visits) {
        // A pet's visits often follow each other.
        if (!group || key(visit) != groupKey) {
            groupKey = key(visit);
            group = &places[groupKey];
        }
        group->append(place++);
    }
    QHash<QUuid, DatasetVisitGroup> groups;
    groups.reserve(places.size());
    for (auto it = places.begin(); it != places.end(); ++it)
        groups.emplace(it.key(), visits, std::move(it.value()));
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

/** `previous`'s lookup with the entries of the changed ids found again; all without ids. */
template <typename Item>
QHash<QUuid, Item> followByID(const QHash<QUuid, Item> &previous, const QList<Item> &items,
                              const std::optional<QSet<QUuid>> &changed)
{
    if (!changed)
        return firstByID(items);
    QHash<QUuid, Item> byID = previous;
    if (changed->isEmpty())
        return byID;
    for (const QUuid &id : *changed)
        byID.remove(id);
    for (const Item &item : items) {
        if (changed->contains(item.id) && !byID.contains(item.id))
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
                       DatasetVisits visits, TagIndex tags)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID = firstByID(m_clients);
    m_petsByID = firstByID(m_pets);
    groupAllVisits();
}

CRMDataset::CRMDataset(const CRMDataset &previous, QList<DatasetClient> clients,
                       QList<DatasetPet> pets, DatasetVisits visits, TagIndex tags,
                       const DatasetChanges &changes)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID = followByID(previous.m_clientsByID, m_clients, changes.clientIDs);
    m_petsByID = followByID(previous.m_petsByID, m_pets, changes.petIDs);
    if (changes.visits && changes.visits->isEmpty()) {
        m_visitsByPet = previous.m_visitsByPet;
        m_visitsByClient = previous.m_visitsByClient;
        return;
    }
    // The groups hold places, which a visit that came or went moves for all after it.
    groupAllVisits();
}

void CRMDataset::groupAllVisits()
{
    const auto shared = std::make_shared<const DatasetVisits>(m_visits);
    m_visitsByPet = groupVisits(shared, petOfVisit);
    m_visitsByClient = groupVisits(shared, clientOfVisit);
}
