#pragma once

#include "domain/backfill/LegacyBackfillPlan.h"

#include <optional>

class CRMRepository;

/**
 * The backfill plan of the open store, shared by the pages that summarise it. Planned again
 * only when a row it is made from changed, not on every save of the store.
 */
class LegacyBackfillPlanCache
{
public:
    /** `repository` must outlive the cache. */
    explicit LegacyBackfillPlanCache(CRMRepository &repository);

    /** The plan of the store as it is now. Throws the store's errors; keeps nothing then. */
    const LegacyBackfillPlan &plan();

private:
    CRMRepository &m_repository;
    std::optional<LegacyBackfillPlan> m_plan;
};
