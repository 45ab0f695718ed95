/*
 * Runs the backfill as a chain in which each step can stop it by throwing: the caller's gate, the
 * store's environment, a fresh look at the queue, then planning. The write comes last, after every
 * check has passed, and its result is handed back unchanged.
 */
#include "import/backfill/LegacyBackfillApply.h"

#include "domain/backfill/LegacyBackfillInput.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/errors/CRMError.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/ledger/SyncLedger.h"

using namespace Qt::StringLiterals;

LegacyBackfillApply::LegacyBackfillApply(CRMRepository &repository, CountsReader readCounts)
    : m_repository(repository)
    , m_readCounts(readCounts ? std::move(readCounts)
                              : [](CRMRepository &open) { return SyncLedger(open).counts(); })
{
}

LegacyBackfillApplyResult LegacyBackfillApply::apply(const LegacyBackfillGate &gate)
{
    if (const QStringList blockers = gate.blockers(); !blockers.isEmpty())
        throw CRMError::legacyBackfillNotAllowed(blockers.first());
    // A Test gate has no blockers at all, so without this comparison it could open a production
    // store.
    if (gate.environment != m_repository.persistence().environment())
        throw CRMError::legacyBackfillNotAllowed(u"Falsche Datenbank."_s);
    if (gate.watchesQueue()) {
        // The gate's counts may be stale or were never read: the queue as it is now decides.
        LegacyBackfillGate now = gate;
        try {
            now.counts = m_readCounts(m_repository);
        } catch (...) {
            // Whatever the reader throws becomes a refusal, since unread counts must not pass for
            // an empty queue.
            throw CRMError::legacyBackfillNotAllowed(
                u"Die Warteschlange konnte nicht gelesen werden – zuerst synchronisieren."_s);
        }
        if (const QStringList blockers = now.blockers(); !blockers.isEmpty())
            throw CRMError::legacyBackfillNotAllowed(blockers.first());
    }

    const LegacyBackfillPlan plan = LegacyBackfillPlanner::plan(m_repository.legacyBackfillInput());
    QList<PlannedLegacyFact> facts = plan.plannedFacts();
    if (gate.writesRejections())
        facts += plan.plannedRejections();
    return m_repository.writeLegacyBackfillFacts(facts);
}
