// The repository's reads that every list reload and search keystroke pays, on the synthetic
// file store (5,000 clients, 8,000 pets, 100,000 visits, 20,000 pet facts). Targets: the
// snapshot under 100 ms after a commit and under 1 ms when it is kept; a client search
// keystroke under 8 ms, also the first one after a save that changed clients.

#include "BenchHeap.h"
#include "OpenedStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void countSnapshot(benchmark::State &state, const CRMDataset &dataset)
{
    state.counters["clients"] = double(dataset.clients().size());
    state.counters["pets"] = double(dataset.pets().size());
    state.counters["visits"] = double(dataset.visits().size());
}

// The list reload that follows every save: the commit made the kept snapshot stale.
template <void (OpenedStore::*commit)()>
void datasetAfter(benchmark::State &state)
{
    OpenedStore store;
    CRMDataset dataset = store.repository().dataset();
    for (auto _ : state) {
        state.PauseTiming();
        (store.*commit)();
        state.ResumeTiming();

        dataset = store.repository().dataset();
    }
    countSnapshot(state, dataset);
}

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

// The first snapshot as the lists and the overview get it at start: read on the pool, handed
// over on the application's thread. heap_mb is what the program holds with it.
void BM_DatasetLoadedBeside(benchmark::State &state)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tandor_repositories_bench";
        static char *argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    CRMDataset dataset;
    double heapMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            dataset = {};
            BenchHeap::releaseFreed();
            OpenedStore store;
            state.ResumeTiming();
            bool arrived = false;
            QObject::connect(&store.repository(), &CRMRepository::datasetLoaded,
                             &store.repository(), [&arrived] { arrived = true; });
            std::optional<CRMDataset> loaded = store.repository().datasetAtHand();
            const QDeadlineTimer deadline(60'000);
            while (!loaded && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                if (arrived)
                    loaded = store.repository().datasetAtHand();
            }
            if (!loaded)
                throw std::runtime_error("the dataset did not arrive");
            dataset = std::move(*loaded);
            state.PauseTiming();
            heapMB = BenchHeap::allocatedMB();
        }
        state.ResumeTiming();
    }
    countSnapshot(state, dataset);
    state.counters["heap_mb"] = heapMB;
}
BENCHMARK(BM_DatasetLoadedBeside)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The reads after each kind of save, named after what they measure.
const bool afterSavesRegistered = [] {
    const std::pair<const char *, void (*)(benchmark::State &)> afterSaves[] = {
        // A visit save, the most frequent one, of a note the snapshot does not carry.
        {"BM_DatasetAfterCommit", datasetAfter<&OpenedStore::commitVisitEdit>},
        // A visit save that changes what the snapshot shows of it.
        {"BM_DatasetAfterVisitServiceCommit", datasetAfter<&OpenedStore::commitVisitServiceEdit>},
        {"BM_DatasetAfterClientRename", datasetAfter<&OpenedStore::commitClientRename>},
        {"BM_DatasetAfterClientCommit", datasetAfter<&OpenedStore::commitClientEdit>},
        // Saves of what the snapshot carries no part of but its tags, or nothing at all.
        {"BM_DatasetAfterTagAssignment", datasetAfter<&OpenedStore::commitTagAssignment>},
        {"BM_DatasetAfterPetFact", datasetAfter<&OpenedStore::commitPetFact>},
        // A visit save leaves what the list shows as it was.
        {"BM_ClientSearchFirstKeystrokeAfterVisitCommit",
         firstKeystrokeAfter<&OpenedStore::commitVisitEdit>},
        // A client save of a note the list does not show.
        {"BM_ClientSearchFirstKeystrokeAfterClientCommit",
         firstKeystrokeAfter<&OpenedStore::commitClientEdit>},
        // A new name moves the client in the list.
        {"BM_ClientSearchFirstKeystrokeAfterClientRename",
         firstKeystrokeAfter<&OpenedStore::commitClientRename>},
    };
    for (const auto &[name, run] : afterSaves)
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
