// The import page of the main window over an empty import-review store, the 5,000-record export
// of the import benchmarks chosen there six times in a row, as when the file is chosen again:
// each time until its preview is shown, painted and the pool threads are done. rss_<n>_MB is the
// process's size with the n-th load's preview shown (target: 150 MB, and each within 10% of
// the first); load_<n>_ms the time from choosing the file to the preview shown; gui_gap_<n>_ms
// the longest gap between two ticks of a 2 ms timer on the GUI thread during that load, and
// gui_gap_ms the longest of them (target: 25 ms).
//   tandor_app_bench --benchmark_filter=ImportPreview
#include "AppBenchSession.h"
#include "GuiStallMeter.h"
#include "ImportBenchExport.h"

#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportView.h"
#include "features/shared/navigation/MainNavigation.h"

#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int previewLoads = 6;

void BM_ImportPreviewChosenAgain(benchmark::State &state)
{
    const QString path = ImportBenchExport::get().path;
    for (auto _ : state) {
        StoreSandbox sandbox;
        OpenFormRegistry forms;
        const std::unique_ptr<AppSession> session = appBenchSession(sandbox, forms);
        CardWindows cardWindows(session.get());
        MainWindow window(*session, cardWindows);
        window.resize(1280, 800);
        MainSplitView *split = appBenchShown(window);
        if (!split) {
            state.SkipWithError("the store did not open");
            return;
        }
        split->model().navigation().selectSection(SidebarSection::ImportReview, false);
        appBenchSettle();
        auto *page = split->findChild<ImportView *>();
        if (!page) {
            state.SkipWithError("no import page");
            return;
        }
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
            window.grab();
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

} // namespace

BENCHMARK(BM_ImportPreviewChosenAgain)->Unit(benchmark::kMillisecond)->Iterations(1);
