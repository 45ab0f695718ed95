#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/trash/DeletionIndex.h"
#include "repositories/KeptClientRows.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class StoreContext;

/** One visit row as kept: its values and whether they make a visit of the snapshot. */
struct KeptVisitRow
{
    qint64 rowId = 0;
    /** The pet's row id, 0 for none. */
    qint64 pet = 0;
    bool hasId = false;
    /** Id and creation time are there, and a stored date is a real day. */
    bool readable = false;
    /** The pet and its owner exist with their ids, which `visit` carries. */
    bool owned = false;
    DatasetVisit visit;

    friend bool operator==(const KeptVisitRow &, const KeptVisitRow &) = default;
};

/**
 * The dataset snapshot kept between saves and brought up to date from the rows they changed:
 * after a visit save that visit is read again, while the clients, the pets and the other
 * visits with their groups are kept; after a client save that client's rows are read again.
 * What it gives equals what a read of the whole store gives. Main thread only, outside
 * commits.
 */
class KeptDataset
{
public:
    /**
     * The snapshot of the store as saved, without what `hidden` hides; `readTags` is asked
     * for the tag index when the tags or `hidden` changed. Throws CRMError::corruptRecord for
     * a damaged row and passes store errors on; the next call tries again.
     */
    CRMDataset current(StoreContext &context, const DeletionIndex &hidden,
                       const std::function<TagIndex()> &readTags);
    /** Whether a read succeeded once, so that the next one reads only what changed. */
    bool isLoaded() const { return m_snapshot.has_value(); }

private:
    /** The visit rows that saves changed and what they hold now. */
    struct ChangedVisits
    {
        /** Ascending; none when every row was read. */
        std::optional<QList<qint64>> ids = QList<qint64>();
        QList<KeptVisitRow> rows;
    };

    ChangedVisits readVisits(StoreContext &context);
    /** Takes the changed rows in; whether a visit differs from before. */
    bool applyVisits(ChangedVisits changed);
    /** Finds the pets and owners of the visits on these pet rows again; of all when absent. */
    bool resolveVisits(const std::optional<QSet<qint64>> &pets);
    void deriveClients(const DeletionIndex &hidden);
    void derivePets(const DeletionIndex &hidden);
    void deriveVisits(const DeletionIndex &hidden, const QSet<QUuid> &flipped);
    /** The visit groups of the row's pet and client are made afresh in the next snapshot. */
    void regroup(const KeptVisitRow &row);
    const TagIndex &tags(StoreContext &context, const DeletionIndex &hidden,
                         const std::function<TagIndex()> &readTags);

    KeptClientRows m_rows;
    qint64 m_visitStamp = -1; // -1 until the first read
    QList<KeptVisitRow> m_visits; // row order

    // What the snapshot is made of, from the rows above without what m_hidden hides. Stale
    // while an update is under way or after one failed: the next one derives everything.
    bool m_stale = true;
    DeletionIndex m_hidden;
    QList<DatasetClient> m_clients;
    QList<DatasetPet> m_pets;
    QList<DatasetVisit> m_visibleVisits;
    bool m_clientsDamaged = false;
    bool m_petsDamaged = false;
    bool m_visitsDamaged = false;

    std::optional<TagIndex> m_tags;
    DeletionIndex m_tagsHidden;
    qint64 m_tagDefinitionStamp = -1;
    qint64 m_tagAssignmentStamp = -1;

    // The last snapshot given out, and the visit groups that changed since.
    std::optional<CRMDataset> m_snapshot;
    QSet<QUuid> m_regroupedPets;
    QSet<QUuid> m_regroupedClients;
    bool m_regroupAll = true;
};
