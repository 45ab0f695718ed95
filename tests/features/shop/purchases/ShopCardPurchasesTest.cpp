/*
 * The tests check what a client's or a visit's card shows about shop purchases. A fake port
 * supplies sales or errors, load() turns them into a value that says whether the section appears,
 * and static helpers format its rows, sum and button. Failures are treated differently: one while
 * asking if the shop is open hides the section, one while reading sales keeps it with a note.
 */
#include "features/shop/purchases/ShopCardPurchases.h"

#include "features/shop/sales/FakeShopSalesPort.h"
#include "persistence/errors/CRMError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Builds a sale of one item on a fixed day, with the amount in cents, and assigns it to the given
// client.
ShopSaleFacts cardSaleOf(const QUuid &clientID, qint64 cents)
{
    ShopSaleFacts sale = FakeShopSalesPort::facts(u"Shampoo"_s, cents, CalendarDate::fromYearMonthDay(2026, 3, 1));
    sale.sale.clientID = clientID;
    return sale;
}

TEST(ShopCardPurchases, AClosedShopShowsNoSectionEvenWithSalesStored)
{
    FakeShopSalesPort port;
    const QUuid client = QUuid::createUuid();
    port.stored = {cardSaleOf(client, 1250)};
    port.open = false;
    EXPECT_FALSE(ShopCardPurchases::load(port, client, std::nullopt).showsSection());
    port.open = true;
    // The shop is open but the question itself fails, which counts as closed.
    port.openError = std::make_exception_ptr(CRMError::storeClosed());
    EXPECT_FALSE(ShopCardPurchases::load(port, client, std::nullopt).showsSection());
}

TEST(ShopCardPurchases, AFailedReadKeepsTheSectionWithItsNote)
{
    FakeShopSalesPort port;
    port.salesError = std::make_exception_ptr(CRMError::storeClosed());
    const ShopCardPurchases purchases = ShopCardPurchases::load(port, QUuid::createUuid(), std::nullopt);
    EXPECT_TRUE(purchases.showsSection());
    EXPECT_EQ(purchases.loadError, u"Shop-Käufe konnten nicht geladen werden."_s);
    EXPECT_TRUE(purchases.sales.isEmpty());
}

TEST(ShopCardPurchases, LoadsTheClientsOrTheVisitsSales)
{
    FakeShopSalesPort port;
    const QUuid client = QUuid::createUuid();
    ShopSaleFacts withVisit = cardSaleOf(client, 1250);
    withVisit.sale.visitID = QUuid::createUuid();
    // Two sales belong to the client, one of them to a visit, and the third to someone else. The
    // client's card gets both of the first two, the visit's card just its own.
    port.stored = {withVisit, cardSaleOf(client, 750), cardSaleOf(QUuid::createUuid(), 100)};
    EXPECT_EQ(ShopCardPurchases::load(port, client, std::nullopt).sales.size(), 2);
    EXPECT_EQ(ShopCardPurchases::load(port, std::nullopt, withVisit.sale.visitID).sales,
              QList<ShopSaleFacts>{withVisit});
    // With neither a client nor a visit there is nothing to look up, so the section stays away.
    EXPECT_FALSE(ShopCardPurchases::load(port, std::nullopt, std::nullopt).showsSection());
}

TEST(ShopCardPurchases, TheSumLineAddsCompletedSalesAndCountsVoidedOnes)
{
    const QUuid client = QUuid::createUuid();
    ShopSaleFacts unknown = cardSaleOf(client, 999);
    // This status is neither completed nor voided, so its 999 cents must be left out of both the
    // sum and the count.
    unknown.sale.status = ShopSaleStatus::fromRawValue(u"parked"_s);
    const struct
    {
        QList<ShopSaleFacts> sales;
        QString footer;
    } rows[] = {
        {{}, u"Summe abgeschlossen: 0,00 €"_s},
        {{cardSaleOf(client, 1250), cardSaleOf(client, 750), FakeShopSalesPort::voided(cardSaleOf(client, 500)), unknown},
         u"Summe abgeschlossen: 20,00 € · 1 storniert"_s},
        {{cardSaleOf(client, std::numeric_limits<qint64>::max()), cardSaleOf(client, 1)},
         u"Summe abgeschlossen: Summe zu groß"_s},
    };
    // In the second case 1250 and 750 make 20,00 €, and the voided 500 is merely counted. In the
    // third, adding 1 to the largest qint64 would overflow, so a text replaces the sum.
    for (const auto &row : rows)
        EXPECT_EQ(ShopCardPurchases::footer(row.sales), row.footer);
}

TEST(ShopCardPurchases, RowsShowADashBeforeLinesArriveAndABadgeOnlyWhenSomethingIsOpen)
{
    const QUuid client = QUuid::createUuid();
    ShopSaleFacts arriving = cardSaleOf(client, 100);
    // A sale can be present before its lines are, which leaves the items text empty and the
    // transfer incomplete.
    arriving.itemsText.clear();
    arriving.transfer = ShopSaleFacts::Transfer::Incomplete;
    EXPECT_EQ(ShopCardPurchases::itemsLine(arriving), u"–"_s);
    EXPECT_TRUE(ShopCardPurchases::showsBadge(arriving));
    EXPECT_FALSE(ShopCardPurchases::showsBadge(cardSaleOf(client, 100)));
    EXPECT_TRUE(ShopCardPurchases::showsBadge(FakeShopSalesPort::voided(cardSaleOf(client, 100))));
    // Up to five sales need no button, so its title is empty. From the sixth on it names the
    // total.
    EXPECT_EQ(ShopCardPurchases::showAllTitle(5), QString());
    EXPECT_EQ(ShopCardPurchases::showAllTitle(6), u"Alle (6)"_s);
}

} // namespace
