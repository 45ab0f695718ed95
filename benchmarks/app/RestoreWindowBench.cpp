// The restore of an import-review backup from the "Daten & Import" page of the shown main
// window, over the store of the import benchmarks' export (5,000 records) applied (/0), or
// over the synthetic store (/1: 5,000 clients, 8,000 pets, 100,000 visits), backed up: the
// copy, the reopening and the window built anew, until it has read what it shows and the pool
// is done. Before each restore the window shows the overview and the clients, as a user comes
// to the page. The same backup is restored five times in a row; stall_<n>_ms is the longest
// the event loop stood still during the n-th (target: 50 ms), stall_ms the longest of all, and
// the time is that from the click until the new window has settled.
//   tandor_app_bench --benchmark_filter=RestoreWindow
#include "AppBenchSession.h"

#include "app/MainSplitModel.h"
#include "app/SettingsPage.h"
#include "features/session/AppDependencies.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/shared/navigation/MainNavigation.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"


#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/** The "Daten & Import" page of the window's current content; null while it shows none. */
DataImportSettingsView *restoreBenchPage(MainWindow &window)
{
    RootView *root = window.rootView();
    auto *split = root ? qobject_cast<MainSplitView *>(root->content()) : nullptr;
    return split ? split->findChild<DataImportSettingsView *>() : nullptr;
}

void BM_RestoreWindow(benchmark::State &state)
{
    StoreSandbox sandbox;
    if (state.range(0) == 1) {
        appBenchSyntheticStore();
    } else if (!appBenchApplyExport(sandbox)) {
        state.SkipWithError("the export was not applied");
        return;
    }
    const QString backups = sandbox.path(u"Sicherungen"_s);
    StoreBackup::Backup full;
    {
        OpenFormRegistry forms;
        const std::unique_ptr<AppSession> session = appBenchSession(sandbox, forms);
        const StoreBackup::EntityCounts counts =
            StoreBackup::entityCounts(session->state().dependencies()->persistence().context());
        const QString storePath = session->locate()(session->selection());
        session->closeCurrentStore();
        full = StoreBackup::backupClosedStore(storePath, backups, counts,
                                              QDateTime::currentDateTimeUtc().addDays(1));
    }
    appBenchSettle();

    AppBenchWindow shown(sandbox);
    if (!shown.split) {
        state.SkipWithError("the store did not open");
        return;
    }
    const std::unique_ptr<AppSession> &session = shown.session;
    MainWindow &window = shown.window;
    GuiStallMeter meter;
    double longest = 0;
    int restore = 0;
    for (auto _ : state) {
        // As a user comes to the page: from the overview, which reads the whole store, and the
        // list of clients.
        MainSplitView *content = qobject_cast<MainSplitView *>(window.rootView()->content());
        for (const SidebarSection section : {SidebarSection::Overview, SidebarSection::Clients,
                                             SidebarSection::Settings}) {
            content->model().navigation().selectSection(section, false);
            appBenchSettle();
        }
        if (auto *settings = content->findChild<SettingsPage *>())
            settings->openPage(DataImportSettingsView::navigationTitle());
        appBenchSettle();
        DataImportSettingsView *page = restoreBenchPage(window);
        if (!page) {
            state.SkipWithError("no data import page");
            return;
        }
        const int generation = session->generation();
        QElapsedTimer timer;
        timer.start();
        meter.start();
        page->model().restore(full.id);
        const bool settled = appBenchAwait([&] {
            DataImportSettingsView *rebuilt = restoreBenchPage(window);
            return session->generation() != generation && !session->isWorking() && rebuilt
                   && rebuilt->isVisible() && rebuilt->model().overviewLoaded()
                   && !rebuilt->model().backups().isEmpty();
        });
        const double stall = meter.stop();
        longest = std::max(longest, stall);
        state.counters["stall_" + std::to_string(++restore) + "_ms"] = stall;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!settled || !session->isStoreOpen()) {
            state.SkipWithError("the backup was not restored");
            return;
        }
    }
    state.counters["stall_ms"] = longest;
}
BENCHMARK(BM_RestoreWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
