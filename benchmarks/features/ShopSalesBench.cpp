// The shop's sales table over 30,000 sales: a search keystroke walks the texts prepared at load
// (budget 16 ms), and a load prepares them and sorts once. The sale form's reload over 500
// products and 3,000 clients with their visits, as the port hands them over (budget 300 ms
// together with the repository's reads), once with a fake port and once over the synthetic store
// with the shop (5,000 clients, 100,000 visits) through the repository's port, reloaded at one
// revision, whose shop reads and client list the repository keeps.
#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopSaleDraft.h"
#include "domain/values/Money.h"
#include "features/shop/sales/RepositoryShopSalesPort.h"
#include "features/shop/sales/ShopSaleFormModel.h"
#include "features/shop/sales/ShopSalesTableModel.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Measures the sales table model and the sale form model on generated data. The table benchmarks
// build their sales and client names first and time only setQuery or setSales. The form benchmarks
// bring a ShopSaleFormModel to a chosen client and product, then time repeated reloads, over
// either the in-memory ShopSalesBenchPort or a RepositoryShopSalesPort on a generated store file.
// That file is made once per process and opened again by each run of its benchmark.
QList<ShopSaleFacts> shopSalesBenchSales()
{
    QList<ShopSaleFacts> sales;
    sales.reserve(30'000);
    const QDateTime base(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < 30'000; ++i) {
        ShopSaleFacts facts;
        facts.sale.id = QUuid::createUuid();
        // The day stays within 1 to 28, so the date exists in every month and can be dereferenced
        // below. Sale 30 gets month 1 + 30 % 12 = 7 and day 1 + 30 % 28 = 3.
        facts.sale.saleDate = CalendarDate::fromYearMonthDay(2026, 1 + i % 12, 1 + i % 28);
        facts.sale.totalCents = 100 + i;
        // A fresh client for each sale, so the name table built from these sales has as many
        // entries as there are sales.
        facts.sale.clientID = QUuid::createUuid();
        facts.sale.note = u"Notiz "_s + QString::number(i % 97);
        facts.sale.sync.createdAt = base.addSecs(i * 60);
        facts.itemsText = u"2 × Shampoo mild "_s + QString::number(i % 301) + u", 1 × Bürste"_s;
        facts.dateTimeText = facts.sale.saleDate->germanDisplay();
        facts.statusText = u"Abgeschlossen"_s;
        sales.append(facts);
    }
    return sales;
}

// Names the clients by the position of their sale, 2,000 different names in all. Sales 12 and 2012
// belong to different clients who are both called Kundin 12. Every sale must have a client, since
// the id is dereferenced unchecked.
QHash<QUuid, QString> shopSalesBenchNames(const QList<ShopSaleFacts> &sales)
{
    QHash<QUuid, QString> names;
    for (qsizetype i = 0; i < sales.size(); ++i)
        names.insert(*sales[i].sale.clientID, u"Kundin "_s + QString::number(i % 2000));
    return names;
}

void BM_ShopSalesTableKeystroke(benchmark::State &state)
{
    benchApplication();
    const QList<ShopSaleFacts> sales = shopSalesBenchSales();
    ShopSalesTableModel model(*CalendarDate::fromYearMonthDay(2026, 12, 31));
    // The whole time is chosen before the sales go in, so the period leaves none of them out of
    // the search.
    model.setPeriod(PeriodSelection::all(), *CalendarDate::fromYearMonthDay(2026, 12, 31));
    model.setSales(sales, shopSalesBenchNames(sales));
    bool flip = false;
    for (auto _ : state) {
        // The two queries differ by one letter and alternate, so each iteration sets a text other
        // than the one before. Setting the same text again could not stand for a keystroke.
        model.setQuery(flip ? u"kundin 12 shampoo"_s : u"kundin 12 shampo"_s);
        flip = !flip;
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ShopSalesTableKeystroke)->Unit(benchmark::kMillisecond);

void BM_ShopSalesTableLoad(benchmark::State &state)
{
    benchApplication();
    const QList<ShopSaleFacts> sales = shopSalesBenchSales();
    const QHash<QUuid, QString> names = shopSalesBenchNames(sales);
    ShopSalesTableModel model(*CalendarDate::fromYearMonthDay(2026, 12, 31));
    for (auto _ : state) {
        // The model outlives the loop, so from the second iteration on a load replaces sales that
        // are already there.
        model.setSales(sales, names);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ShopSalesTableLoad)->Unit(benchmark::kMillisecond);

/** Hands over what the repository would have read, so only the form's own work is timed. */
class ShopSalesBenchPort : public ShopSalesPort
{
public:
    // Fills the lists once, so the reads below only return members. It makes 500 products with
    // stocks from 0 to 19 and 3,000 clients with ten visits each, 30,000 visits in all.
    ShopSalesBenchPort()
    {
        for (int i = 0; i < 500; ++i) {
            ShopProductStock item;
            item.product.id = QUuid::createUuid();
            item.product.name = u"Produkt "_s + QString::number(i);
            item.product.salePriceCents = 100 + i;
            item.stock = i % 20;
            m_products.append(item);
        }
        for (int i = 0; i < 3000; ++i) {
            const QUuid id = QUuid::createUuid();
            m_people.clients.append({id, u"Kundin "_s + QString::number(i), u"Köln · Bello"_s});
            m_people.clientNames.insert(id, u"Kundin "_s + QString::number(i));
            QList<ShopVisitChoice> visits;
            for (int v = 0; v < 10; ++v) {
                visits.append({QUuid::createUuid(), u"01.03.2026 · Bello · Baden"_s});
                // The label is filed under the id just appended, so a visit found through its
                // client can also be looked up by id.
                m_people.visitLabels.insert(visits.last().id, visits.last().label);
            }
            m_people.visitsByClient.insert(id, visits);
        }
    }

    bool isShopOpen() override { return true; }
    // QList shares its data between copies, so returning it by value does not copy the 500
    // products.
    QList<ShopProductStock> products() override { return m_products; }
    People people() override { return m_people; }
    QList<ShopSaleFacts> sales() override { return {}; }
    QList<ShopSaleFacts> salesOfClient(const QUuid &) override { return {}; }
    QList<ShopSaleFacts> salesOfVisit(const QUuid &) override { return {}; }
    std::optional<ShopSaleFacts> sale(const QUuid &) override { return std::nullopt; }
    ShopStatistics statistics(CalendarDate) override { return {}; }
    // Stores nothing and hands back the draft's own id as that of the sale.
    QUuid sell(const ShopSaleDraft &draft, CalendarDate) override { return draft.id; }
    void voidSale(const QUuid &, const QString &) override {}
    std::optional<qint64> previewTotal(const ShopSaleDraft &) const override { return std::nullopt; }
    QStringList stockWarnings(const ShopSaleDraft &, const QHash<QUuid, std::optional<qint64>> &,
                              const QHash<QUuid, QString> &) const override
    {
        return {};
    }

    // These two give the benchmark ids that the port really hands out, without going through the
    // interface. The references are valid as long as the port lives.
    const QList<ShopProductStock> &productList() const { return m_products; }
    const QList<ShopClientChoice> &clientList() const { return m_people.clients; }

private:
    QList<ShopProductStock> m_products;
    People m_people;
};

void BM_ShopSaleFormReload(benchmark::State &state)
{
    benchApplication();
    ShopSalesBenchPort port;
    // The model is built on the port, so the port is declared first and destroyed last.
    ShopSaleFormModel model(port);
    model.reload();
    model.chooseClient(port.clientList().first().id);
    // The draft must have a line by now, because first() may not be called on an empty list. With
    // the client and product chosen, the timed reloads work on a form already in use.
    model.choose(port.productList().first().id(), model.draft().lines.first().id);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.visits().size());
    }
}
BENCHMARK(BM_ShopSaleFormReload)->Unit(benchmark::kMillisecond);

// Generates the store on the first call and returns the same one afterwards. The folder is
// declared before the store, so it is created first and, as statics are destroyed in reverse,
// removed last.
const SyntheticStore &shopSalesBenchStore()
{
    static const QTemporaryDir dir;
    static const SyntheticStore store =
        SyntheticStore::generate(dir.filePath(u"Store/Tandor.sqlite"_s), SyntheticStoreSize::withShop());
    return store;
}

void BM_ShopSaleFormReloadOverStoreSameRevision(benchmark::State &state)
{
    benchApplication();
    // Each run has its own controller and repository over the shared file. The repository, port
    // and model below build on one another, so this order also ensures that the controller is
    // destroyed after them.
    const std::unique_ptr<PersistenceController> persistence = shopSalesBenchStore().open();
    CRMRepository repository(*persistence);
    RepositoryShopSalesPort port(repository, ShopGate{StoreEnvironment::Test, std::nullopt, true});
    ShopSaleFormModel model(port);
    model.reload();
    model.chooseClient(shopSalesBenchStore().clientIDs.first());
    model.choose(shopSalesBenchStore().shopProductIDs.first(), model.draft().lines.first().id);
    for (auto _ : state) {
        // Nothing is written between the reloads, so the store stays at one revision throughout
        // the loop.
        model.reload();
        benchmark::DoNotOptimize(model.visits().size());
    }
    // Reports how many visits the chosen client has, which shows whether the reload had any to
    // list.
    state.counters["visits"] = double(model.visits().size());
}
BENCHMARK(BM_ShopSaleFormReloadOverStoreSameRevision)->Unit(benchmark::kMillisecond);

} // namespace
