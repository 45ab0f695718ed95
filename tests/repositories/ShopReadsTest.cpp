/*
 * Checks the repository's shop reads: stock sums, name search, sort orders, sales with their lines
 * and movements, and statistics. Most data is inserted directly to reach unusual states; the
 * statistics test sells through the repository. Reads are also expected to reuse loaded results
 * until shop rows change, which QueryCounter shows by finding no SELECT. Those tests must read
 * once before counting.
 */
#include "QueryCounter.h"
#include "ShopFixture.h"

#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

class ShopReads : public ShopFixture
{
protected:
    // Reduces the product list to names, keeping the repository's order.
    QStringList productNames(bool includeInactive)
    {
        QStringList names;
        for (const ShopProductStock &item : repository().shopProducts(includeInactive))
            names.append(item.product.name);
        return names;
    }
};

} // namespace

TEST_F(ShopReads, SumsStockPerProductAndMarksSumsBeyond64Bits)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    ShopProductMO *empty = addShopProduct(u"Leer"_s);
    ShopProductMO *counted = addShopProduct(u"Gezählt"_s);
    ShopProductMO *overflowing = addShopProduct(u"Zu viel"_s);
    ShopProductMO *back = addShopProduct(u"Zurück"_s);
    addShopMovement(*counted->id(), 5, u"restock"_s);
    addShopMovement(*counted->id(), -7, u"sale"_s);
    addShopMovement(*overflowing->id(), most, u"restock"_s);
    // One more than a qint64 can hold, so the sum has to be reported as nullopt.
    addShopMovement(*overflowing->id(), 1, u"restock"_s);
    // Far outside on the way, but the whole sum fits.
    addShopMovement(*back->id(), most, u"restock"_s);
    addShopMovement(*back->id(), most, u"restock"_s);
    addShopMovement(*back->id(), -most, u"correctionMinus"_s);
    // The smallest qint64 plus 2 equals -most + 1, so the four rows add up to most + most - most -
    // most + 1 = 1. Stopping at the first intermediate overflow would lose this valid result.
    addShopMovement(*back->id(), std::numeric_limits<qint64>::min() + 2, u"correctionMinus"_s);
    context().save();

    const QHash<QUuid, std::optional<qint64>> stock = repository().shopStockByProduct();
    // A product without movements is absent from the map, whereas shopStock reports 0 for it.
    EXPECT_FALSE(stock.contains(*empty->id()));
    EXPECT_EQ(stock.value(*counted->id()), -2);
    // The default of 0 matters: without it a missing key would also give nullopt, and the check
    // could not tell it from an overflow.
    EXPECT_EQ(stock.value(*overflowing->id(), 0), std::nullopt);
    EXPECT_EQ(stock.value(*back->id()), 1);
    EXPECT_EQ(repository().shopStock(*overflowing->id()), std::nullopt);
    EXPECT_EQ(repository().shopStock(*empty->id()), 0);
    EXPECT_EQ(repository().shopStock(*counted->id()), -2);
    // "Gezählt" sorts first of the four names, so this is the product with 5 - 7 = -2.
    EXPECT_EQ(repository().shopProducts(true).first().stock, -2);
}

