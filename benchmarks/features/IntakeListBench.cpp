// The booking intake list over the synthetic store with 10,000 booking intakes (see
// IntakeBenchStore), shown. Targets:
//   FirstShow: the list made and shown once over the store just opened again, as the user
//              first opens it in a session: the overview read, the rows made, the layout and
//              the first paint.
//   FilterChange: the section picker between "Zuordnen" and "Erledigt", or the period of
//                 "Erledigt" between "Alle" and "Dieses Jahr": the rows picked again from the
//                 loaded overview and the row model reset: < 5 ms.
#include "IntakeBenchStore.h"
#include "ListBenchWindow.h"

#include "features/intake/IntakeListModel.h"
#include "features/intake/IntakeListView.h"

#include <benchmark/benchmark.h>

namespace {

/** The intake store opened again, with a repository that has read nothing yet. */
struct IntakeStoreOpenedAgain
{
    IntakeStoreOpenedAgain() { IntakeBenchStore::shared().reopen(); }
    // What the list read goes with its repository now: a repository closed at the program's
    // exit must not hand the release of a dataset to the thread pool, which is gone by then.
    ~IntakeStoreOpenedAgain() { IntakeBenchStore::shared().reopen(); }
    CRMRepository &repository() { return IntakeBenchStore::shared().repository(); }
};

void BM_IntakeListFirstShow(benchmark::State &state)
{
    ListBenchWindow<IntakeListView, IntakeStoreOpenedAgain> window(SidebarSection::BookingIntake);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = window.showList()->model().rows().size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_IntakeListFirstShow)->Apply(onceEachRepetition);

void BM_IntakeListFilterChange(benchmark::State &state)
{
    benchApplication();
    IntakeBenchStore &store = IntakeBenchStore::shared();
    IntakeListModel list(store.repository(), nullptr);
    list.setShown(true);
    const bool bySection = state.range(0) == 0;
    // The linked two thirds of the bookings are done; the others wait to be assigned.
    IntakeFilter first;
    IntakeFilter second;
    second.section = IntakeSection::Done;
    if (!bySection) {
        first.section = IntakeSection::Done;
        second.period = IntakeFilter::Period::ThisYear;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        list.setFilter(flip ? second : first);
    }
    state.counters["items"] = double(list.overview().items.size());
    state.counters["rows"] = double(list.rows().size());
    state.SetLabel(bySection ? "section" : "period");
}
BENCHMARK(BM_IntakeListFilterChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
