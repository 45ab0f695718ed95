// The backfill page over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits,
// 20,000 facts) with 5,000 stored source rows: nine in ten give a "Rasse" weight to write,
// one in ten a weight only its "Notizen" mention, which waits for a choice.
// Target: a reload of the shown page (read, plan, outbox counts, sections built) under 250 ms,
// after a choice that moves one weight (Decision). ReloadSameRevision reloads the shown page
// again and again at one revision, whose plan the repository's plan cache keeps.
//   tandor_features_bench --benchmark_filter=BackfillPage --benchmark_repetitions=5
#include "BackfillBenchStore.h"
#include "BenchApplication.h"
#include "StoreCopy.h"

#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/backfill/RepositoryLegacyBackfillStore.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_BackfillPageReloadSameRevision(benchmark::State &state)
{
    benchApplication();
    const auto opened = StoreCopy::open(backfillBenchStore());
    LegacyBackfillView *page = LegacyBackfillView::create(*opened->repository, nullptr);
    page->resize(800, 900);
    page->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page->model().reload();
        QCoreApplication::processEvents();
    }
    state.counters["open"] = double(page->model().plan()->openReviewCount());
    state.counters["planned"] = double(page->model().plan()->plannedFacts().size());
    delete page;
}
BENCHMARK(BM_BackfillPageReloadSameRevision)->Unit(benchmark::kMillisecond);

// A choice stored and undone: each commit plans the page again and moves one row.
void BM_BackfillPageDecision(benchmark::State &state)
{
    benchApplication();
    const auto opened = StoreCopy::open(backfillBenchStore());
    LegacyBackfillView *page = LegacyBackfillView::create(*opened->repository, nullptr);
    page->resize(800, 900);
    page->show();
    QCoreApplication::processEvents();
    const QString itemID = page->model().plan()->openItems().first().id();
    bool skip = true;
    for (auto _ : state) {
        page->model().decide(itemID, skip ? std::optional(LegacyReviewChoice::Skip) : std::nullopt);
        QCoreApplication::processEvents();
        skip = !skip;
    }
    delete page;
}
BENCHMARK(BM_BackfillPageDecision)->Unit(benchmark::kMillisecond);

// The same reload without widgets: what the read, the plan and the counts take alone.
void BM_BackfillPageModelReloadSameRevision(benchmark::State &state)
{
    const auto opened = StoreCopy::open(backfillBenchStore());
    RepositoryLegacyBackfillStore store(*opened->repository);
    LegacyBackfillPageModel model(store, nullptr, false);
    for (auto _ : state)
        model.reload();
}
BENCHMARK(BM_BackfillPageModelReloadSameRevision)->Unit(benchmark::kMillisecond);

} // namespace
