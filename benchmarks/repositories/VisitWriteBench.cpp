// One visit update through the repository on a synthetic file store (5,000 clients, 8,000
// pets, 100,000 visits): trash check, row read, field merge, outbox row and the saved commit
// with its fsync. Target: under 5 ms.

#include "OpenedStore.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UpdateVisitCommit(benchmark::State &state)
{
    OpenedStore store;
    for (auto _ : state) {
        // A different visit each round, as the form would load it; the read stays outside.
        state.PauseTiming();
        const VisitEdit edit = store.nextVisitEdit();
        state.ResumeTiming();

        benchmark::DoNotOptimize(store.repository().updateVisit(edit.id, edit.draft, edit.baseline));
    }
    state.counters["revision"] = double(store.repository().revision());
}
BENCHMARK(BM_UpdateVisitCommit)->Unit(benchmark::kMillisecond);

} // namespace
