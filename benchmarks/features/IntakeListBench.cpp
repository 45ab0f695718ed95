// The booking intake list over the synthetic store with 10,000 booking intakes (see
// IntakeBenchStore), shown, with the sidebar's badge beside it. Targets:
//   FilterChange: the section picker between "Zuordnen" and "Erledigt", or the period of
//                 "Erledigt" between "Alle" and "Dieses Jahr": the rows picked again from the
//                 loaded overview and the row model reset: < 5 ms.
//   CommitRefresh: one decision committed, the badge read and the list (on "Erledigt")
//                  reloaded in the next turn of the event loop, as the main window does: well
//                  under 60 ms.
#include "BenchApplication.h"
#include "IntakeBenchStore.h"

#include "features/intake/IntakeListModel.h"
#include "features/shared/navigation/SidebarModel.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_IntakeListFilterChange(benchmark::State &state)
{
    benchApplication();
    IntakeBenchStore &store = IntakeBenchStore::shared();
    IntakeListModel list(store.repository(), nullptr);
    list.setShown(true);
    const bool bySection = state.range(0) == 0;
    // The linked two thirds of the bookings are done; the others carry a state text this
    // version does not know and count as changes.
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

void BM_IntakeListCommitRefresh(benchmark::State &state)
{
    benchApplication();
    IntakeBenchStore &store = IntakeBenchStore::shared();
    SidebarModel sidebar(StoreEnvironment::Development);
    IntakeListModel list(store.repository(), nullptr);
    list.setShown(true);
    IntakeFilter done;
    done.section = IntakeSection::Done;
    list.setFilter(done);
    QObject::connect(&store.repository(), &CRMRepository::revisionChanged, &sidebar, [&] {
        sidebar.setIntakeBadge(store.repository().intakeOverview().badgeCount());
    });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.decideNext();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["badge"] = double(sidebar.intakeBadge());
    state.counters["rows"] = double(list.rows().size());
}
BENCHMARK(BM_IntakeListCommitRefresh)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

} // namespace
