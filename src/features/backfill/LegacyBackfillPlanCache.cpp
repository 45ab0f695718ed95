#include "features/backfill/LegacyBackfillPlanCache.h"

#include "import/backfill/LegacyBackfillPlanner.h"
#include "repositories/CRMRepository.h"

LegacyBackfillPlanCache::LegacyBackfillPlanCache(CRMRepository &repository)
    : m_repository(repository)
{
}

const LegacyBackfillPlan &LegacyBackfillPlanCache::plan()
{
    m_plan.reset();
    m_plan = LegacyBackfillPlanner::plan(m_repository.legacyBackfillInput());
    return *m_plan;
}
