// The import's apply as the user confirms it, on an export file of about 50 MB: the generated
// export of the planner tests (5,000 records of 1,500 owners, with the usual faults) as record
// pages, overview and CSV, beside 45 MB of photos as Notion exports them. Timed: the file's
// fingerprint, the backup of the closed import-review store and its verification, the commit of
// the plan and planning again (target: under 10 s). apply_peak_growth_MB is how far the memory
// rose above what the process held before the apply: the file is never read whole for it.
// stall_ms is the longest the event loop stood still during the apply (target: 50 ms).
//   tandor_features_bench --benchmark_filter=ImportApply
#include "ImportBenchApply.h"
#include "GuiStallMeter.h"
#include "ImportBenchExport.h"

#include "features/import/ImportWorkflow.h"
#include "domain/importplan/ImportPlan.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "features/StoreSandbox.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void BM_ImportApply(benchmark::State &state)
{
    const ImportBenchExport &file = ImportBenchExport::get();
    double growth = 0;
    double stall = 0;
    double rss = 0;
    for (auto _ : state) {
        StoreSandbox sandbox;
        OpenFormRegistry forms;
        AppSession session(AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(),
                                                AppFlavor::Development, QDateTime::currentDateTimeUtc()),
                           StoreSelection::ImportReview, forms, sandbox.defaults(),
                           AppSession::Options{AppFlavor::Development, {},
                                               [&sandbox] { return sandbox.path(u"Sicherungen"_s); }, {}});
        ImportWorkflow &workflow = session.importWorkflow();
        QEventLoop loop;
        QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, [&] {
            if (!workflow.phase().isBusy())
                loop.quit();
        });
        QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
        workflow.load(file.path);
        loop.exec();
        if (workflow.phase().kind() != ImportPhase::Kind::Ready) {
            state.SkipWithError("the export was not read");
            break;
        }

        const double before = importBenchMemory("VmRSS");
        importBenchResetPeak();
        GuiStallMeter meter;
        meter.start();
        QElapsedTimer timer;
        timer.start();
        importBenchApply(workflow);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        stall = std::max(stall, meter.stop());
        rss = std::max(rss, importBenchMemory("VmRSS"));
        growth = std::max(growth, importBenchMemory("VmHWM") - before);

        if (workflow.phase().kind() != ImportPhase::Kind::Applied || workflow.phase().warning()
            || !workflow.plan() || workflow.plan()->hasChanges()) {
            state.SkipWithError("the plan was not applied whole");
            break;
        }
        state.counters["visits"] = workflow.phase().result().visitsCreated;
        state.counters["clients"] = workflow.phase().result().clientsCreated;
    }
    state.counters["file_MB"] = double(file.byteCount) / 1e6;
    state.counters["records"] = file.records;
    state.counters["apply_peak_growth_MB"] = growth;
    state.counters["stall_ms"] = stall;
    state.counters["rss_after_MB"] = rss;
}

} // namespace

BENCHMARK(BM_ImportApply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
