// The statistics page over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits),
// shown in an offscreen window of 1,200 × 900. Targets:
//   FilterChange:    the species switches (all ↔ dogs) over the whole time: the figures computed from
//                    the kept snapshot, every panel refilled, the layout and the paint: < 100 ms.
//   TableAllTime:    the chart's "Tabelle" opened over the whole time, which the store's visits of
//                    the years 21 and 22 stretch to 2,000 months, with its layout and paint: < 50 ms.
//   LongChartSelect: a custom period of 2,000 months gives the chart 2,000 bars; another bar
//                    selected re-splits the bars and repaints the chart: < 50 ms.
//   LongChartFilter: the same chart rebuilt by a species switch, with the page's paint.
//   FirstShow:       the page made and shown once per repetition, over a store opened afresh and
//                    read as the sidebar leaves it, until its figures are painted. The time is the
//                    GUI thread's processor time, its waits for the thread pool left out: < 50 ms;
//                    figures_ms is the wall time until the figures show, stall_ms the longest the
//                    event loop stood still meanwhile.
//   FirstShowImported: the same in the main window of 1,280 × 800 over the store of the import
//                    benchmarks' export (5,000 records of 1,500 owners) applied and opened again by
//                    a new session, as at a start of the program: from the click on "Statistik",
//                    the start page shown before, to the figures painted: < 50 ms.
#include "GuiStallMeter.h"
#include "ImportBenchApply.h"
#include "ImportBenchSession.h"
#include "ListBenchWindow.h"

#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/statistics/StatisticsIndex.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsTimeChart.h"
#include "features/statistics/StatisticsView.h"
#include "base/thread/OffThread.h"

#include <QtCharts/QChartView>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <time.h>

using namespace Qt::StringLiterals;

