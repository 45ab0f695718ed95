// The booking intake's reads and its one write on a copy of the synthetic store (5,000
// clients, 8,000 pets, 100,000 visits) with 10,000 booking intakes linked to clients, pets and
// visits, and 2,000 of the pet facts proposed by them. Targets:
//   overview after a commit < 40 ms; overview at the same revision < 0.5 ms;
//   decideIntake < 15 ms.

#include "IntakeBenchStore.h"

#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_IntakeOverviewAfterCommit(benchmark::State &state)
{
    IntakeBenchStore &store = IntakeBenchStore::shared();
    // The first read of a session fills what later reads keep.
    store.repository().intakeOverview();
    for (auto _ : state) {
        store.decideNext();
        // Only the read counts, not the commit before it.
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.repository().intakeOverview());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["items"] = double(store.repository().intakeOverview().items.size());
}
BENCHMARK(BM_IntakeOverviewAfterCommit)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_IntakeOverviewSameRevision(benchmark::State &state)
{
    IntakeBenchStore &store = IntakeBenchStore::shared();
    store.repository().intakeOverview();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.repository().intakeOverview());
}
BENCHMARK(BM_IntakeOverviewSameRevision)->Unit(benchmark::kMicrosecond);

void BM_DecideIntake(benchmark::State &state)
{
    IntakeBenchStore &store = IntakeBenchStore::shared();
    for (auto _ : state)
        store.decideNext();
}
BENCHMARK(BM_DecideIntake)->Unit(benchmark::kMillisecond);

} // namespace
