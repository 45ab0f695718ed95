#include "features/backfill/LegacyBackfillPlanCache.h"

#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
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
    const qint64 rows = rowsStamp();
    const qint64 decisions = decisionsStamp();
    const bool rowsKept = m_input && keepable && rows == m_rowsStamp;
    if (m_plan && rowsKept && decisions == m_decisionsStamp)
        return *m_plan;
    m_plan.reset();
    ++m_plansMade;
    try {
        // A choice changes only the choices: the source rows and today's records stay as read.
        if (rowsKept)
            m_input->decisions = m_repository.legacyBackfillDecisions();
        else
            m_input = m_repository.legacyBackfillInput();
        m_plan = LegacyBackfillPlanner::plan(*m_input);
    } catch (...) {
        m_input.reset();
        throw;
    }
    m_rowsStamp = rows;
    m_decisionsStamp = decisions;
    if (!keepable)
        m_input.reset();
    return *m_plan;
}

qint64 LegacyBackfillPlanCache::rowsStamp() const
{
    const StoreContext &context = m_repository.persistence().context();
    // Stamps only grow, so their sum moves whenever one of them does.
    qint64 sum = 0;
    for (const QString *entity :
         {&ImportSourceRecordMO::entityName, &PetMO::entityName, &VisitMO::entityName,
          &ClientMO::entityName, &ContactMO::entityName, &PetObservationMO::entityName,
          &TrashEntryMO::entityName})
        sum += context.changeStamp(*entity);
    return sum;
}

qint64 LegacyBackfillPlanCache::decisionsStamp() const
{
    return m_repository.persistence().context().changeStamp(ImportDecisionMO::entityName);
}
