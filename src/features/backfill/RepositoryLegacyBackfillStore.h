#pragma once

#include "features/backfill/LegacyBackfillStore.h"

#include <memory>

class CRMRepository;
class LegacyBackfillPlanCache;

/** The backfill page's store: the open repository, its planner and its sync ledger. */
class RepositoryLegacyBackfillStore final : public LegacyBackfillStore
{
    Q_OBJECT

public:
    /**
     * `repository`, and `plans` when given, must outlive the store. With `plans` the page reads
     * the plan the settings keep, else one of its own; the apply plans afresh either way.
     */
    explicit RepositoryLegacyBackfillStore(CRMRepository &repository, QObject *parent = nullptr,
                                           LegacyBackfillPlanCache *plans = nullptr);
    ~RepositoryLegacyBackfillStore() override;

    qint64 revision() const override;
    StoreEnvironment environment() const override;
    LegacyBackfillPlan readPlan() override;
    SyncCounts readCounts() override;
    void setDecision(const QString &key, std::optional<LegacyReviewChoice> choice) override;
    LegacyBackfillApplyResult apply(const LegacyBackfillGate &gate) override;

private:
    CRMRepository &m_repository;
    std::unique_ptr<LegacyBackfillPlanCache> m_ownPlans;
    LegacyBackfillPlanCache &m_plans;
};
