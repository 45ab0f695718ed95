// The import page of the main window over an empty import-review store, the 5,000-record export
// of the import benchmarks chosen there six times in a row, as when the file is chosen again:
// each time until its preview is shown, painted and the pool threads are done. rss_<n>_MB is the
// process's size with the n-th load's preview shown (target: 150 MB, and each within 10% of
// the first); load_<n>_ms the time from choosing the file to the preview shown; gui_gap_<n>_ms
// the longest gap between two ticks of a 2 ms timer on the GUI thread during that load, and
// gui_gap_ms the longest of them (target: 25 ms).
// BM_ImportPreviewChosenAgainStoreFull: the same export chosen five times more on the import
// page of a store that holds it applied already, each time until its preview is shown and the
// pool is done; stall_<n>_ms is the longest the event loop stood still during the n-th
// (target: 50 ms), stall_ms the longest of all.
//   tandor_app_bench --benchmark_filter=ImportPreview
#include "AppBenchSession.h"
#include "GuiStallMeter.h"
#include "ImportBenchExport.h"

#include "app/MainSplitModel.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportView.h"
#include "features/shared/navigation/MainNavigation.h"

#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int previewLoads = 6;

/** The import page of the window, opened from the sidebar; null, with the error told, without one. */
ImportView *importPreviewPage(benchmark::State &state, AppBenchWindow &shown)
{
    if (!shown.split) {
        state.SkipWithError("the store did not open");
        return nullptr;
    }
    shown.split->model().navigation().selectSection(SidebarSection::ImportReview, false);
    appBenchSettle();
    auto *page = shown.split->findChild<ImportView *>();
    if (!page)
        state.SkipWithError("no import page");
    return page;
}

void BM_ImportPreviewChosenAgain(benchmark::State &state)
{
    const QString path = ImportBenchExport::get().path;
    for (auto _ : state) {
        StoreSandbox sandbox;
        AppBenchWindow shown(sandbox);
        ImportView *page = importPreviewPage(state, shown);
        if (!page)
            return;
        state.counters["rss_open_MB"] = importBenchMemory("VmRSS");
        ImportWorkflow &workflow = *page->model().workflow();
        GuiStallMeter gaps(std::chrono::milliseconds(2));
        double longestGap = 0;
        for (int load = 1; load <= previewLoads; ++load) {
            QElapsedTimer timer;
            timer.start();
            gaps.start();
            appBenchLoad(workflow, path);
            const double gap = gaps.stop();
            longestGap = std::max(longestGap, gap);
            appBenchSettle();
            shown.window.grab();
            const std::string n = std::to_string(load);
            state.counters["load_" + n + "_ms"] = double(timer.nsecsElapsed()) / 1e6;
            state.counters["gui_gap_" + n + "_ms"] = gap;
            if (workflow.phase().kind() != ImportPhase::Kind::Ready || !workflow.plan()) {
                state.SkipWithError("the export was not planned");
                return;
            }
            state.counters["rss_" + n + "_MB"] = importBenchMemory("VmRSS");
        }
        state.counters["gui_gap_ms"] = longestGap;
        state.counters["peak_MB"] = importBenchMemory("VmHWM");
    }
}

void BM_ImportPreviewChosenAgainStoreFull(benchmark::State &state)
{
    const QString path = ImportBenchExport::get().path;
    StoreSandbox sandbox;
    if (!appBenchApplyExport(sandbox)) {
        state.SkipWithError("the export was not applied");
        return;
    }
    appBenchSettle();
    AppBenchWindow shown(sandbox);
    ImportView *page = importPreviewPage(state, shown);
    if (!page)
        return;
    ImportWorkflow &workflow = *page->model().workflow();
    // The first choice reads the store's import records into the repository, as it was before.
    appBenchLoad(workflow, path);
    appBenchSettle();
    GuiStallMeter meter;
    double longest = 0;
    int load = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        meter.start();
        page->model().load(path);
        const bool settled = appBenchAwait([&] {
            return !workflow.phase().isBusy() && !workflow.isPlanning() && workflow.plan();
        });
        const double stall = meter.stop();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!settled || workflow.phase().kind() != ImportPhase::Kind::Ready) {
            state.SkipWithError("the export was not planned");
            return;
        }
        longest = std::max(longest, stall);
        state.counters["stall_" + std::to_string(++load) + "_ms"] = stall;
    }
    state.counters["stall_ms"] = longest;
}

} // namespace

BENCHMARK(BM_ImportPreviewChosenAgain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportPreviewChosenAgainStoreFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
