/*
 * Tests the shop figures computed from sales, their lines and the product stock against a fixed
 * current day. ShopStatisticsData collects the three lists, and its compute() hands them to the
 * engine; a test first adds a sale and then hangs lines on the id it returns. Period revenue comes
 * from the totals of the sales, while margins and the product ranking come from the lines, so the
 * tests may leave one side at zero.
 */
#include "domain/shop/ShopProductStock.h"
#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"
#include "domain/shop/ShopStatisticsEngine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Dereferences the optional without a check, so pass only dates that exist.
CalendarDate statsDay(int year, int month, int day)
{
    return *CalendarDate::fromYearMonthDay(year, month, day);
}

// Passed in place of the clock, so the expected periods hold on whatever day the tests run.
const CalendarDate statsToday = statsDay(2026, 3, 14);

class ShopStatisticsData
{
public:
    QUuid sale(std::optional<CalendarDate> day, qint64 total,
                         ShopSaleStatusValue status = ShopSaleStatusValue::Completed)
    {
        ShopSaleRecord record;
        record.id = QUuid::createUuid();
        record.saleDate = day;
        record.status = status;
        record.totalCents = total;
        sales.append(record);
        return record.id;
    }
    // Nothing ties the line's total to the total of its sale; a test that needs both to agree must
    // choose them so.
    void line(const QUuid &saleID, const QUuid &product, qint64 quantity, qint64 total,
              std::optional<qint64> purchase = std::nullopt, const QString &name = u"Produkt"_s,
              int createdSecond = 0)
    {
        ShopSaleLineRecord record;
        record.id = QUuid::createUuid();
        record.saleID = saleID;
        record.productID = product;
        record.productNameSnapshot = name;
        record.quantity = quantity;
        record.lineTotalCents = total;
        record.purchasePriceCentsSnapshot = purchase;
        // Only the distance between creation times matters: a larger createdSecond makes a line
        // newer, which decides whose name snapshot is shown.
        record.sync.createdAt = QDateTime::fromSecsSinceEpoch(1'770'000'000 + createdSecond, Qt::UTC);
        lines.append(record);
    }
    ShopStatistics compute() const
    {
        return ShopStatisticsEngine::compute(sales, lines, stock, statsToday);
    }

    QList<ShopSaleRecord> sales;
    QList<ShopSaleLineRecord> lines;
    QList<ShopProductStock> stock;
};

ShopProductStock statsProduct(const QString &name, std::optional<qint64> stock,
                              std::optional<qint64> minimum, bool active = true)
{
    ShopProductStock item;
    item.product.id = QUuid::createUuid();
    item.product.name = name;
    item.product.minimumStock = minimum;
    item.product.isActive = active;
    item.stock = stock;
    return item;
}

} // namespace

TEST(ShopStatisticsEngine, CountsCompletedSalesInTheirPeriods)
{
    ShopStatisticsData data;
    // The first four sales must not count: voided, undated, dated tomorrow, and dated in the
    // previous year. The month therefore holds 1500 + 500 = 2000 cents and the year 600 more,
    // 2600.
    data.sale(statsToday, 100, ShopSaleStatusValue::Voided);
    data.sale(std::nullopt, 200);
    data.sale(statsDay(2026, 3, 15), 300);
    data.sale(statsDay(2025, 12, 31), 400);
    data.sale(statsDay(2026, 3, 1), 500);
    data.sale(statsDay(2026, 2, 1), 600);
    const QUuid today = data.sale(statsToday, 1500);
    const QUuid product = QUuid::createUuid();
    // Margin is 1000 - 2 × 400 = 200 cents. The next line has no purchase price: it counts as a
    // line, but neither enters the margin nor counts as missing there.
    data.line(today, product, 2, 1000, 400);
    data.line(today, QUuid::createUuid(), 1, 500);

    const ShopStatistics figures = data.compute();
    EXPECT_EQ(figures.today.sales, 1);
    EXPECT_EQ(figures.today.revenue.cents, 1500);
    EXPECT_EQ(figures.today.lines, 2);
    EXPECT_EQ(figures.today.linesWithPurchasePrice, 1);
    EXPECT_EQ(figures.today.margin, (KnownSum{200, 1, 0, false}));
    EXPECT_EQ(figures.month.sales, 2);
    EXPECT_EQ(figures.month.revenue.cents, 2000);
    EXPECT_EQ(figures.month.margin, figures.today.margin);
    EXPECT_EQ(figures.year.sales, 3);
    EXPECT_EQ(figures.year.revenue, (KnownSum{2600, 3, 0, false}));
    EXPECT_EQ(figures.year.lines, 2);
    EXPECT_EQ(figures.topProducts.size(), 2);
}

