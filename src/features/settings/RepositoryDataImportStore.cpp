/*
 * Answers the import page's reads from the repository. Most calls are passed straight on, but the
 * data overview can also be split into a read on a connection of its own and a step that hands the
 * result back, and the legacy counts are kept for as long as the cached plan stays the same.
 */
#include "features/settings/RepositoryDataImportStore.h"

#include "features/backfill/LegacyBackfillPlanCache.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

RepositoryDataImportStore::RepositoryDataImportStore(CRMRepository &repository,
                                                     LegacyBackfillPlanCache &plans, QObject *parent)
    : DataImportStore(parent), m_repository(repository), m_plans(plans)
{
    connect(&repository, &CRMRepository::revisionChanged, this, &DataImportStore::revisionChanged);
}

qint64 RepositoryDataImportStore::revision() const
{
    return m_repository.revision();
}

int RepositoryDataImportStore::trashCount()
{
    return m_repository.trashCount();
}

ImportDataOverview RepositoryDataImportStore::importDataOverview()
{
    return m_repository.importDataOverview();
}

// Returns an empty pair when the store is closed, lives in memory and so has no file for a second
// connection, or when the repository has no stamps to read for.
DataImportStore::OverviewRead RepositoryDataImportStore::importDataOverviewRead()
{
    const PersistenceController &persistence = m_repository.persistence();
    if (persistence.isClosed() || persistence.location().isInMemory())
        return {};
    std::optional<std::vector<qint64>> stamps = m_repository.importDataOverviewToRead();
    if (!stamps)
        return {};
    // The reader captures only a copy of the path and opens its connection inside the call, so it
    // touches neither this object nor the repository's connection. The second function passes on
    // the stamps taken before the read, which tie the result to that state; it holds a plain
    // repository pointer, so the repository must still exist when it runs.
    return {[path = persistence.location().path()] {
                StoreContext reader(StoreModel::schema(), path, SqliteDatabase::Mode::ReadBeside);
                return CRMRepository::importDataOverview(reader);
            },
            [repository = &m_repository, stamps = *std::move(stamps)](ImportDataOverview overview) {
                repository->keepImportDataOverview(stamps, std::move(overview));
            }};
}

DataImportStore::LegacyCounts RepositoryDataImportStore::legacyCounts()
{
    const LegacyBackfillPlan &plan = m_plans.plan();
    // Compares the number of plans made, not their content: while it stays at 3 the kept counts
    // are returned, and at 4 they are taken again. The initial -1 makes the first call count.
    if (m_plans.plansMade() != m_countedPlan) {
        m_counts = LegacyCounts::of(plan);
        m_countedPlan = m_plans.plansMade();
    }
    return m_counts;
}

#include "moc_RepositoryDataImportStore.cpp"