namespace {

struct StatisticsBenchWindow : ListBenchWindow<StatisticsView>
{
    StatisticsBenchWindow() : ListBenchWindow<StatisticsView>(SidebarSection::Statistics)
    {
        host.resize(1200, 900);
    }
    /** Shown with its figures, which are made on the thread pool. */
    StatisticsView *showPage();
};

/** Each layout that settles asks the one around it on a later turn of the loop. */
void statisticsBenchSettle()
{
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
}

/**
 * Turns the event loop, sleeping while the thread pool makes the figures, until the page
 * `page()` gives shows figures, then runs the layouts and the paint they ask for. False after
 * five minutes.
 */
bool statisticsBenchAwaitFigures(const std::function<StatisticsView *()> &page)
{
    QElapsedTimer overall;
    overall.start();
    // A sleeping loop wakes at least this often to look again.
    QTimer wake;
    wake.start(100);
    for (;;) {
        const StatisticsView *view = page();
        if (view && view->model().computeCount() > 0 && !view->model().isComputing())
            break;
        if (overall.elapsed() > 300'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    statisticsBenchSettle();
    return true;
}

StatisticsView *StatisticsBenchWindow::showPage()
{
    auto *view = new StatisticsView(repository(), SyncStatusSource::localOnly(), &host);
    host.layout()->addWidget(view);
    host.show();
    statisticsBenchAwaitFigures([view] { return view; });
    return view;
}

/** 2,000 months back from August 2026. */
PeriodSelection statisticsBenchLongPeriod()
{
    return PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(1860, 1, 1),
                           CalendarDate::fromYearMonthDay(2026, 8, 31));
}

void runStatisticsSpeciesToggle(benchmark::State &state, const PeriodSelection &period)
{
    StatisticsBenchWindow window;
    StatisticsView *view = window.showPage();
    view->model().setPeriod(period);
    QCoreApplication::processEvents();
    bool dogs = false;
    for (auto _ : state) {
        dogs = !dogs;
        view->model().setSpecies(dogs ? SpeciesFilter::Dog : SpeciesFilter::All);
        QCoreApplication::processEvents();
    }
    state.counters["completed"] = double(view->model().result().completed);
    state.counters["bars"] = double(view->model().result().buckets.size());
}

void BM_StatisticsFilterChange(benchmark::State &state)
{
    runStatisticsSpeciesToggle(state, PeriodSelection::all());
}
BENCHMARK(BM_StatisticsFilterChange)->Unit(benchmark::kMillisecond);

void BM_StatisticsLongChartFilter(benchmark::State &state)
{
    runStatisticsSpeciesToggle(state, statisticsBenchLongPeriod());
}
BENCHMARK(BM_StatisticsLongChartFilter)->Unit(benchmark::kMillisecond);

void BM_StatisticsLongChartSelect(benchmark::State &state)
{
    StatisticsBenchWindow window;
    StatisticsView *view = window.showPage();
    view->model().setPeriod(statisticsBenchLongPeriod());
    QCoreApplication::processEvents();
    const QList<StatisticsBucket> &buckets = view->model().result().buckets;
    if (buckets.size() < 2000)
        state.SkipWithError("the chart has fewer than 2,000 bars");
    QChartView *chart = view->timeChart()->chartView();
    qsizetype index = 0;
    for (auto _ : state) {
        index = (index + 997) % buckets.size();
        view->model().selectBucket(buckets[index].label);
        chart->repaint();
    }
    state.counters["bars"] = double(buckets.size());
}
BENCHMARK(BM_StatisticsLongChartSelect)->Unit(benchmark::kMillisecond);

void BM_StatisticsTableAllTime(benchmark::State &state)
{
    StatisticsBenchWindow window;
    StatisticsView *view = window.showPage();
    view->model().setPeriod(PeriodSelection::all());
    QCoreApplication::processEvents();
    auto *table = view->timeChart()->tableGroup();
    view->ensureWidgetVisible(table);
    statisticsBenchSettle();
    for (auto _ : state) {
        table->disclosure()->click();
        statisticsBenchSettle();
        state.PauseTiming();
        table->disclosure()->click();
        statisticsBenchSettle();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(view->model().result().buckets.size());
}
BENCHMARK(BM_StatisticsTableAllTime)->Unit(benchmark::kMillisecond);

double statisticsBenchThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/**
 * Times `open` and the wait until the page shows its figures: the GUI thread's processor time
 * as the iteration's, the wall time and the longest stall of the event loop as counters.
 */
void statisticsBenchTimeFirstShow(benchmark::State &state, const std::function<void()> &open,
                                  const std::function<StatisticsView *()> &page)
{
    // Nothing collated by an earlier page of the process is kept: a first show, as after a start.
    ListIndexing::forgetKeptSortKeys();
    for (auto _ : state) {
        // Ticks seldom enough that the meter's own turns do not add to the thread's time.
        GuiStallMeter stall(std::chrono::milliseconds(5));
        QElapsedTimer wall;
        stall.start();
        wall.start();
        const double before = statisticsBenchThreadMs();
        open();
        if (!statisticsBenchAwaitFigures(page)) {
            state.SkipWithError("the figures did not show");
            return;
        }
        state.SetIterationTime((statisticsBenchThreadMs() - before) / 1e3);
        state.counters["figures_ms"] = double(wall.nsecsElapsed()) / 1e6;
        state.counters["stall_ms"] = stall.stop();
        state.counters["completed"] = double(page()->model().result().completed);
        state.counters["bars"] = double(page()->model().result().buckets.size());
    }
}

double statisticsBenchMin(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double statisticsBenchMax(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

/** One show per repetition, in the month and over the whole time, with the least and most time. */
void statisticsBenchFirstShows(benchmark::internal::Benchmark *runs)
{
    runs->ArgName("whole_time")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->ComputeStatistics("min", statisticsBenchMin)
        ->ComputeStatistics("max", statisticsBenchMax);
}

/** The filter of a first show: the month the list state starts with, or the whole time. */
StatisticsFilter statisticsBenchFirstFilter(const benchmark::State &state)
{
    return {state.range(0) ? PeriodSelection::all() : PeriodSelection(PeriodPreset::Month), SpeciesFilter::All};
}

// A fresh store and page in every repetition, each shown once: the first show as the user
// meets it, never a page made again over a warm process. The salon's day is fixed, so every
// run shows the same month.
void BM_StatisticsFirstShow(benchmark::State &state)
{
    StatisticsBenchWindow window;
    window.listState.setStatistics(statisticsBenchFirstFilter(state));
    window.host.show();
    statisticsBenchSettle();
    StatisticsView *view = nullptr;
    statisticsBenchTimeFirstShow(
        state,
        [&] {
            view = new StatisticsView(window.repository(), SyncStatusSource::localOnly(), &window.host,
                                      [] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
            window.host.layout()->addWidget(view);
        },
        [&] { return view; });
}
BENCHMARK(BM_StatisticsFirstShow)->Apply(statisticsBenchFirstShows)->Repetitions(7);

// The month is today's, which the export's visits may leave empty.
void BM_StatisticsFirstShowImported(benchmark::State &state)
{
    ImportBenchSession bench;
    if (!bench.ready()) {
        state.SkipWithError("the export was not read");
        return;
    }
    importBenchApply(bench.session.importWorkflow());
    if (bench.session.importWorkflow().phase().kind() != ImportPhase::Kind::Applied) {
        state.SkipWithError("the export was not applied");
        return;
    }
    // A new repository over the applied store, as the next start of the program has it.
    bench.session.reopenCurrentStore();
    MainSplitView window(new MainSplitModel(StoreDisplayInfo{StoreEnvironment::ImportReview, u"/tmp/x"_s},
                                            bench.session.state().dependencies(), SidebarSection::Overview,
                                            &bench.session),
                         [](const DetailRoute &) {});
    window.model().listState().setStatistics(statisticsBenchFirstFilter(state));
    window.resize(1280, 800);
    window.show();
    // The start page's read and figures.
    OffThread::pool().waitForDone();
    statisticsBenchSettle();
    statisticsBenchTimeFirstShow(
        state, [&] { window.model().navigation().selectSection(SidebarSection::Statistics, false); },
        [&] { return qobject_cast<StatisticsView *>(window.mainColumn()); });
}
BENCHMARK(BM_StatisticsFirstShowImported)->Apply(statisticsBenchFirstShows)->Repetitions(5);

// The engine's share of a filter change, for reading the page's figures against.
void BM_StatisticsComputeOnly(benchmark::State &state)
{
    StatisticsBenchWindow window;
    const CRMDataset data = window.repository().dataset();
    bool dogs = false;
    for (auto _ : state) {
        dogs = !dogs;
        benchmark::DoNotOptimize(StatisticsEngine::compute(
            data, {PeriodSelection::all(), dogs ? SpeciesFilter::Dog : SpeciesFilter::All},
            *CalendarDate::fromYearMonthDay(2026, 3, 1)));
    }
}
BENCHMARK(BM_StatisticsComputeOnly)->Unit(benchmark::kMillisecond);

// The same from the index a page keeps per revision: what a filter change computes.
void BM_StatisticsIndexCompute(benchmark::State &state)
{
    StatisticsBenchWindow window;
    const StatisticsIndex index(window.repository().dataset());
    bool dogs = false;
    for (auto _ : state) {
        dogs = !dogs;
        benchmark::DoNotOptimize(index.compute({PeriodSelection::all(), dogs ? SpeciesFilter::Dog : SpeciesFilter::All},
                                               *CalendarDate::fromYearMonthDay(2026, 3, 1)));
    }
}
BENCHMARK(BM_StatisticsIndexCompute)->Unit(benchmark::kMillisecond);

} // namespace
