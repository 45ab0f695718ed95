#include "domain/dataset/CRMDataset.h"

#include "domain/dataset/DatasetChanges.h"

namespace {

/** The visits grouped by `key`, each group made at its final size and in the order of visits. */
template <typename Key>
QHash<QUuid, QList<DatasetVisit>> groupVisits(const DatasetVisits &visits, Key key)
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

/** The place of the group's one visit with that id; none when it has none or several. */
std::optional<qsizetype> onlyVisit(const QList<DatasetVisit> &group, const QUuid &id)
{
    std::optional<qsizetype> found;
    for (qsizetype i = 0; i < group.size(); ++i) {
        if (group.at(i).id != id)
            continue;
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

/**
 * The groups brought to follow the changed visits: a visit that changed in place or went is
 * found by its id in its group, one that came behind all others is added to its group's end.
 * A group where that does not hold, as for a visit that came between others, is made afresh
 * from `visits`.
 */
template <typename Key>
void followVisits(QHash<QUuid, QList<DatasetVisit>> &groups, const DatasetVisits &visits,
                  const QList<DatasetChanges::Visit> &changes, Key key)
{
    QSet<QUuid> remade;
    for (const DatasetChanges::Visit &change : changes) {
        if (change.after && !change.appended
            && !(change.before && key(*change.before) == key(*change.after)))
            remade.insert(key(*change.after));
    }
    for (const DatasetChanges::Visit &change : changes) {
        if (change.before && change.after && key(*change.before) == key(*change.after)) {
            const QUuid group = key(*change.after);
            if (remade.contains(group))
                continue;
            QList<DatasetVisit> &members = groups[group];
            if (const auto at = onlyVisit(members, change.before->id))
                members[*at] = *change.after;
            else
                remade.insert(group);
            continue;
        }
        if (change.before && !remade.contains(key(*change.before))) {
            const QUuid group = key(*change.before);
            QList<DatasetVisit> &members = groups[group];
            if (const auto at = onlyVisit(members, change.before->id)) {
                members.removeAt(*at);
                if (members.isEmpty())
                    groups.remove(group);
            } else {
                remade.insert(group);
            }
        }
        if (change.after && !remade.contains(key(*change.after)))
            groups[key(*change.after)].append(*change.after);
    }
    if (remade.isEmpty())
        return;
    for (const QUuid &group : std::as_const(remade))
        groups.remove(group);
    for (const DatasetVisit &visit : visits) {
        if (remade.contains(key(visit)))
            groups[key(visit)].append(visit);
    }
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
    m_visitsByPet = groupVisits(m_visits, petOfVisit);
    m_visitsByClient = groupVisits(m_visits, clientOfVisit);
}

CRMDataset::CRMDataset(const CRMDataset &previous, QList<DatasetClient> clients,
                       QList<DatasetPet> pets, DatasetVisits visits, TagIndex tags,
                       const DatasetChanges &changes)
    : m_clients(std::move(clients)), m_pets(std::move(pets)), m_visits(std::move(visits)),
      m_tags(std::move(tags))
{
    m_clientsByID = followByID(previous.m_clientsByID, m_clients, changes.clientIDs);
    m_petsByID = followByID(previous.m_petsByID, m_pets, changes.petIDs);
    if (!changes.visits) {
        m_visitsByPet = groupVisits(m_visits, petOfVisit);
        m_visitsByClient = groupVisits(m_visits, clientOfVisit);
        return;
    }
    m_visitsByPet = previous.m_visitsByPet;
    m_visitsByClient = previous.m_visitsByClient;
    if (changes.visits->isEmpty())
        return;
    followVisits(m_visitsByPet, m_visits, *changes.visits, petOfVisit);
    followVisits(m_visitsByClient, m_visits, *changes.visits, clientOfVisit);
}
