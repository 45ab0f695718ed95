// Every section of the main window opened once, cold, over the store of the import benchmarks'
// export (5,000 records of 1,500 owners) applied: the store is opened again by a new session,
// as at a start of the program, and the window walks the sidebar from top to bottom, then the
// settings' pages and the change history. <section>_ms is the time from the click to the page
// shown and settled (target: 150 ms each), <section>_gui_ms the processor time the GUI thread
// spent on it, the work on the thread pool left out (target: 50 ms); rss_MB is the process's
// size after the walk (target: 150 MB), rss_open_MB its size with the window first shown.
// peak_MB is the walk's own peak (target: 200 MB); apply_peak_MB that of the apply before it
// in the same process, whose peak is reset before the walk.
//   tandor_app_bench --benchmark_filter=SectionWalk
#include "AppBenchSession.h"
#include "BenchHeap.h"
#include "ImportBenchExport.h"

#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/SettingsPage.h"
#include "features/history/ChangeHistoryView.h"
#include "features/import/ImportWorkflow.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <benchmark/benchmark.h>

#include <functional>

#include <time.h>

using namespace Qt::StringLiterals;

namespace {

/** The processor time of the calling thread; a busy machine does not stretch it. */
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_SectionWalk(benchmark::State &state)
{
    for (auto _ : state) {
        StoreSandbox sandbox;
        if (!appBenchApplyExport(sandbox)) {
            state.SkipWithError("the export was not applied");
            return;
        }
        appBenchSettle();
        // What the apply freed goes back to the system, so the walk's figures are its own.
        BenchHeap::releaseFreed();
        state.counters["apply_peak_MB"] = importBenchMemory("VmHWM");
        importBenchResetPeak();

        OpenFormRegistry forms;
        const std::unique_ptr<AppSession> session = appBenchSession(sandbox, forms);
        CardWindows cardWindows(session.get());
        MainWindow window(*session, cardWindows);
        MainSplitView *split = appBenchShown(window);
        if (!split) {
            state.SkipWithError("the store did not open");
            return;
        }
        state.counters["rss_open_MB"] = importBenchMemory("VmRSS");

        QElapsedTimer timer;
        const auto measure = [&](const QString &name, const std::function<void()> &open) {
            timer.start();
            const double cpuStart = threadCpuMs();
            open();
            appBenchSettle();
            state.counters[QString(name + u"_ms"_s).toStdString()] = double(timer.nsecsElapsed()) / 1e6;
            state.counters[QString(name + u"_gui_ms"_s).toStdString()] = threadCpuMs() - cpuStart;
        };
        MainNavigation &navigation = split->model().navigation();
        SidebarModel &sidebar = split->model().sidebar();
        QList<SidebarSection> sections;
        for (int row = 0; row < sidebar.rowCount(); ++row) {
            if (const std::optional<SidebarSection> section = sidebar.sectionAt(row))
                sections.append(*section);
        }
        sections.append(SidebarSection::Trash);
        // The window opens on the first section; the walk starts from the last.
        std::rotate(sections.begin(), sections.begin() + 1, sections.end());
        for (const SidebarSection section : std::as_const(sections))
            measure(section.rawValue(), [&] { navigation.selectSection(section, false); });

        navigation.selectSection(SidebarSection::Settings, false);
        appBenchSettle();
        auto *settings = split->findChild<SettingsPage *>();
        if (!settings) {
            state.SkipWithError("no settings page");
            return;
        }
        for (const QString &title : {SettingsPage::organisationTitle(), DataImportSettingsView::navigationTitle(),
                                     AppDiagnosticsView::navigationTitle()}) {
            measure(title, [&] {
                settings->showOverview();
                settings->openPage(title);
            });
        }
        auto *history = settings->findChild<QPushButton *>(u"openChangeHistory"_s);
        if (!history) {
            state.SkipWithError("no change history card");
            return;
        }
        measure(ChangeHistoryView::navigationTitle(), [&] { history->click(); });
        state.counters["rss_MB"] = importBenchMemory("VmRSS");
        state.counters["peak_MB"] = importBenchMemory("VmHWM");
    }
}

} // namespace

BENCHMARK(BM_SectionWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
