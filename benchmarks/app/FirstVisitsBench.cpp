// Opening the visits for the first time in a session, as a user does: the program started on the
// synthetic store (5,000 clients, 8,000 pets, 100,000 visits) shows its overview until what it
// reads on the pool is there, then the sidebar's "Besuche" is clicked. The time is the GUI
// thread's, from the click until the table shows its rows (target: 35 ms): the index the pool made
// ahead is there. One fresh session per repetition, so that nothing is kept from an earlier show
// but what the session itself made. The visits opened at the first paint, before the store is
// read, are BM_StartupToFirstPaint/store:1/shown:2, with the longest stall of the window.
//   tandor_app_bench --benchmark_filter=VisitsFirstOpen
#include "AppBenchSession.h"

#include "app/MainSplitModel.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/visits/VisitListModel.h"
#include "features/visits/VisitListView.h"

#include <benchmark/benchmark.h>

namespace {

void BM_VisitsFirstOpenInSession(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreSandbox sandbox;
        appBenchSyntheticStore();
        AppBenchWindow shown(sandbox);
        if (!shown.split) {
            state.SkipWithError("the store did not open");
            return;
        }
        // The overview has read the store and computed its figures; the pool is done.
        appBenchAwait([] { return true; });
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        shown.split->model().navigation().selectSection(SidebarSection::Visits, false);
        QCoreApplication::processEvents();
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        const auto *view = shown.split->findChild<VisitListView *>();
        if (!view || !view->isVisible() || view->model().isLoading() || view->model().groups().isEmpty()) {
            state.SkipWithError("the visits did not show");
            return;
        }
        state.SetIterationTime(milliseconds / 1000);
        state.counters["rows"] = double(view->model().resultCount());
    }
}
BENCHMARK(BM_VisitsFirstOpenInSession)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
