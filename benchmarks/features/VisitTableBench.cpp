// The visit list over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), its table shown in an offscreen window as wide as the main window's. Each
// measure includes the table model's reset, the layout and the paint. Targets:
//   Cold: the list shown again after a visit was saved while it was hidden: the new revision's
//         dataset and index, filter, sort and sections by month of the 100,000 visits: < 50 ms.
//   FirstShow: the list made and shown for a revision the repository has read already, as the
//              client list's first show, and as the window makes it each time the visits are
//              opened: the index taken over from the last visit list, the query, the sections,
//              the table's layout and the first paint: < 35 ms.
//   Keystroke: the search text grows by one letter ("Be" → "Bel" and back) with a visit
//              selected, as in the client list: < 8 ms.
//   Regroup: the list filter's grouping goes from months to pets or clients: < 50 ms each.
//   ColumnSort: a click on a column's header, which sorts by it inside each section, the
//               other way round on every click: < 40 ms.
//   tandor_features_bench --benchmark_filter=VisitTable
#include "ListBenchWindow.h"

#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableView.h"

#include <QtWidgets/QHeaderView>

namespace {

void BM_VisitTableCold(benchmark::State &state)
{
    ListBenchWindow<VisitListView> window(SidebarSection::Visits);
    VisitListView *view = window.showList();
    for (auto _ : state) {
        state.PauseTiming();
        view->hide();
        window.store.commitVisitServiceEdit();
        state.ResumeTiming();
        view->show();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(view->model().result().rows.size());
    state.counters["sections"] = double(view->model().groups().size());
}
BENCHMARK(BM_VisitTableCold)->Unit(benchmark::kMillisecond);

void BM_VisitTableFirstShow(benchmark::State &state)
{
    runListFirstShow<VisitListView>(state, SidebarSection::Visits);
}
BENCHMARK(BM_VisitTableFirstShow)->Unit(benchmark::kMillisecond);

void BM_VisitTableKeystroke(benchmark::State &state)
{
    runListKeystroke<VisitListView>(state, SidebarSection::Visits);
}
BENCHMARK(BM_VisitTableKeystroke)->Unit(benchmark::kMillisecond);

/** From sections by month to the grouping given; back to months between the rounds. */
void BM_VisitTableRegroup(benchmark::State &state, VisitGroupingMode grouping)
{
    ListBenchWindow<VisitListView> window(SidebarSection::Visits);
    VisitListView *view = window.showList();
    ListFilter filter = view->model().filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter.grouping = VisitGroupingMode::Date;
        view->model().setFilter(filter);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        filter.grouping = grouping;
        view->model().setFilter(filter);
        QCoreApplication::processEvents();
    }
    state.counters["sections"] = double(view->model().groups().size());
}
BENCHMARK_CAPTURE(BM_VisitTableRegroup, Pets, VisitGroupingMode::Pets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisitTableRegroup, Clients, VisitGroupingMode::Clients)->Unit(benchmark::kMillisecond);

/** Clicks on one column's header, sections by month: ascending, then descending, and so on. */
void BM_VisitTableColumnSort(benchmark::State &state, VisitColumn column)
{
    ListBenchWindow<VisitListView> window(SidebarSection::Visits);
    VisitListView *view = window.showList();
    QHeaderView *header = view->table()->header();
    const int number = VisitTableColumns::numberOf(column);
    for (auto _ : state) {
        Q_EMIT header->sectionClicked(number);
        QCoreApplication::processEvents();
    }
    if (view->model().sortOrder().first().column != column)
        state.SkipWithError("the column does not sort first");
    state.counters["rows"] = double(view->model().result().rows.size());
}
BENCHMARK_CAPTURE(BM_VisitTableColumnSort, Pet, VisitColumn::Pet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisitTableColumnSort, Amount, VisitColumn::Amount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisitTableColumnSort, Status, VisitColumn::Status)->Unit(benchmark::kMillisecond);

} // namespace
