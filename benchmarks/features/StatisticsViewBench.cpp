// The statistics page over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits),
// shown in an offscreen window of 1,200 × 900. Targets:
//   FilterChange:    the species switches (all ↔ dogs) over the whole time: the figures computed from
//                    the kept snapshot, every panel refilled, the layout and the paint: < 100 ms.
//   TableAllTime:    the chart's "Tabelle" opened over the whole time, which the store's visits of
//                    the years 21 and 22 stretch to 2,000 months, with its layout and paint: < 50 ms.
//   LongChartSelect: a custom period of 2,000 months gives the chart 2,000 bars; another bar
//                    selected re-splits the bars and repaints the chart: < 50 ms.
//   LongChartFilter: the same chart rebuilt by a species switch, with the page's paint.
//   FirstShow:       a page made and shown once over a repository just opened, whose store was
//                    read before, as the overview leaves it, until its figures show: the GUI
//                    thread's CPU time, without its waits for the thread pool: < 50 ms.
//   ShowAgainKeptSortKeys: the same for each further page over the one repository, which
//                    collates only what the earlier pages did not.
#include "ListBenchWindow.h"

#include "domain/statistics/StatisticsEngine.h"
#include "domain/statistics/StatisticsIndex.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsTimeChart.h"
#include "features/statistics/StatisticsView.h"

#include <QtCharts/QChartView>
#include <QtCore/QThreadPool>
#include <QtWidgets/QToolButton>

#include <time.h>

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

StatisticsView *StatisticsBenchWindow::showPage()
{
    auto *view = new StatisticsView(repository(), SyncStatusSource::localOnly(), &host);
    host.layout()->addWidget(view);
    host.show();
    QCoreApplication::processEvents();
    while (view->model().isComputing()) {
        QThreadPool::globalInstance()->waitForDone();
        statisticsBenchSettle();
    }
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

/** The GUI thread's CPU time until a page made and shown has its figures; the page goes after. */
double statisticsBenchShowMs(StatisticsBenchWindow &window)
{
    const double before = statisticsBenchThreadMs();
    StatisticsView *view = window.showPage();
    statisticsBenchSettle();
    const double shown = statisticsBenchThreadMs() - before;
    delete view;
    return shown;
}

void BM_StatisticsFirstShow(benchmark::State &state)
{
    StatisticsBenchWindow window;
    ListIndexing::forgetKeptSortKeys();
    for (auto _ : state)
        state.SetIterationTime(statisticsBenchShowMs(window) / 1e3);
}
BENCHMARK(BM_StatisticsFirstShow)->Apply(onceEachRepetition)->UseManualTime();

void BM_StatisticsShowAgainKeptSortKeys(benchmark::State &state)
{
    StatisticsBenchWindow window;
    for (auto _ : state)
        state.SetIterationTime(statisticsBenchShowMs(window) / 1e3);
}
BENCHMARK(BM_StatisticsShowAgainKeptSortKeys)->UseManualTime()->Unit(benchmark::kMillisecond);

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
