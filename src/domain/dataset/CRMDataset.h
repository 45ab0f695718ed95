#pragma once

#include "domain/dataset/DatasetClient.h"
#include "domain/dataset/DatasetPet.h"
#include "domain/dataset/DatasetVisit.h"
#include "domain/dataset/DatasetVisitGroup.h"
#include "domain/dataset/DatasetVisits.h"
#include "domain/tags/TagIndex.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

struct DatasetChanges;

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
    CRMDataset(QList<DatasetClient> clients, QList<DatasetPet> pets, DatasetVisits visits,
               TagIndex tags);
    /**
     * The same for arrays that differ from `previous`'s by `changes`: its lookups by id are
     * taken over with what the changes touch made again, which costs what changed, not the
     * whole; its visit groups when no visit changed.
     */
    CRMDataset(const CRMDataset &previous, QList<DatasetClient> clients, QList<DatasetPet> pets,
               DatasetVisits visits, TagIndex tags, const DatasetChanges &changes);

    static CRMDataset empty() { return {}; }

    const QList<DatasetClient> &clients() const { return m_clients; }
    const QList<DatasetPet> &pets() const { return m_pets; }
    const DatasetVisits &visits() const { return m_visits; }
    const TagIndex &tags() const { return m_tags; }

    /** Of two clients with one id, the first. */
    const QHash<QUuid, DatasetClient> &clientsByID() const { return m_clientsByID; }
    /** Of two pets with one id, the first. */
    const QHash<QUuid, DatasetPet> &petsByID() const { return m_petsByID; }
    /** The visits of each pet in the order of visits(); no entry for a pet without visits. */
    const QHash<QUuid, DatasetVisitGroup> &visitsByPet() const { return m_visitsByPet; }
    /** The visits of each client, grouped by the visits' clientID, in the order of visits(). */
    const QHash<QUuid, DatasetVisitGroup> &visitsByClient() const { return m_visitsByClient; }

    friend bool operator==(const CRMDataset &, const CRMDataset &) = default;

private:
    void groupAllVisits();

    QList<DatasetClient> m_clients;
    QList<DatasetPet> m_pets;
    DatasetVisits m_visits;
    TagIndex m_tags;
    QHash<QUuid, DatasetClient> m_clientsByID;
    QHash<QUuid, DatasetPet> m_petsByID;
    QHash<QUuid, DatasetVisitGroup> m_visitsByPet;
    QHash<QUuid, DatasetVisitGroup> m_visitsByClient;
};