TEST_F(ShopReads, ListsProductsByNameAndFindsNamesakes)
{
    addShopProduct(u"Bürste 10"_s);
    addShopProduct(u"bürste 2"_s)->setIsActive(false);
    ShopProductMO *shampoo = addShopProduct(u"Shampoo  Mild"_s);
    addShopProduct(u"Ａpfel"_s);
    context().save();
    EXPECT_EQ(productNames(false), QStringList({u"Ａpfel"_s, u"Bürste 10"_s, u"Shampoo  Mild"_s}));
    // Skips "Ａpfel". The number is compared by value, so 2 precedes 10, and case plays no part.
    EXPECT_EQ(productNames(true).mid(1, 2), QStringList({u"bürste 2"_s, u"Bürste 10"_s}));

    // Namesakes match regardless of case, outer or repeated white space, tabs, umlaut dots and
    // full-width letters. The excluded id leaves out the product itself, and a blank name finds
    // nothing instead of everything.
    const std::tuple<QString, std::optional<QUuid>, qsizetype> rows[] = {
        {u" shampoo mild "_s, std::nullopt, 1},
        {u"SHAMPOO\tmild"_s, std::nullopt, 1},
        {u"shampoo mild"_s, *shampoo->id(), 0},
        {u"Burste 10"_s, std::nullopt, 1},
        {u"apfel"_s, std::nullopt, 1},
        {u"   "_s, std::nullopt, 0},
        {u""_s, std::nullopt, 0},
    };
    for (const auto &[name, excluding, count] : rows)
        EXPECT_EQ(repository().shopProducts(name, excluding).size(), count) << name.toStdString();
}

TEST_F(ShopReads, OrdersMovementsNewestFirstThenByIdText)
{
    ShopProductMO *product = addShopProduct(u"Shampoo"_s);
    ShopStockMovementMO *older = addShopMovement(*product->id(), 1, u"restock"_s);
    older->setOccurredAt(testInstant(-60));
    ShopStockMovementMO *low = addShopMovement(*product->id(), 2, u"restock"_s);
    low->setId(QUuid::fromString(u"10000000-0000-0000-0000-000000000000"_s));
    ShopStockMovementMO *high = addShopMovement(*product->id(), 3, u"restock"_s);
    high->setId(QUuid::fromString(u"f0000000-0000-0000-0000-000000000000"_s));
    context().save();
    QList<qint64> deltas;
    for (const ShopStockMovementRecord &movement : repository().shopMovements(*product->id()))
        deltas.append(movement.deltaQuantity);
    // The movements of 3 and 2 share an instant, so the higher id text, starting with f, goes
    // first. The movement of 1 is a minute older and comes last.
    EXPECT_EQ(deltas, (QList<qint64>{3, 2, 1}));
}

TEST_F(ShopReads, ListsSalesNewestFirstWithWhatArrived)
{
    const QUuid client = QUuid::createUuid();
    const QUuid visit = QUuid::createUuid();
    ShopProductMO *product = addShopProduct(u"Shampoo"_s);
    // Claims one line but never gets one, which makes it incomplete further down.
    ShopSaleMO *earlier = addShopSale(1);
    ShopSaleMO *later = addShopSale(2);
    // Both sales have the same sale date, so the creation time decides between them.
    later->setCreatedAt(testInstant(60));
    later->setClientID(client);
    later->setVisitID(visit);
    ShopSaleMO *undated = addShopSale(0);
    // A date that cannot be parsed must not drop the sale from the list; it sorts after all dated
    // ones.
    undated->setSaleDate(u"kaputt"_s);
    ShopSaleMO *old = addShopSale(0);
    old->setSaleDate(u"2025-12-31"_s);
    // Added in reverse of their sort index, so the line with quantity 2 must be read first.
    addShopLine(*later, *product->id(), 1, 1);
    addShopLine(*later, *product->id(), 2, 0);
    addShopMovement(*product->id(), -3, u"sale"_s, *later->id());
    context().save();

    QList<QUuid> order;
    for (const ShopSaleDetail &detail : repository().shopSales())
        order.append(detail.id());
    EXPECT_EQ(order, (QList<QUuid>{*later->id(), *earlier->id(), *old->id(), *undated->id()}));

    const ShopSaleDetail first = repository().shopSales().first();
    EXPECT_EQ(first.lines.first().quantity, 2);
    EXPECT_EQ(first.movements.size(), 1);
    EXPECT_EQ(repository().shopSales(ShopSaleSelection::client(client)), QList<ShopSaleDetail>{first});
    EXPECT_EQ(repository().shopSales(ShopSaleSelection::visit(visit)), QList<ShopSaleDetail>{first});
    EXPECT_EQ(repository().shopSale(*later->id()), first);
    EXPECT_EQ(repository().shopSale(*earlier->id())->transferState(), ShopTransferState::Incomplete);
    EXPECT_EQ(repository().shopSale(QUuid::createUuid()), std::nullopt);

    // Counts only reads of the line table: when no sale matches, its lines must not be queried at
    // all.
    QueryCounter lines(context(), "ShopSaleLine");
    EXPECT_TRUE(repository().shopSales(ShopSaleSelection::client(QUuid::createUuid())).isEmpty());
    EXPECT_EQ(lines.selects(), 0);
}

