#pragma once

#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/LegacyBackfillPlan.h"

#include <QtCore/QtGlobal>

#include <optional>

class CRMRepository;

/**
 * The backfill plan of the open store, shared by the pages that summarise it. Planned again
 * only when a row it is made from changed, not on every save of the store; a changed review
 * choice re-reads only the choices.
 */
class LegacyBackfillPlanCache
{
public:
    /** `repository` must outlive the cache. */
    explicit LegacyBackfillPlanCache(CRMRepository &repository);

    /**
     * The plan of the store as it is now. Throws the store's errors; keeps nothing then. The
     * reference stays valid until the next call.
     */
    const LegacyBackfillPlan &plan();
    /** How often the input was read and planned. */
    int plansMade() const { return m_plansMade; }

private:
    /** Moves whenever a save changed an entity the input reads besides the choices. */
    qint64 rowsStamp() const;
    qint64 decisionsStamp() const;

    CRMRepository &m_repository;
    std::optional<LegacyBackfillPlan> m_plan;
    /** The input of the plan; kept only while it matches the saved store. */
    std::optional<LegacyBackfillInput> m_input;
    qint64 m_rowsStamp = 0;
    qint64 m_decisionsStamp = 0;
    int m_plansMade = 0;
};
