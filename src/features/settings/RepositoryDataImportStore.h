#pragma once

#include "features/settings/DataImportStore.h"

#include <optional>

class CRMRepository;
class LegacyBackfillPlanCache;

/** The "Daten & Import" page's reads of the open store, the plan through the shared cache. */
class RepositoryDataImportStore final : public DataImportStore
{
    Q_OBJECT

public:
    /** Both must outlive the store. */
    RepositoryDataImportStore(CRMRepository &repository, LegacyBackfillPlanCache &plans,
                              QObject *parent = nullptr);

    qint64 revision() const override;
    int trashCount() override;
    ImportDataOverview importDataOverview() override;
    /** Through a connection of its own, for a store on disk. */
    OverviewRead importDataOverviewRead() override;
    LegacyCounts legacyCounts() override;

private:
    CRMRepository &m_repository;
    LegacyBackfillPlanCache &m_plans;
    // Counted again only for a plan made anew.
    int m_countedPlan = -1;
    LegacyCounts m_counts;
};
