#pragma once

#include "domain/pets/PetListItem.h"
#include "domain/trash/DeletionIndex.h"
#include "repositories/KeptClientRows.h"
#include "repositories/KeptEntries.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

#include <functional>

class StoreContext;

/**
 * The pet list with its prepared search fields and visit counts, kept between saves and
 * brought up to date from the rows they changed: after a save of one client or pet only the
 * entries of those pets are made again, and a visit save only counts again for its pets. What
 * it gives equals a list made afresh. Main thread only, outside commits.
 */
class KeptPetList
{
public:
    KeptPetList();

    /**
     * The list of the store as saved, in pet list order; `hidden` is asked for what the trash
     * hides when rows or the trash changed. Throws CRMError::corruptRecord for a damaged pet
     * and passes store errors on; the next call tries again.
     */
    const SearchableList<PetListItem> &current(StoreContext &context,
                                               const std::function<DeletionIndex()> &hidden);

private:
    /** A visit row's pet row, 0 for none. */
    struct VisitPetRow
    {
        qint64 rowId = 0;
        qint64 pet = 0;

        friend bool operator==(const VisitPetRow &, const VisitPetRow &) = default;
    };

    /**
     * Reads the visit rows that saves changed and counts again; the pet rows whose count
     * changed, or none when every count may have.
     */
    std::optional<QSet<qint64>> refreshVisits(StoreContext &context);
    void rebuild(const QSet<QUuid> &hiddenPets);
    /** Makes the entries of these pet rows again; false when that is not worth it. */
    bool patch(const QSet<qint64> &pets, const QSet<QUuid> &hiddenPets);
    void recount(const std::optional<QSet<qint64>> &pets);

    KeptClientRows m_rows;
    qint64 m_visitStamp = -1; // -1 until the first read
    QList<VisitPetRow> m_visits; // row order
    QHash<qint64, int> m_visitCounts; // by pet row
    qint64 m_trashStamp = -1;
    /** The list does not follow the rows yet: the next call makes it whole. */
    bool m_stale = true;
    QSet<QUuid> m_hiddenPets;
    KeptEntries<PetListItem> m_entries;
};