TEST(ShopStatisticsEngine, MarginsMayBeNegativeAndSkipWhatDoesNotFit)
{
    ShopStatisticsData data;
    const QUuid sale = data.sale(statsToday, 0);
    // Sold below its purchase price: 300 - 1 × 500 = -200 cents.
    data.line(sale, QUuid::createUuid(), 1, 300, 500);
    // Twice the largest qint64 does not fit, so this line drops out of the margin and of
    // linesWithPurchasePrice, but is still counted in lines.
    data.line(sale, QUuid::createUuid(), 2, 0, std::numeric_limits<qint64>::max());
    const ShopStatistics figures = data.compute();
    EXPECT_EQ(figures.today.margin, (KnownSum{-200, 1, 0, false}));
    EXPECT_EQ(figures.today.linesWithPurchasePrice, 1);
    EXPECT_EQ(figures.today.lines, 2);
}

TEST(ShopStatisticsEngine, RanksTheYearsTopFiveWithCurrentNames)
{
    ShopStatisticsData data;
    const QUuid sale = data.sale(statsToday, 0);
    const QUuid old = data.sale(statsDay(2025, 6, 1), 0);
    QList<QUuid> products;
    for (int i = 0; i < 6; ++i)
        products.append(QUuid::createUuid());
    // Both lines belong to one product, giving quantity 10 and 1000 cents. It has no stock entry,
    // so the name comes from its newer line.
    data.line(sale, products[0], 9, 900, std::nullopt, u"Alt"_s, 0);
    data.line(sale, products[0], 1, 100, std::nullopt, u"Neu"_s, 5);
    data.line(sale, products[1], 5, 700, std::nullopt, u"Kamm"_s);
    // Equal in quantity and revenue, so the name decides, with its digits read as numbers: 2 comes
    // before 10.
    data.line(sale, products[2], 5, 500, std::nullopt, u"Bürste 10"_s);
    data.line(sale, products[3], 5, 500, std::nullopt, u"Bürste 2"_s);
    data.line(sale, products[4], 2, 100, std::nullopt, u"Spray"_s);
    data.line(sale, products[5], 1, 100, std::nullopt, u"Seife"_s);
    // Fifty pieces from 2025 must not lift this product: this year it has one, which leaves it
    // sixth and off the list.
    data.line(old, products[5], 50, 100, std::nullopt, u"Seife"_s);
    ShopProductStock renamed = statsProduct(u"Kamm groß"_s, 0, std::nullopt);
    // Takes over the sold product's id, so the current name replaces the snapshot on the line.
    renamed.product.id = products[1];
    data.stock = {renamed};

    QStringList names;
    for (const ShopTopProduct &top : data.compute().topProducts)
        names.append(top.name);
    EXPECT_EQ(names, QStringList({u"Neu"_s, u"Kamm groß"_s, u"Bürste 2"_s, u"Bürste 10"_s, u"Spray"_s}));
    EXPECT_EQ(data.compute().topProducts.first(), (ShopTopProduct{products[0], u"Neu"_s, 10, 1000}));
}

TEST(ShopStatisticsEngine, HintsCountActiveProductsOnly)
{
    ShopStatisticsData data;
    // b and c lie below their minimum, b and d below zero. a is inactive, e has enough, and f has
    // no known stock, so none of these three counts.
    data.stock = {statsProduct(u"a"_s, -3, 5, false), statsProduct(u"b"_s, -3, 5),
                  statsProduct(u"c"_s, 2, 3), statsProduct(u"d"_s, -1, std::nullopt),
                  statsProduct(u"e"_s, 5, 3), statsProduct(u"f"_s, std::nullopt, 3)};
    const ShopStatistics figures = data.compute();
    EXPECT_EQ(figures.belowMinimum, 2);
    EXPECT_EQ(figures.belowZero, 2);
    EXPECT_EQ(ShopStatisticsData().compute(), ShopStatistics());
}
