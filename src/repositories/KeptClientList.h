#pragma once

#include "domain/clients/ClientListItem.h"
#include "domain/trash/DeletionIndex.h"
#include "repositories/KeptClientRows.h"
#include "repositories/KeptEntries.h"

#include <QtCore/QList>

#include <functional>

class StoreContext;

/**
 * The client list with its prepared search fields, kept between saves and brought up to date
 * from the rows they changed: after a save of one client only that client's entry is made
 * again and put in its place, instead of reading, preparing and sorting every client. What
 * it gives equals a list made afresh. Main thread only, outside commits.
 */
class KeptClientList
{
public:
    KeptClientList();

    /**
     * The list of the store as saved, in client list order; `hidden` is asked for what the
     * trash hides when rows or the trash changed. Throws CRMError::corruptRecord for a damaged
     * client and passes store errors on; the next call tries again.
     */
    const SearchableList<ClientListItem> &current(StoreContext &context,
                                                  const std::function<DeletionIndex()> &hidden);

private:
    void rebuild(const DeletionIndex &hidden);
    /** Makes the entries of these client rows again; false when that is not worth it. */
    bool patch(const QSet<qint64> &clients, const DeletionIndex &hidden);

    KeptClientRows m_rows;
    qint64 m_trashStamp = -1;
    /** The list does not follow the rows yet: the next call makes it whole. */
    bool m_stale = true;
    DeletionIndex m_hidden;
    KeptEntries<ClientListItem> m_entries;
};
