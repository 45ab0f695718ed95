/*
 * Serves the backfill page from the open repository. Plans are read through a cache, counts
 * through the sync ledger, and decisions and the apply are written through the repository. The
 * repository's revision signal is passed on, so that whoever uses the store learns when to read
 * again.
 */
#include "features/backfill/RepositoryLegacyBackfillStore.h"

#include "domain/backfill/LegacyBackfillPlan.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "import/backfill/LegacyBackfillApply.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/ledger/SyncLedger.h"

// Uses the given plan cache, or creates and owns one when none is given. The reference m_plans is
// bound through m_ownPlans, and members are initialised in the order of their declaration, so
// m_ownPlans must stay declared before it. A given cache is not owned and must outlive the store.
RepositoryLegacyBackfillStore::RepositoryLegacyBackfillStore(CRMRepository &repository,
                                                             QObject *parent,
                                                             LegacyBackfillPlanCache *plans)
    : LegacyBackfillStore(parent),
      m_repository(repository),
      m_ownPlans(plans ? nullptr : std::make_unique<LegacyBackfillPlanCache>(repository)),
      m_plans(plans ? *plans : *m_ownPlans)
{
    connect(&repository, &CRMRepository::revisionChanged, this,
            &LegacyBackfillStore::revisionChanged);
}

RepositoryLegacyBackfillStore::~RepositoryLegacyBackfillStore() = default;

qint64 RepositoryLegacyBackfillStore::revision() const
{
    return m_repository.revision();
}

StoreEnvironment RepositoryLegacyBackfillStore::environment() const
{
    return m_repository.persistence().environment();
}

LegacyBackfillPlan RepositoryLegacyBackfillStore::readPlan()
{
    return m_plans.plan();
}

SyncCounts RepositoryLegacyBackfillStore::readCounts()
{
    return SyncLedger(m_repository).counts();
}

void RepositoryLegacyBackfillStore::setDecision(const QString &key,
                                                std::optional<LegacyReviewChoice> choice)
{
    m_repository.setLegacyBackfillDecision(key, choice);
}

LegacyBackfillApplyResult RepositoryLegacyBackfillStore::apply(const LegacyBackfillGate &gate)
{
    return LegacyBackfillApply(m_repository).apply(gate);
}

#include "moc_RepositoryLegacyBackfillStore.cpp"
