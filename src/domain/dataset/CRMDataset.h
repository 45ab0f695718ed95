#pragma once

#include "domain/dataset/DatasetClient.h"
#include "domain/dataset/DatasetPet.h"
#include "domain/dataset/DatasetVisit.h"
#include "domain/tags/TagIndex.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

/**
 * The in-memory snapshot of clients, pets and visits that lists, cards, statistics, the
 * overview and the shop pickers filter, without what the trash hides. Plain values only, so
 * it stays usable after the store has changed or closed; copies share their data.
 *
 * The arrays keep the store's order, which is not defined: consumers sort for themselves.
 */
class CRMDataset
{
public:
    /** No clients, pets or visits and no tags. */
    CRMDataset() = default;
    /** Keeps the arrays and the index as they are and builds the lookups. */
    CRMDataset(QList<DatasetClient> clients, QList<DatasetPet> pets, QList<DatasetVisit> visits,
               TagIndex tags);
    /**
     * The same for arrays that follow `previous`'s: the lookups of an array it shares with
     * `previous` are taken over, and of the visit groups only those of the given pet and
     * client ids are made afresh, so the visits of every other id must be as they were.
     */
    CRMDataset(const CRMDataset &previous, QList<DatasetClient> clients, QList<DatasetPet> pets,
               QList<DatasetVisit> visits, TagIndex tags, const QSet<QUuid> &regroupedPets,
               const QSet<QUuid> &regroupedClients);

    static CRMDataset empty() { return {}; }

    const QList<DatasetClient> &clients() const { return m_clients; }
    const QList<DatasetPet> &pets() const { return m_pets; }
    const QList<DatasetVisit> &visits() const { return m_visits; }
    const TagIndex &tags() const { return m_tags; }

    /** Of two clients with one id, the first. */
    const QHash<QUuid, DatasetClient> &clientsByID() const { return m_clientsByID; }
    /** Of two pets with one id, the first. */
    const QHash<QUuid, DatasetPet> &petsByID() const { return m_petsByID; }
    /** The visits of each pet in the order of visits(); no entry for a pet without visits. */
    const QHash<QUuid, QList<DatasetVisit>> &visitsByPet() const { return m_visitsByPet; }
    /** The visits of each client, grouped by the visits' clientID, in the order of visits(). */
    const QHash<QUuid, QList<DatasetVisit>> &visitsByClient() const { return m_visitsByClient; }

    friend bool operator==(const CRMDataset &, const CRMDataset &) = default;

private:
    QList<DatasetClient> m_clients;
    QList<DatasetPet> m_pets;
    QList<DatasetVisit> m_visits;
    TagIndex m_tags;
    QHash<QUuid, DatasetClient> m_clientsByID;
    QHash<QUuid, DatasetPet> m_petsByID;
    QHash<QUuid, QList<DatasetVisit>> m_visitsByPet;
    QHash<QUuid, QList<DatasetVisit>> m_visitsByClient;
};
