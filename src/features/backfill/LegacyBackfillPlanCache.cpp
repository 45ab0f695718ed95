#include "features/backfill/LegacyBackfillPlanCache.h"

#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/ImportDecisionMO.h"
#include "persistence/model/ImportSourceRecordMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

LegacyBackfillPlanCache::LegacyBackfillPlanCache(CRMRepository &repository)
    : m_repository(repository)
{
}

const LegacyBackfillPlan &LegacyBackfillPlanCache::plan()
{
    PersistenceController &persistence = m_repository.persistence();
    // Unsaved rows move no stamp, so a plan read inside a commit is never kept; a closed store
    // says so instead of showing what it held.
    const bool keepable = !persistence.isClosed() && !persistence.context().hasChanges();
    const qint64 stamp = inputStamp();
    if (m_plan && keepable && stamp == m_stamp)
        return *m_plan;
    m_plan.reset();
    ++m_plansMade;
    m_plan = LegacyBackfillPlanner::plan(m_repository.legacyBackfillInput());
    m_stamp = keepable ? stamp : -1;
    return *m_plan;
}

qint64 LegacyBackfillPlanCache::inputStamp() const
{
    const StoreContext &context = m_repository.persistence().context();
    // Stamps only grow, so their sum moves whenever one of them does.
    qint64 sum = 0;
    for (const QString *entity :
         {&ImportSourceRecordMO::entityName, &PetMO::entityName, &VisitMO::entityName,
          &ClientMO::entityName, &ContactMO::entityName, &PetObservationMO::entityName,
          &TrashEntryMO::entityName, &ImportDecisionMO::entityName})
        sum += context.changeStamp(*entity);
    return sum;
}
