// The shop on the synthetic file store with a busy shop (1,000 products, 30,000 sales, 100,000
// lines, 120,000 stock movements). Targets: the figures computed from the records under 20 ms;
// the figures after a shop commit under 250 ms and unchanged under 1 ms; stock by product under
// 20 ms; all sales under 300 ms, those of one client or visit under 5 ms.
//   tandor_repositories_bench --benchmark_filter=Shop

#include "SyntheticStore.h"

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopStatisticsEngine.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "repositories/ShopRowScans.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A fixed day instead of the current date, so the figures are computed for the same day in each
// run.
const CalendarDate shopBenchToday = *CalendarDate::fromYearMonthDay(2026, 3, 14);
const ShopGate shopBenchGate{StoreEnvironment::Test, std::nullopt, true};

// Generated on the first call and then shared by the benchmarks here. They open this store itself,
// not a copy, so the goods receipts one benchmark commits are still there for the next.
const SyntheticStore &shopBenchStore()
{
    // Declared before the store so that the folder is created first and removed last.
    static const QTemporaryDir dir;
    static const SyntheticStore store =
        SyntheticStore::generate(dir.filePath(u"Store/Tandor.sqlite"_s), SyntheticStoreSize::withShop());
    return store;
}

/** The shop store opened with its repository. */
struct ShopBenchOpened
{
    // Relies on `persistence` being declared before `repository`: members are initialised in that
    // order, and the repository is built from the opened persistence. Destruction runs the other
    // way round, so the repository goes first.
    ShopBenchOpened()
        : persistence(shopBenchStore().open()), repository(std::make_unique<CRMRepository>(*persistence))
    {
    }

    /** One goods receipt of another product each call: a commit that changes the shop. */
    void commitRestock()
    {
        // The index wraps at the end of the list, and `next` starts at 0 for each opened store: a
        // run of 20 rounds restocks the products at 0 to 19, the next run the same ones again.
        const QList<QUuid> &products = shopBenchStore().shopProductIDs;
        repository->recordShopRestock(products[next++ % products.size()], 1, {}, shopBenchGate);
    }

    std::unique_ptr<PersistenceController> persistence;
    std::unique_ptr<CRMRepository> repository;
    int next = 0;
};

void BM_ShopStatisticsCompute(benchmark::State &state)
{
    // The records are read before the loop, so the timing covers the computation alone and no
    // store access.
    ShopBenchOpened opened;
    StoreContext &context = opened.persistence->context();
    const QList<ShopSaleRecord> sales = ShopRowScans::sales(context);
    const QList<ShopSaleLineRecord> lines = ShopRowScans::lines(context);
    const QList<ShopProductStock> stock = opened.repository->shopProducts(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ShopStatisticsEngine::compute(sales, lines, stock, shopBenchToday));
    state.counters["lines"] = double(lines.size());
}

void BM_ShopStatisticsAfterShopCommit(benchmark::State &state)
{
    ShopBenchOpened opened;
    // An untimed first read, so the loop measures a read after a commit and not the first one of a
    // newly opened repository.
    opened.repository->shopStatistics(shopBenchToday);
    for (auto _ : state) {
        state.PauseTiming();
        opened.commitRestock();
        state.ResumeTiming();
        benchmark::DoNotOptimize(opened.repository->shopStatistics(shopBenchToday));
    }
}

void BM_ShopStatisticsUnchanged(benchmark::State &state)
{
    ShopBenchOpened opened;
    // Computes the figures once outside the timing; with no commit in the loop, each timed read
    // finds the shop unchanged.
    opened.repository->shopStatistics(shopBenchToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(opened.repository->shopStatistics(shopBenchToday));
}

void BM_ShopStockByProduct(benchmark::State &state)
{
    ShopBenchOpened opened;
    for (auto _ : state) {
        state.PauseTiming();
        // Committed with the clock stopped: the timed part is just the first stock read after a
        // new movement.
        opened.commitRestock();
        state.ResumeTiming();
        benchmark::DoNotOptimize(opened.repository->shopStockByProduct());
    }
}

void BM_ShopAllSales(benchmark::State &state)
{
    ShopBenchOpened opened;
    // Kept outside the loop so that the size of the last list read can be reported as a counter.
    qsizetype count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opened.commitRestock(); // a new movement: the kept list is stale
        state.ResumeTiming();
        count = opened.repository->shopSales().size();
    }
    state.counters["sales"] = double(count);
}

void BM_ShopSalesOfClient(benchmark::State &state)
{
    ShopBenchOpened opened;
    const QList<QUuid> &clients = shopBenchStore().clientIDs;
    // Moves on to another client each round and starts over at the end of the list, so the time is
    // not that of one client asked again and again.
    int next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            opened.repository->shopSales(ShopSaleSelection::client(clients[next++ % clients.size()])));
}

void BM_ShopSalesOfVisit(benchmark::State &state)
{
    ShopBenchOpened opened;
    const QList<QUuid> &visits = shopBenchStore().visitIDs;
    int next = 0;
    // Steps through the visits in threes and wraps: with 100 visits the indexes run 0, 3, 6 up to
    // 99, then go on at 2.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            opened.repository->shopSales(ShopSaleSelection::visit(visits[(next++ * 3) % visits.size()])));
}

} // namespace

BENCHMARK(BM_ShopStatisticsCompute)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
// The count is fixed because the library picks its own from the timed part alone and would not see
// the cost of the paused commits. It also bounds the growth of the shared store: 20 rounds in 5
// repetitions add 100 receipts.
BENCHMARK(BM_ShopStatisticsAfterShopCommit)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ShopStatisticsUnchanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ShopStockByProduct)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly();
// 10 rounds in 5 repetitions, so 50 receipts are added here.
BENCHMARK(BM_ShopAllSales)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ShopSalesOfClient)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ShopSalesOfVisit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
