// The repository's reads that every list reload and search keystroke pays, on the synthetic
// file store (5,000 clients, 8,000 pets, 100,000 visits, 20,000 pet facts). Targets: the
// snapshot under 250 ms when a commit made the kept one stale and under 1 ms when it is kept;
// a client search keystroke under 16 ms, kept list or not.

#include "OpenedStore.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void countSnapshot(benchmark::State &state, const CRMDataset &dataset)
{
    state.counters["clients"] = double(dataset.clients().size());
    state.counters["pets"] = double(dataset.pets().size());
    state.counters["visits"] = double(dataset.visits().size());
}

// The list reload that follows every save: the commit made the kept snapshot stale.
void BM_DatasetAfterCommit(benchmark::State &state)
{
    OpenedStore store;
    CRMDataset dataset = store.repository().dataset();
    for (auto _ : state) {
        state.PauseTiming();
        store.commitVisitEdit();
        state.ResumeTiming();

        dataset = store.repository().dataset();
    }
    countSnapshot(state, dataset);
}
BENCHMARK(BM_DatasetAfterCommit)->Unit(benchmark::kMillisecond);

// The first snapshot after the store was opened: nothing of it is in memory yet.
void BM_DatasetFreshlyOpened(benchmark::State &state)
{
    CRMDataset dataset;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OpenedStore store;
            state.ResumeTiming();
            dataset = store.repository().dataset();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    countSnapshot(state, dataset);
}
BENCHMARK(BM_DatasetFreshlyOpened)->Unit(benchmark::kMillisecond);

// Every further reload at the same revision.
void BM_DatasetKept(benchmark::State &state)
{
    OpenedStore store;
    benchmark::DoNotOptimize(store.repository().dataset());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.repository().dataset());
}
BENCHMARK(BM_DatasetKept)->Unit(benchmark::kMicrosecond);

// What the user types into the client list's search field, one keystroke at a time.
const QStringList keystrokes = [] {
    const QString typed = u"anna müller köln 0170"_s;
    QStringList prefixes;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        prefixes.append(typed.left(length));
    return prefixes;
}();

void BM_ClientSearchKeystroke(benchmark::State &state)
{
    OpenedStore store;
    benchmark::DoNotOptimize(store.repository().clientList(QString()));
    qsizetype keystroke = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.repository().clientList(keystrokes[keystroke++ % keystrokes.size()]));
}
BENCHMARK(BM_ClientSearchKeystroke)->Unit(benchmark::kMillisecond);

// The first keystroke after a save; one letter matches the most.
template <void (OpenedStore::*commit)()>
void firstKeystrokeAfter(benchmark::State &state)
{
    OpenedStore store;
    qsizetype matches = store.repository().clientList(keystrokes.first()).size();
    for (auto _ : state) {
        state.PauseTiming();
        (store.*commit)();
        state.ResumeTiming();

        matches = store.repository().clientList(keystrokes.first()).size();
    }
    state.counters["matches"] = double(matches);
}

// A visit save leaves what the list shows as it was.
void BM_ClientSearchFirstKeystrokeAfterVisitCommit(benchmark::State &state)
{
    firstKeystrokeAfter<&OpenedStore::commitVisitEdit>(state);
}
BENCHMARK(BM_ClientSearchFirstKeystrokeAfterVisitCommit)->Unit(benchmark::kMillisecond);

// A client save makes the list read afresh.
void BM_ClientSearchFirstKeystrokeAfterClientCommit(benchmark::State &state)
{
    firstKeystrokeAfter<&OpenedStore::commitClientEdit>(state);
}
BENCHMARK(BM_ClientSearchFirstKeystrokeAfterClientCommit)->Unit(benchmark::kMillisecond);

} // namespace
