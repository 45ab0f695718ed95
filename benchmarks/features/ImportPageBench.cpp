// The import page over the plan of the 5,000-record export (about 1,250 disputes), offscreen.
// BM_ImportPageShowLargePlan: a ready plan until the page is built, laid out and painted
// (target: 100 ms); load_stall_ms is the longest the event loop stood still while the file was
// read and planned, rss_MB the memory after load, plan and page (target: 200 MB). Every
// repetition reads the export anew in the same process: with --benchmark_repetitions=6 each
// rss_MB stays within 10% of the first (target).
// BM_ImportPageAnswerLargePlan: one stored answer until the page shows the plan made after it,
// counting only the main thread's work (target: 50 ms); stall_ms the longest standstill of the
// event loop meanwhile (target: 50 ms).
// BM_ImportPageAnswersInARow: 20 answers given 100 ms apart on the shown page, until the page
// shows the plan after the last (target: 1 s; run under `taskset -c 0,1`). cpu_ms is the
// process time of the whole row, one_plan_cpu_ms that of one answer planned alone, and
// dropped_plan_cpu_ms what went into plans made but replaced before they were shown.
// BM_ImportPageAfterApply: the page built anew after the apply, with its first read of the
// review list of the 5,000 imported records. With TANDOR_VIEW_SHOTS set, the page is pictured.
//   tandor_features_bench --benchmark_filter=ImportPage
#include "ImportBenchApply.h"
#include "ImportBenchSession.h"

#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "features/StoreSandbox.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

#include <ctime>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

/** Lets the page lay itself out and paints it once, as the first frame on screen does. */
void importPageBenchPaint(ImportView &view)
{
    QCoreApplication::processEvents();
    view.grab();
}

/**
 * With TANDOR_VIEW_SHOTS set, pictures of the page into that folder, light and dark: at its
 * size in a 1280×800 window and in the smallest window, at the top, at the disputes and at
 * the end.
 */
void importPageBenchShots(ImportView &view, const QString &name)
{
    const QString folder = qEnvironmentVariable("TANDOR_VIEW_SHOTS");
    if (folder.isEmpty())
        return;
    const QPalette before = QApplication::palette();
    const QSize oldSize = view.size();
    for (const auto &[palette, look] : {std::pair{AppPalette::light(), u"light"_s},
                                        std::pair{AppPalette::dark(), u"dark"_s}}) {
        QApplication::setPalette(palette);
        // The page beside the sidebar of a 1280×800 window, and of the smallest window.
        for (const QSize size : {QSize(1040, 760), QSize(660, 560)}) {
            view.resize(size);
            QCoreApplication::processEvents();
            const QString stem = name + u'-' + QString::number(size.width()) + u'-' + look;
            view.verticalScrollBar()->setValue(0);
            view.grab().save(QDir(folder).filePath(stem + u".png"_s));
            if (QWidget *disputes = view.disputesSection(); disputes->isVisible()) {
                view.ensureWidgetVisible(disputes, 0, 0);
                view.grab().save(QDir(folder).filePath(stem + u"-disputes.png"_s));
            }
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
            view.grab().save(QDir(folder).filePath(stem + u"-end.png"_s));
        }
    }
    QApplication::setPalette(before);
    view.resize(oldSize);
}

void BM_ImportPageShowLargePlan(benchmark::State &state)
{
    ImportBenchSession bench;
    if (!bench.ready()) {
        state.SkipWithError("the export was not planned");
        return;
    }
    ImportWorkflow &workflow = bench.session.importWorkflow();
    double rss = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<ImportView>(bench.repository(), &workflow);
        view->resize(1280, 800);
        view->show();
        importPageBenchPaint(*view);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rss = std::max(rss, importBenchMemory("VmRSS"));
    }
    state.counters["disputes"] = double(workflow.plan()->disputes.size());
    state.counters["load_stall_ms"] = bench.loadStall;
    ImportView shown(bench.repository(), &workflow);
    shown.show();
    importPageBenchShots(shown, u"import-page-5000"_s);
    state.counters["rss_MB"] = rss;
    state.counters["rss_before_load_MB"] = bench.rssBefore;
    state.counters["rss_loaded_MB"] = bench.rssLoaded;
}

/** The page over the bench's plan at 1280×800, painted once. */
std::unique_ptr<ImportView> importPageBenchShown(ImportBenchSession &bench)
{
    auto view = std::make_unique<ImportView>(bench.repository(), &bench.session.importWorkflow());
    view->resize(1280, 800);
    view->show();
    importPageBenchPaint(*view);
    return view;
}

double importPageBenchCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/** Runs the event loop until the workflow has no plan under way. */
void importPageBenchAwaitPlan(ImportWorkflow &workflow)
{
    QEventLoop loop;
    QObject::connect(&workflow, &ImportWorkflow::planningChanged, &loop, [&] {
        if (!workflow.isPlanning())
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    if (workflow.isPlanning())
        loop.exec();
}

void BM_ImportPageAnswerLargePlan(benchmark::State &state)
{
    ImportBenchSession bench;
    if (!bench.ready()) {
        state.SkipWithError("the export was not planned");
        return;
    }
    ImportWorkflow &workflow = bench.session.importWorkflow();
    const std::unique_ptr<ImportView> page = importPageBenchShown(bench);
    ImportView &view = *page;
    // One dispute answered back and forth, so every answer changes the plan.
    const ImportDispute dispute = workflow.plan()->disputes.first();
    if (dispute.options.size() < 2) {
        state.SkipWithError("the first dispute has one option");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 deliveryStart = 0;
    qint64 mainThread = 0;
    QObject::connect(&workflow, &ImportWorkflow::planningChanged, &view, [&] {
        if (!workflow.isPlanning())
            deliveryStart = clock.nsecsElapsed();
    });
    // Connected after the page's own handlers, so it runs once the page shows the plan.
    QObject::connect(&view.model(), &ImportPageModel::planChanged, &view,
                     [&] { mainThread += clock.nsecsElapsed() - deliveryStart; });
    double longestStall = 0;
    int answer = 0;
    for (auto _ : state) {
        const QString option = dispute.options[(++answer) % 2].id;
        mainThread = 0;
        bench.stall.start();
        const qint64 asked = clock.nsecsElapsed();
        view.model().choose(dispute.id, option);
        mainThread += clock.nsecsElapsed() - asked;
        importPageBenchAwaitPlan(workflow);
        view.grab();
        longestStall = std::max(longestStall, bench.stall.stop());
        state.SetIterationTime(double(mainThread) / 1e9);
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["disputes"] = double(workflow.plan()->disputes.size());
}

void BM_ImportPageAnswersInARow(benchmark::State &state)
{
    constexpr int answers = 20;
    ImportBenchSession bench;
    if (!bench.ready() || bench.session.importWorkflow().plan()->disputes.size() < answers) {
        state.SkipWithError("the export was not planned");
        return;
    }
    ImportWorkflow &workflow = bench.session.importWorkflow();
    const std::unique_ptr<ImportView> page = importPageBenchShown(bench);
    ImportView &view = *page;
    QList<ImportDispute> disputes;
    for (const ImportDispute &dispute : workflow.plan()->disputes)
        if (dispute.options.size() >= 2 && disputes.size() < answers)
            disputes.append(dispute);
    int round = 0;
    // Each round answers the other way, so every answer changes the plan.
    const auto answer = [&](const ImportDispute &dispute) {
        view.model().choose(dispute.id, dispute.options[round % 2].id);
    };

    // One answer planned alone, for what a plan costs.
    const double oneStart = importPageBenchCpuMs();
    answer(disputes.first());
    importPageBenchAwaitPlan(workflow);
    const double onePlan = importPageBenchCpuMs() - oneStart;

    double cpu = 0;
    int shown = 0;
    QObject::connect(&view.model(), &ImportPageModel::planChanged, &view, [&] { ++shown; });
    for (auto _ : state) {
        ++round;
        shown = 0;
        const double cpuStart = importPageBenchCpuMs();
        QElapsedTimer lastAnswer;
        for (const ImportDispute &dispute : disputes) {
            answer(dispute);
            lastAnswer.start();
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
        }
        importPageBenchAwaitPlan(workflow);
        view.grab();
        // The last answer's 100 ms pause belongs to the wait as well.
        state.SetIterationTime(double(lastAnswer.nsecsElapsed()) / 1e9);
        cpu = importPageBenchCpuMs() - cpuStart;
    }
    state.counters["cpu_ms"] = cpu;
    state.counters["one_plan_cpu_ms"] = onePlan;
    state.counters["plans_shown"] = shown;
    state.counters["dropped_plan_cpu_ms"] = std::max(0.0, cpu - shown * onePlan);
}

/**
 * After the apply: the window is built anew over the reopened store, and its page reads the
 * review list of 5,000 imported records for the first time.
 */
void BM_ImportPageAfterApply(benchmark::State &state)
{
    ImportBenchSession bench;
    if (!bench.ready()) {
        state.SkipWithError("the export was not planned");
        return;
    }
    ImportWorkflow &workflow = bench.session.importWorkflow();
    importBenchApply(workflow);
    if (workflow.phase().kind() != ImportPhase::Kind::Applied) {
        state.SkipWithError("the plan was not applied");
        return;
    }
    double stall = 0;
    bool pictured = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A repository just opened, as the rebuilt window has: it keeps nothing yet.
        bench.session.reopenCurrentStore();
        state.ResumeTiming();
        bench.stall.start();
        QElapsedTimer timer;
        timer.start();
        ImportView view(bench.repository(), &workflow);
        view.resize(1280, 800);
        view.show();
        importPageBenchPaint(view);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The review list arrives from its pool thread; the window keeps turning meanwhile.
        QEventLoop loop;
        QObject::connect(&view.model(), &ImportPageModel::reviewChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        if (view.model().isReadingReview())
            loop.exec();
        importPageBenchPaint(view);
        stall = std::max(stall, bench.stall.stop());
        if (!std::exchange(pictured, true))
            importPageBenchShots(view, u"import-page-applied-5000"_s);
    }
    state.counters["stall_ms"] = stall;
    state.counters["rss_MB"] = importBenchMemory("VmRSS");
}

} // namespace

BENCHMARK(BM_ImportPageAfterApply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportPageShowLargePlan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportPageAnswersInARow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportPageAnswerLargePlan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
