#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/dataset/DatasetChanges.h"
#include "domain/trash/DeletionIndex.h"
#include "repositories/KeptClientRows.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class RowScan;
class StoreContext;

/**
 * One visit row as kept: whether its values make a visit of the snapshot. The values are kept
 * beside it, in a list of visits in the same order, which the snapshot shares.
 */
struct KeptVisitRow
{
    qint64 rowId = 0;
    /** The pet's row id, 0 for none. */
    qint64 pet = 0;
    bool hasId = false;
    /** Id and creation time are there, and a stored date is a real day. */
    bool readable = false;
    /** The pet and its owner exist with their ids, which the visit carries. */
    bool owned = false;

    friend bool operator==(const KeptVisitRow &, const KeptVisitRow &) = default;
};

/**
 * The dataset snapshot kept between saves and brought up to date from the rows they changed:
 * after a visit save that visit is read again and put in its place, while the clients, the
 * pets and the other visits with their groups are kept; after a client save that client's rows
 * are read again. What it gives equals what a read of the whole store gives. Main thread only,
 * outside commits.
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

    /**
     * Runs a part's read on a connection of its own whose stamps go on from `context`'s, as
     * `read(connection)`, with one transaction around it.
     */
    using ReadBeside = std::function<void(const std::function<void(StoreContext &)> &read)>;
    /**
     * current() with its parts read side by side: the visits through `beside` and the tags
     * (`readTags`, which opens its own connection) on the pool, while this thread reads the
     * clients with their contacts and pets from `context`.
     */
    CRMDataset current(StoreContext &context, const DeletionIndex &hidden,
                       const std::function<TagIndex()> &readTags, const ReadBeside &beside);
    /** Whether a read succeeded once, so that the next one reads only what changed. */
    bool isLoaded() const { return m_snapshot.has_value(); }

private:
    /** The visit rows that saves changed and what they hold now. */
    struct ChangedVisits
    {
        /** Ascending; none when every row was read. */
        std::optional<QList<qint64>> ids = QList<qint64>();
        QList<KeptVisitRow> rows;
        /** The visit of each of `rows`, in their order. */
        DatasetVisits visits;
    };

    /** What the snapshot shows of one table: the items of the rows it does not hide. */
    template <typename Items>
    struct Shown
    {
        /** In row order. */
        Items items;
        QList<qint64> rowIds;
        /** Rows not hidden whose item is damaged: while there are any, the snapshot fails. */
        QSet<qint64> damaged;
    };

    /** Spans of the visit rows a first read beside the store reads at the same time. */
    static constexpr int firstReadVisitParts = 3;

    ChangedVisits readVisits(StoreContext &context);
    static void scanVisits(RowScan scan, ChangedVisits &into);
    /** Takes the changed rows in; the row ids of those that differ from before. */
    QSet<qint64> applyVisits(ChangedVisits changed);
    /** Merges many changed rows in one pass. */
    void mergeVisits(const QList<qint64> &ids, const ChangedVisits &changed);
    /**
     * Finds the pets and owners of the visits on these pet rows again, of all when absent;
     * adds the rows whose pet or owner changed to `changed`.
     */
    void resolveVisits(const std::optional<QSet<qint64>> &pets, QSet<qint64> &changed);
    // Each shows the rows of these ids as they are now, and every row anew when absent.
    void showClients(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows);
    void showPets(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows);
    void showVisits(const DeletionIndex &hidden, const std::optional<QSet<qint64>> &rows);
    /** Shows every visit anew, but those `hides` leaves out and the damaged ones. */
    void showAllVisits(const std::function<bool(const KeptVisitRow &)> &hides);
    /** Whether the kept tag index is not that of the store as saved without what `hidden` hides. */
    bool tagsStale(const StoreContext &context, const DeletionIndex &hidden) const;
    void keepTags(TagIndex tags, const StoreContext &context, const DeletionIndex &hidden);

    KeptClientRows m_rows;
    qint64 m_visitStamp = -1; // -1 until the first read
    QList<KeptVisitRow> m_visits; // row order
    // The visit of each of m_visits. The snapshot's visits share its chunks, so that a store
    // whose visits all show holds each visit once.
    DatasetVisits m_visitValues;

    // What the snapshot is made of, from the rows above without what m_hidden hides. Stale
    // while an update is under way or after one failed: the next one shows everything anew.
    bool m_stale = true;
    DeletionIndex m_hidden;
    Shown<QList<DatasetClient>> m_clients;
    Shown<QList<DatasetPet>> m_pets;
    Shown<DatasetVisits> m_visibleVisits;

    std::optional<TagIndex> m_tags;
    DeletionIndex m_tagsHidden;
    qint64 m_tagDefinitionStamp = -1;
    qint64 m_tagAssignmentStamp = -1;

    // The last snapshot given out, and what changed since.
    std::optional<CRMDataset> m_snapshot;
    DatasetChanges m_changes;
};
