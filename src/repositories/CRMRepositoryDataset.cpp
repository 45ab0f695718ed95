// The in-memory snapshot of clients, pets and visits.

#include "repositories/CRMRepository.h"

#include "domain/trash/DeletionIndex.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptDataset.h"

bool CRMRepository::storeIsClean() const
{
    // Inside a commit the context holds changes that its end may keep or discard.
    return !m_persistence.isClosed() && !m_persistence.context().hasChanges();
}

DeletionIndex CRMRepository::deletionIndex() const
{
    return m_deletionIndexCache.get(m_revision, storeIsClean(), [this] {
        return TrashStore::index(m_persistence.context());
    });
}

CRMDataset CRMRepository::dataset() const
{
    if (!storeIsClean()) {
        // What a commit has not saved yet is read whole and kept nowhere.
        KeptDataset once;
        return readDataset(once);
    }
    return m_datasetCache.get(m_revision, true, [this] { return readDataset(*m_keptDataset); });
}

CRMDataset CRMRepository::readDataset(KeptDataset &kept) const
{
    return kept.current(m_persistence.context(), deletionIndex(), [this] { return tagIndex(); });
}
