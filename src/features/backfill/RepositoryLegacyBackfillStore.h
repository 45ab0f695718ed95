#pragma once

#include "features/backfill/LegacyBackfillStore.h"

class CRMRepository;

/** The backfill page's store: the open repository, its planner and its sync ledger. */
class RepositoryLegacyBackfillStore final : public LegacyBackfillStore
{
    Q_OBJECT

public:
    /** `repository` must outlive the store. */
    explicit RepositoryLegacyBackfillStore(CRMRepository &repository, QObject *parent = nullptr);

    qint64 revision() const override;
    StoreEnvironment environment() const override;
    LegacyBackfillPlan readPlan() override;
    SyncCounts readCounts() override;
    void setDecision(const QString &key, std::optional<LegacyReviewChoice> choice) override;
    LegacyBackfillApplyResult apply(const LegacyBackfillGate &gate) override;

private:
    CRMRepository &m_repository;
};