TEST_F(ShopReads, KeepsFiguresUntilAShopEntityChanges)
{
    const QUuid product = createProduct(u"Shampoo"_s, u"3"_s, u"1,00"_s);
    repository().sellShop(saleDraft({{product, 2}}), openGate(), today());
    const ShopStatistics figures = repository().shopStatistics(today());
    EXPECT_EQ(figures.today.sales, 1);
    // Two pieces sold at 2,00 and bought at 1,00 leave 2 × (200 - 100) = 200 cents.
    EXPECT_EQ(figures.today.margin.cents, 200);
    EXPECT_EQ(figures.topProducts.first().quantity, 2);
    // Loads the sales before counting starts, so the block below measures repeated reads.
    repository().shopSales();

    {
        // The block ends this counter's life before the next one registers on the same connection.
        QueryCounter reads(context());
        EXPECT_EQ(repository().shopStatistics(today()), figures);
        EXPECT_EQ(repository().shopSales().size(), 1);
        EXPECT_EQ(repository().shopProducts(true).size(), 1);
        EXPECT_EQ(reads.selects(), 0);
    }
    // Another part of the store changing keeps the figures.
    addClient(context(), u"Anna"_s);
    context().save();
    {
        QueryCounter reads(context());
        repository().shopStatistics(today());
        EXPECT_EQ(reads.selects(), 0);
    }
    repository().sellShop(saleDraft({{product, 1}}), openGate(), today());
    EXPECT_EQ(repository().shopStatistics(today()).today.sales, 2);
    EXPECT_EQ(repository().shopSales().size(), 2);
    // The opening stock of 3 less the sales of 2 and 1.
    EXPECT_EQ(repository().shopProducts(true).first().stock, 0);
    // The figures belong to the day asked for, so those kept for today must not answer for
    // tomorrow.
    EXPECT_EQ(repository().shopStatistics(*CalendarDate::fromDayNumber(today().dayNumber() + 1)).today.sales, 0);
}

TEST_F(ShopReads, KeptRowsFollowChangedAndDeletedRows)
{
    ShopProductMO *product = addShopProduct(u"Shampoo"_s);
    ShopSaleMO *sale = addShopSale(1);
    addShopLine(*sale, *product->id(), 2, 0);
    addShopMovement(*product->id(), -2, u"sale"_s, *sale->id());
    ShopStockMovementMO *restock = addShopMovement(*product->id(), 10, u"restock"_s);
    context().save();
    // These first reads fill what the repository keeps; without them the later checks would not
    // show that kept rows are refreshed. The stock is 10 - 2 = 8.
    ASSERT_EQ(repository().shopStockByProduct().value(*product->id()), 8);
    ASSERT_EQ(repository().shopSales().first().sale.status, ShopSaleStatusValue::Completed);

    // A storno that arrived from another device changes the sale row; a restock row goes.
    sale->setStatus(u"voided"_s);
    context().deleteObject(restock);
    context().save();
    // Only the deleted restock of 10 changes the sum. Voiding the sale row does not return stock,
    // since its movement of -2 is still there.
    EXPECT_EQ(repository().shopStockByProduct().value(*product->id()), -2);
    EXPECT_EQ(repository().shopSales().first().sale.status, ShopSaleStatusValue::Voided);
    // A voided sale stays in the list but no longer counts in the statistics.
    EXPECT_EQ(repository().shopStatistics(today()).today.sales, 0);
}
