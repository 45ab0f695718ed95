// The diagnostics reads on a synthetic store (5,000 clients, 8,000 pets, 30,000 visits,
// 10,000 import source records, 20,000 outbox rows). Targets: the eighteen counts under 25 ms;
// the import data overview under 30 ms after an import row changed, under 2 ms after a save
// that left the import rows alone.
//   tandor_repositories_bench --benchmark_filter=Diagnostic

#include "DiagnosticsBenchStore.h"
#include "StoreCopy.h"

#include "persistence/model/CommitContext.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_DiagnosticCounts(benchmark::State &state)
{
    const auto opened = StoreCopy::open(DiagnosticsBenchStore::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(opened->repository->diagnosticCounts());
}
BENCHMARK(BM_DiagnosticCounts)->Unit(benchmark::kMillisecond);

// Every read follows a save that moved one import package.
void BM_DiagnosticImportOverviewAfterImportChange(benchmark::State &state)
{
    const auto opened = StoreCopy::open(DiagnosticsBenchStore::shared());
    CRMRepository &repository = *opened->repository;
    qint64 step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            auto *batch = commit.context.fetchFirst(FetchRequest(ImportBatchMO::entityName));
            static_cast<ImportBatchMO *>(batch)->setAppliedAt(commit.now.addSecs(++step));
        });
        state.ResumeTiming();
        benchmark::DoNotOptimize(repository.importDataOverview());
    }
    state.counters["tables"] = double(repository.importDataOverview().tables.size());
}
BENCHMARK(BM_DiagnosticImportOverviewAfterImportChange)->Unit(benchmark::kMillisecond);

// Every read follows a save of a client: the kept overview stays.
void BM_DiagnosticImportOverviewKept(benchmark::State &state)
{
    const auto opened = StoreCopy::open(DiagnosticsBenchStore::shared());
    CRMRepository &repository = *opened->repository;
    benchmark::DoNotOptimize(repository.importDataOverview());
    for (auto _ : state) {
        state.PauseTiming();
        DiagnosticsBenchStore::commitClientNote(repository);
        state.ResumeTiming();
        benchmark::DoNotOptimize(repository.importDataOverview());
    }
}
BENCHMARK(BM_DiagnosticImportOverviewKept)->Unit(benchmark::kMicrosecond);

} // namespace
