// Every section of the main window opened once, cold, over the store of the import benchmarks'
// export (5,000 records of 1,500 owners) applied: the store is opened again by a new session,
// as at a start of the program, and the window walks the sidebar from top to bottom, then the
// settings' pages and the change history. <section>_ms is the time from the click to the page
// shown and settled (target: 150 ms each), <section>_gui_ms the processor time the GUI thread
// spent on it, the work on the thread pool left out (target: 50 ms); rss_MB is the process's
// size after the walk (target: 150 MB), rss_open_MB its size with the window first shown.
// peak_MB holds the apply's peak too, which runs before the walk in the same process.
//   tandor_app_bench --benchmark_filter=SectionWalk
#include "ImportBenchApply.h"
#include "ImportBenchExport.h"

#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/SettingsPage.h"
#include "features/history/ChangeHistoryView.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/DataImportSettingsView.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"

#include "features/StoreSandbox.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <benchmark/benchmark.h>

#include <functional>

#include <malloc.h>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

AppSession::Options walkSessionOptions(StoreSandbox &sandbox)
{
    return AppSession::Options{AppFlavor::Development, {},
                               [&sandbox] { return sandbox.path(u"Sicherungen"_s); }, {}};
}

std::unique_ptr<AppSession> walkSession(StoreSandbox &sandbox, OpenFormRegistry &forms)
{
    return std::make_unique<AppSession>(
        AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), AppFlavor::Development,
                             QDateTime::currentDateTimeUtc()),
        StoreSelection::ImportReview, forms, sandbox.defaults(), walkSessionOptions(sandbox));
}

/** Applies the export into the sandbox's import-review store; false when that failed. */
bool applyWalkExport(StoreSandbox &sandbox)
{
    OpenFormRegistry forms;
    const std::unique_ptr<AppSession> session = walkSession(sandbox, forms);
    ImportWorkflow &workflow = session->importWorkflow();
    QEventLoop loop;
    const auto settled = [&] {
        if (!workflow.phase().isBusy())
            loop.quit();
    };
    QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, settled);
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    workflow.load(ImportBenchExport::get().path);
    loop.exec();
    if (workflow.phase().kind() != ImportPhase::Kind::Ready)
        return false;
    importBenchApply(workflow);
    return workflow.phase().kind() == ImportPhase::Kind::Applied;
}

/** Runs what the click left: posted events, deferred deletes and work on the thread pool. */
void settleWalk()
{
    for (int turn = 0; turn < 8; ++turn) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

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
        if (!applyWalkExport(sandbox)) {
            state.SkipWithError("the export was not applied");
            return;
        }
        settleWalk();
        // What the apply freed goes back to the system, so the walk's figures are its own.
        malloc_trim(0);

        OpenFormRegistry forms;
        const std::unique_ptr<AppSession> session = walkSession(sandbox, forms);
        CardWindows cardWindows(session.get());
        MainWindow window(*session, cardWindows);
        window.show();
        settleWalk();
        auto *split = window.rootView() ? qobject_cast<MainSplitView *>(window.rootView()->content()) : nullptr;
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
            settleWalk();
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
        settleWalk();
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
