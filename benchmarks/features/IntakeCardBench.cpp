// The intake card over the synthetic store with 10,000 booking intakes (see IntakeBenchStore).
// Targets:
//   CardReload: a shown card reloading after a decision on another booking, the overview of
//               that revision already read by the badge or the list: < 10 ms. Arg 0 is a
//               booking to assign, arg 1 a linked one.
//   CommitRefresh: one decision committed; the badge, the list (on "Erledigt") and one open
//                  card refreshed in the next turn of the event loop, as the main window does:
//                  < 60 ms.
#include "BenchApplication.h"
#include "IntakeBenchStore.h"

#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeListModel.h"
#include "features/shared/navigation/SidebarModel.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

/** A booking the decisions of the loop never reach, so that it never waits. */
QUuid intakeCardBenchBooking(IntakeBenchStore &store, bool linked)
{
    // Every third booking, counted from the first, waits to be assigned.
    return store.bookingIDs.at(IntakeBenchStore::bookings - (linked ? 2 : 1));
}

void BM_IntakeCardReload(benchmark::State &state)
{
    benchApplication();
    IntakeBenchStore &store = IntakeBenchStore::shared();
    IntakeCardModel card(store.repository(), intakeCardBenchBooking(store, state.range(0) == 1));
    card.reload();
    if (!card.item())
        state.SkipWithError("the booking was not found");
    for (auto _ : state) {
        store.decideNext();
        store.repository().intakeOverview();
        const auto start = std::chrono::steady_clock::now();
        card.reload();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(state.range(0) == 1 ? "linked" : "to assign");
}
BENCHMARK(BM_IntakeCardReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();

void BM_IntakeCommitRefresh(benchmark::State &state)
{
    benchApplication();
    IntakeBenchStore &store = IntakeBenchStore::shared();
    SidebarModel sidebar(StoreEnvironment::Development);
    IntakeListModel list(store.repository(), nullptr);
    list.setShown(true);
    IntakeFilter done;
    done.section = IntakeSection::Done;
    list.setFilter(done);
    IntakeCardModel card(store.repository(), intakeCardBenchBooking(store, false));
    card.setShown(true);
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
BENCHMARK(BM_IntakeCommitRefresh)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

} // namespace
