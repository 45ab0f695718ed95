// The visit list over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), its table shown in an offscreen window as wide as the main window's. Each
// measure includes the table model's reset, the layout and the paint. Targets:
//   FirstShow: the list made and shown once over a repository just opened, as the user first
//              opens the visits in a session: the dataset read already, the whole index of the
//              100,000 visits, the query, the sections, the table's layout and the first paint.
//   ShowAgainKeptIndex: the list made and shown again for a revision the repository has read
//              already, as the window makes it each time the visits are opened: the index taken
//              over from the last visit list: < 35 ms.
//   AfterSaveKeptIndex: the list shown again after a visit was saved while it was hidden: the
//              new revision's dataset and the index brought on from the last one, filter, sort
//              and sections by month of the 100,000 visits: < 50 ms.
//   Keystroke: with a visit selected, the search text grows by one letter ("Be" → "Bel") that
//              the list has not been asked before, and is taken back ("Bel" → "Be"), as in the
//              client list: < 4 ms per keystroke.
//   KeystrokeKeptAnswers: the same two keystrokes over and over, so that the index answers
//              both texts from the last queries it keeps.
//   Regroup: the list filter's grouping goes from months to pets or clients: < 50 ms each.
//   ColumnSort: a click on a column's header, which sorts by it inside each section, the
//               other way round on every click: < 40 ms.
//   tandor_features_bench --benchmark_filter=VisitTable
#include "ListBenchWindow.h"

#include "features/visits/VisitListView.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableView.h"

#include <QtWidgets/QHeaderView>

using namespace Qt::StringLiterals;

namespace {

void BM_VisitTableAfterSaveKeptIndex(benchmark::State &state)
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
BENCHMARK(BM_VisitTableAfterSaveKeptIndex)->Unit(benchmark::kMillisecond);

void BM_VisitTableFirstShow(benchmark::State &state)
{
    runListFirstShow<VisitListView>(state, SidebarSection::Visits);
}
BENCHMARK(BM_VisitTableFirstShow)->Apply(onceEachRepetition);

void BM_VisitTableShowAgainKeptIndex(benchmark::State &state)
{
    runListShowAgain<VisitListView>(state, SidebarSection::Visits);
}
BENCHMARK(BM_VisitTableShowAgainKeptIndex)->Unit(benchmark::kMillisecond);

/**
 * "Be" → "Bel" → "Be" and so on, each a keystroke; before each "Bel" the index is made to
 * forget its answers but the one to "Be", as after typing it the first time.
 */
void BM_VisitTableKeystroke(benchmark::State &state)
{
    ListBenchWindow<VisitListView> window(SidebarSection::Visits);
    VisitListView *view = window.showList();
    VisitListModel &model = view->model();
    if (!listBenchAwaitRows(*view)) {
        state.SkipWithError("the list showed no rows");
        return;
    }
    model.setQuery(QStringLiteral("Bel"));
    QCoreApplication::processEvents();
    model.select(model.routeTo(model.result().rows.first().id));
    model.setQuery(QStringLiteral("Be"));
    QCoreApplication::processEvents();

    const CalendarDate today = model.clock().today();
    const auto ask = [&](const QString &text, const QSet<QString> &statuses) {
        ListFilter filter = model.filter();
        filter.query = text;
        if (!statuses.isEmpty())
            filter.statuses = statuses;
        benchmark::DoNotOptimize(model.index().query(filter, today));
    };
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        if (longer) {
            // The index keeps as many answers as these ask (a status no visit has).
            state.PauseTiming();
            for (const QString &status : {u"x1"_s, u"x2"_s, u"x3"_s, u"x4"_s})
                ask(QString(), {status});
            ask(u"Be"_s, {});
            state.ResumeTiming();
        }
        model.setQuery(longer ? u"Bel"_s : u"Be"_s);
        QCoreApplication::processEvents();
    }
    if (listBenchRows(*view)->selectionModel()->selectedRows().size() != 1)
        state.SkipWithError("the selection was not restored");
    state.counters["rows"] = double(model.result().rows.size());
}
BENCHMARK(BM_VisitTableKeystroke)->Unit(benchmark::kMillisecond);

void BM_VisitTableKeystrokeKeptAnswers(benchmark::State &state)
{
    runListKeystroke<VisitListView>(state, SidebarSection::Visits);
}
BENCHMARK(BM_VisitTableKeystrokeKeptAnswers)->Unit(benchmark::kMillisecond);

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
