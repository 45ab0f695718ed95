// The booking intake list over the synthetic store with 10,000 booking intakes (see
// IntakeBenchStore), shown. Target:
//   FilterChange: the section picker between "Zuordnen" and "Erledigt", or the period of
//                 "Erledigt" between "Alle" and "Dieses Jahr": the rows picked again from the
//                 loaded overview and the row model reset: < 5 ms.
#include "BenchApplication.h"
#include "IntakeBenchStore.h"

#include "features/intake/IntakeListModel.h"

#include <benchmark/benchmark.h>

namespace {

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
