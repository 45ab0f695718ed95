// The "Daten & Import" page of a production store over the synthetic store (5,000 clients,
// 8,000 pets, 100,000 visits, 20,000 facts) with 5,000 stored source rows, shown with its
// widgets. Target: a reload under 2 ms when no row the page sums up changed, by itself at the
// same revision (ReloadSameRevision) and after a commit elsewhere that gives a client a group and takes it away again
// (UnrelatedCommit). After a stored choice the plan is made again (Decision), for comparison.
//   tandor_features_bench --benchmark_filter=DataImportPage --benchmark_repetitions=5
#include "BackfillBenchStore.h"
#include "BenchApplication.h"
#include "StoreCopy.h"

#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/backfill/LegacyReviewChoice.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagKind.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "features/session/AppDependencies.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/** A production page over a copy of the store, shown and read once. */
class DataImportBenchPage
{
public:
    DataImportBenchPage()
    {
        benchApplication();
        m_opened = StoreCopy::open(backfillBenchStore());
        m_dependencies = std::make_shared<AppDependencies>(std::move(m_opened->persistence),
                                                           std::move(m_opened->repository));
        m_page = std::make_unique<DataImportSettingsView>(
            SettingsContext{{StoreEnvironment::Production, {}}, m_dependencies, nullptr, nullptr, nullptr});
        m_page->resize(700, 900);
        m_page->show();
        QCoreApplication::processEvents();
    }

    CRMRepository &repository() const { return m_dependencies->repository(); }
    DataImportPageModel &model() const { return m_page->model(); }
    int plansMade() const { return m_dependencies->legacyBackfillPlans().plansMade(); }

private:
    // Keeps the copy's folder until the store in it is closed.
    std::unique_ptr<StoreCopy::Opened> m_opened;
    std::shared_ptr<AppDependencies> m_dependencies;
    std::unique_ptr<DataImportSettingsView> m_page;
};

void BM_DataImportPageReloadSameRevision(benchmark::State &state)
{
    DataImportBenchPage page;
    const int plans = page.plansMade();
    for (auto _ : state) {
        page.model().reload();
        QCoreApplication::processEvents();
    }
    state.counters["replanned"] = double(page.plansMade() - plans);
}
BENCHMARK(BM_DataImportPageReloadSameRevision)->Unit(benchmark::kMicrosecond);

// Only the reload the commit brings is timed, not the commit.
void BM_DataImportPageReloadUnrelatedCommit(benchmark::State &state)
{
    DataImportBenchPage page;
    CRMRepository &repository = page.repository();
    const QUuid client = backfillBenchStore().clientIDs.first();
    const QUuid group = repository.quickCreateTag(TagKindValue::Group, u"Bank"_s, std::nullopt,
                                                  std::nullopt, SectionOwner::client(client));
    QCoreApplication::processEvents();
    const int plans = page.plansMade();
    bool active = true;
    for (auto _ : state) {
        state.PauseTiming();
        active = !active;
        repository.setTag(group, SectionOwner::client(client), active);
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    state.counters["replanned"] = double(page.plansMade() - plans);
}
BENCHMARK(BM_DataImportPageReloadUnrelatedCommit)->Unit(benchmark::kMicrosecond);

void BM_DataImportPageReloadDecision(benchmark::State &state)
{
    DataImportBenchPage page;
    CRMRepository &repository = page.repository();
    const QString key = LegacyBackfillIdentity::decisionKey(LegacySourceField::Notizen, u"notion:B:page-0"_s);
    bool skip = true;
    for (auto _ : state) {
        state.PauseTiming();
        repository.setLegacyBackfillDecision(key, skip ? std::optional(LegacyReviewChoice::Skip) : std::nullopt);
        skip = !skip;
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    state.counters["open"] = double(page.model().legacySummary().text.section(u' ', 0, 0).toInt());
}
BENCHMARK(BM_DataImportPageReloadDecision)->Unit(benchmark::kMillisecond);

} // namespace
