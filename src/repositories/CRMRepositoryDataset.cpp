// The in-memory snapshot of clients, pets and visits.

#include "repositories/CRMRepository.h"

#include "base/app/Logging.h"
#include "base/thread/OffThread.h"
#include "domain/trash/DeletionIndex.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/ReadTransaction.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptDataset.h"
#include "repositories/KeptTagIndex.h"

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

namespace {

/** A whole read of the dataset on a connection of its own, with what it was made from. */
struct LoadedDataset
{
    std::shared_ptr<KeptDataset> kept;
    std::shared_ptr<KeptTagIndex> tags;
};

} // namespace

std::optional<CRMDataset> CRMRepository::datasetAtHand()
{
    if (m_keptDataset->isLoaded() || m_datasetLoadFailed || !storeIsClean()
        || m_persistence.location().isInMemory()
        || m_persistence.context().count(VisitMO::entityName) < datasetBesideVisits)
        return dataset();
    if (!m_loadingDataset)
        loadDatasetBeside();
    return std::nullopt;
}

void CRMRepository::loadDatasetBeside()
{
    m_loadingDataset = true;
    OffThread::run<LoadedDataset>(
        this,
        [path = m_persistence.location().path(), stamps = m_persistence.context().changeStamps()] {
            // Each part is read on a connection of its own, side by side. Their stamps go on
            // from this connection's, taken before any of their snapshots began, so that what
            // they keep is brought up to date here from the saves that came after: a save
            // between two of their snapshots is read again then, and all parts show one state.
            const KeptDataset::ReadBeside beside = [&](const std::function<void(StoreContext &)> &read) {
                StoreContext reader(StoreModel::schema(), path, SqliteDatabase::Mode::ReadBeside);
                reader.continueStamps(stamps);
                const ReadTransaction snapshot(reader);
                read(reader);
            };
            LoadedDataset loaded{std::make_shared<KeptDataset>(), std::make_shared<KeptTagIndex>()};
            beside([&](StoreContext &reader) {
                const DeletionIndex hidden = TrashStore::index(reader);
                const auto readTags = [&] {
                    TagIndex index;
                    beside([&](StoreContext &own) {
                        index = loaded.tags->current(own, hidden, [&] {
                            return readTagDefinitions(own, true, false);
                        });
                    });
                    return index;
                };
                loaded.kept->current(reader, hidden, readTags, beside);
            });
            return loaded;
        },
        [this](std::optional<LoadedDataset> loaded, const std::exception_ptr &) {
            m_loadingDataset = false;
            if (!loaded) {
                // dataset() reads again here and throws what the store throws.
                qCWarning(lcRepository, "The dataset could not be read beside the store");
                m_datasetLoadFailed = true;
            } else if (!m_persistence.isClosed() && !m_keptDataset->isLoaded()) {
                *m_keptDataset = std::move(*loaded->kept);
                if (!m_keptTagIndex->isLoaded())
                    *m_keptTagIndex = std::move(*loaded->tags);
            } else {
                // Read here meanwhile, or the store has closed: what came is freed on the pool.
                OffThread::release(std::move(*loaded));
            }
            Q_EMIT datasetLoaded();
        });
}
