// The page "App & Diagnose" on a synthetic store (5,000 clients, 8,000 pets, 30,000 visits,
// 10,000 import source records, 20,000 outbox rows). Target: a reload of the shown page after
// a save (counts, the newest 25 queue entries, the groups built again) under 40 ms.
//   tandor_features_bench --benchmark_filter=AppDiagnostics

#include "BenchApplication.h"
#include "DiagnosticsBenchStore.h"
#include "StoreCopy.h"

#include "features/settings/AppDiagnosticsModel.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_AppDiagnosticsReload(benchmark::State &state)
{
    const auto opened = StoreCopy::open(DiagnosticsBenchStore::shared());
    CRMRepository &repository = *opened->repository;
    AppDiagnosticsModel model({StoreEnvironment::Test, u"/bench"_s}, repository, nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        DiagnosticsBenchStore::commitClientNote(repository);
        state.ResumeTiming();
        model.reload();
        benchmark::DoNotOptimize(model.groups());
    }
    state.counters["queue"] = double(model.recentMutations().size());
}
BENCHMARK(BM_AppDiagnosticsReload)->Unit(benchmark::kMillisecond);

} // namespace
