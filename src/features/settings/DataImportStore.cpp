/*
 * Condenses a backfill plan into four counts; 3 planned facts and 2 planned rejections, for
 * instance, give 5 decided.
 */
#include "features/settings/DataImportStore.h"

#include "domain/backfill/LegacyBackfillPlan.h"

DataImportStore::LegacyCounts DataImportStore::LegacyCounts::of(const LegacyBackfillPlan &plan)
{
    return {plan.openReviewCount(),
            int(plan.plannedFacts().size() + plan.plannedRejections().size()),
            plan.appliedFactCount(), plan.rejectedFactCount()};
}

#include "moc_DataImportStore.cpp"
