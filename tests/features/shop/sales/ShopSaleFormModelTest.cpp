/*
 * Drives the sale form model from first input to stored sale against an in-memory port and a fixed
 * clock. The tests enter products, quantities, clients and visits through the model's setters,
 * then call sell() and compare the draft, the notices and what the port recorded. Two rules run
 * through them: a refused sale leaves the draft untouched so it can be tried again, and a stored
 * one replaces it with a fresh draft under a new id.
 */
#include "features/shop/sales/ShopSaleFormModel.h"

#include "FakeShopSalesPort.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A fixed clock makes 10 March 2026 "today" for every test. Noon leaves the day unchanged in time
// zones less than twelve hours from UTC.
QDateTime saleFormNoon()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
}

// The constructor fills the port after the model has been built, so reload() has to come last;
// without it the model would not know the products and clients. The inactive product stands first
// in the list on purpose, so a test cannot pass by just taking the first entry.
class ShopSaleFormModelTest : public ::testing::Test
{
protected:
    ShopSaleFormModelTest()
    {
        shampoo = FakeShopSalesPort::product(u"Shampoo"_s, 1250, 7);
        old = FakeShopSalesPort::product(u"Altes Spray"_s, 500, 2, false);
        port.productList = {old, shampoo};
        client = ShopClientChoice{QUuid::createUuid(), u"Anna Berg"_s, u"Lübeck · Bello"_s};
        visit = ShopVisitChoice{QUuid::createUuid(), u"01.03.2026 · Bello"_s};
        port.peopleData.clients = {client};
        port.peopleData.visitsByClient.insert(client.id, {visit});
        model.reload();
    }

    /** A draft with the shampoo, paid in cash. */
    void enterSale()
    {
        // Reads the line id from the current draft each time, because a sale or a removed line
        // brings new ids.
        model.choose(shampoo.id(), model.draft().lines.first().id);
        model.setPaymentMethod(ShopPaymentMethod(ShopPaymentMethodValue::Cash));
    }

    // Must stay above model: members are initialised in the order of declaration, and the model is
    // handed this port.
    FakeShopSalesPort port;
    ShopSaleFormModel model{port, saleFormNoon};
    ShopProductStock shampoo;
    ShopProductStock old;
    ShopClientChoice client;
    ShopVisitChoice visit;
};

// Uses its own empty port and calls no reload(), so it sees the state right after construction.
// The total is a dash and not 0,00 €, since there is no product to add up.
TEST_F(ShopSaleFormModelTest, StartsWithOneEmptyLineForTodayAndNothingToSell)
{
    FakeShopSalesPort fresh;
    ShopSaleFormModel untouched(fresh, saleFormNoon);
    EXPECT_EQ(untouched.draft().lines.size(), 1);
    EXPECT_EQ(untouched.draft().saleDate, *CalendarDate::fromYearMonthDay(2026, 3, 10));
    EXPECT_FALSE(untouched.draft().paymentMethod.has_value());
    EXPECT_TRUE(untouched.products().isEmpty());
    EXPECT_FALSE(untouched.hasInput());
    EXPECT_EQ(untouched.totalText(), u"–"_s);
}

// The typed price of 3,00 is replaced by the product's 12,50, while the quantity of 2 survives: 2
// times 1250 cents gives 25,00 €. The payment hint shows because no payment method has been set.
TEST_F(ShopSaleFormModelTest, ChoosingAProductFillsItsPriceAndKeepsTheQuantity)
{
    const QUuid line = model.draft().lines.first().id;
    model.setUnitPrice(line, u"3,00"_s);
    ASSERT_TRUE(model.setQuantity(line, 2));
    model.choose(shampoo.id(), line);
    EXPECT_EQ(model.draft().lines.first().unitPrice, u"12,50"_s);
    EXPECT_EQ(model.draft().lines.first().quantity, 2);
    EXPECT_TRUE(model.hasInput());
    EXPECT_EQ(model.lineTotalText(model.draft().lines.first()), u"25,00 €"_s);
    EXPECT_EQ(model.paymentHint(), u"Bitte die Zahlungsart wählen."_s);
}

// The first line is offered both products because it already holds the inactive one. The second
// line sees only the active shampoo, so an inactive product cannot be newly picked there.
TEST_F(ShopSaleFormModelTest, InactiveProductsStayOnlyInTheLineHoldingThem)
{
    const QUuid first = model.draft().lines.first().id;
    model.choose(old.id(), first);
    model.addLine();
    const QUuid second = model.draft().lines.last().id;
    EXPECT_EQ(model.offeredProducts(first).size(), 2);
    ASSERT_EQ(model.offeredProducts(second).size(), 1);
    EXPECT_EQ(model.offeredProducts(second).first().id(), shampoo.id());
}

// The form keeps at least one line. The new id shows that the line was replaced and not merely
// left in place.
TEST_F(ShopSaleFormModelTest, RemovingTheOnlyLineLeavesAFreshOne)
{
    const QUuid line = model.draft().lines.first().id;
    model.removeLine(line);
    ASSERT_EQ(model.draft().lines.size(), 1);
    EXPECT_NE(model.draft().lines.first().id, line);
}

// Choosing even the same client again resets the visit. In the second half the visit disappears
// from the port's data, and reload() has to drop the stale id from the draft so that it is not
// sold along.
TEST_F(ShopSaleFormModelTest, ChoosingAClientAgainClearsTheVisitAndAVanishedVisitIsDropped)
{
    model.chooseClient(client.id);
    EXPECT_TRUE(model.canChooseVisit());
    model.chooseVisit(visit.id);
    EXPECT_EQ(model.draft().visitID, visit.id);
    model.chooseClient(client.id);
    EXPECT_FALSE(model.draft().visitID.has_value());

    model.chooseVisit(visit.id);
    port.peopleData.visitsByClient.clear();
    model.reload();
    EXPECT_FALSE(model.draft().visitID.has_value());
    EXPECT_FALSE(model.canChooseVisit());
}

// The clock stands on 10 March, so the 11th is pulled back to the 10th instead of being refused.
TEST_F(ShopSaleFormModelTest, ADayAfterTodayIsStoredAsToday)
{
    model.setSaleDate(*CalendarDate::fromYearMonthDay(2026, 3, 11));
    EXPECT_EQ(model.draft().saleDate, *CalendarDate::fromYearMonthDay(2026, 3, 10));
}

// The draft id must change after a sale: the port refuses an id it has already stored, so keeping
// it would block the next sale. Client and payment method are reset too, and the notice stays
// until clear().
TEST_F(ShopSaleFormModelTest, ASaleShowsItsNoticeAndStartsOver)
{
    enterSale();
    model.chooseClient(client.id);
    const QUuid draftID = model.draft().id;
    ASSERT_TRUE(model.sell());
    EXPECT_EQ(model.savedNotice(), u"Verkauf gespeichert: 12,50 € · Bar · Anna Berg."_s);
    EXPECT_NE(model.draft().id, draftID);
    EXPECT_FALSE(model.hasInput());
    EXPECT_FALSE(model.draft().clientID.has_value());
    EXPECT_FALSE(model.draft().paymentMethod.has_value());

    model.clear();
    EXPECT_FALSE(model.savedNotice().has_value());
}

TEST_F(ShopSaleFormModelTest, AStoredSaleWhoseReadBackFailsStillStartsOverSoItIsNotBookedTwice)
{
    enterSale();
    // saleError affects only the lookup by id, not sell(). The sale is therefore stored first and
    // the read-back fails afterwards.
    port.saleError = std::make_exception_ptr(CRMError::storeClosed());
    const QUuid draftID = model.draft().id;
    // Still counts as success, since the sale exists. Reporting a failure here would invite the
    // user to sell again. The notice leaves out the amount, which could not be read back, and
    // names only the payment method.
    ASSERT_TRUE(model.sell());
    EXPECT_FALSE(model.isShowingError());
    EXPECT_EQ(model.savedNotice(), u"Verkauf gespeichert: Bar."_s);
    EXPECT_NE(model.draft().id, draftID);
    EXPECT_EQ(port.soldDrafts.size(), 1);
}

// The fake does not check clients, visits or products itself, so each refusal is planted in
// sellError. The draft is compared as a whole after each one, including client and visit.
TEST_F(ShopSaleFormModelTest, ARefusedSaleKeepsTheDraftAndShowsWhy)
{
        const struct
    {
        const char *what;
        std::exception_ptr error;
    } rows[] = {
        {"already stored", std::make_exception_ptr(CRMError::shopInvalid({u"Dieser Verkauf wurde bereits gespeichert."_s}))},
        {"visit of another client's pet",
         std::make_exception_ptr(CRMError::shopInvalid({u"Der Besuch gehört nicht zu einem Tier dieses Kunden."_s}))},
        {"missing client", std::make_exception_ptr(CRMError::notFound(SyncEntityType::Client))},
        {"missing visit", std::make_exception_ptr(CRMError::notFound(SyncEntityType::Visit))},
        {"missing product", std::make_exception_ptr(CRMError::notFound(SyncEntityType::ShopProduct))},
        {"gate closed", std::make_exception_ptr(CRMError::plain(CRMError::Kind::ShopNotEnabled))},
    };
    enterSale();
    model.chooseClient(client.id);
    model.chooseVisit(visit.id);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        port.sellError = row.error;
        const ShopSaleDraft before = model.draft();
        EXPECT_FALSE(model.sell());
        EXPECT_TRUE(model.isShowingError());
        EXPECT_EQ(model.errorMessage(), UserFacingMessage::text(row.error));
        EXPECT_EQ(model.draft(), before);
        model.dismissError();
    }
    // After six refusals the same draft still sells once the error is gone, so nothing needed for
    // the sale was lost on the way.
    port.sellError = {};
    EXPECT_TRUE(model.sell());
}

// Each line's 600 is accepted by setQuantity(), yet together they make 1200 of one product, and
// the port refuses that only on selling.
TEST_F(ShopSaleFormModelTest, TheSameDraftIsRefusedOnceStoredAndMergedQuantitiesOver999AreRefused)
{
    enterSale();
    const QUuid line = model.draft().lines.first().id;
    ASSERT_TRUE(model.setQuantity(line, 600));
    model.addLine();
    const QUuid second = model.draft().lines.last().id;
    model.choose(shampoo.id(), second);
    ASSERT_TRUE(model.setQuantity(second, 600));
    const ShopSaleDraft before = model.draft();
    EXPECT_FALSE(model.sell());
    EXPECT_EQ(model.errorMessage(),
              UserFacingMessage::text(CRMError::shopInvalid({u"Die Menge muss zwischen 1 und 999 liegen."_s})));
    EXPECT_EQ(model.draft(), before);

    // Back to a single line of 600, because the direct call to the port would otherwise throw the
    // quantity error. That call stores the draft behind the model's back, so the model's own
    // attempt comes with an id that is already taken.
    model.removeLine(second);
    port.sell(model.draft(), before.saleDate);
    const QString twice = UserFacingMessage::text(CRMError::shopInvalid({u"Dieser Verkauf wurde bereits gespeichert."_s}));
    EXPECT_FALSE(model.sell());
    EXPECT_EQ(model.errorMessage(), twice);
}

// Blanks around the number and leading zeros are accepted, so 007 gives 7. Signs, separators,
// exponents, digits outside ASCII, empty text and values outside 1 to 999 are refused.
TEST_F(ShopSaleFormModelTest, QuantitiesAreReadAsPlainDigitsFrom1To999)
{
    const QUuid line = model.draft().lines.first().id;
    model.choose(shampoo.id(), line);
    const struct
    {
        QString text;
        std::optional<qint64> quantity;
    } rows[] = {
        {u"7"_s, 7},           {u" 12 "_s, 12},      {u"999"_s, 999},     {u"007"_s, 7},
        {u"+5"_s, {}},         {u"-1"_s, {}},        {u"1,5"_s, {}},      {u"1.000"_s, {}},
        {u"\u0663"_s, {}},     {u"\uFF15"_s, {}},    {u"0"_s, {}},        {u"1000"_s, {}},
        {QString(), {}},       {u"1e2"_s, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Sets a known value before each row: refused text must return false and leave the 3
        // standing.
        ASSERT_TRUE(model.setQuantity(line, 3));
        EXPECT_EQ(model.setQuantityText(line, row.text), row.quantity.has_value());
        EXPECT_EQ(model.draft().lines.first().quantity, row.quantity.value_or(3));
    }
}

// The dash covers a line without a product as well as unreadable, empty and negative prices, so
// the line never shows a made-up amount.
TEST_F(ShopSaleFormModelTest, LineTotalsShowADashWhenTheyCannotBeComputed)
{
    const QUuid line = model.draft().lines.first().id;
    EXPECT_EQ(model.lineTotalText(model.draft().lines.first()), u"–"_s);
    model.choose(shampoo.id(), line);
    for (const QString &price : {u"abc"_s, QString(), u"-1,00"_s}) {
        model.setUnitPrice(line, price);
        EXPECT_EQ(model.lineTotalText(model.draft().lines.first()), u"–"_s) << price.toStdString();
    }
}

// Only products() fails, but the lists loaded before and the draft must both survive. The error
// text goes away with the next reload that succeeds.
TEST_F(ShopSaleFormModelTest, AFailedReloadKeepsTheListsAndTheDraft)
{
    enterSale();
    const ShopSaleDraft before = model.draft();
    port.productsError = std::make_exception_ptr(CRMError::storeClosed());
    model.reload();
    EXPECT_EQ(model.loadError(), UserFacingMessage::text(port.productsError));
    EXPECT_EQ(model.products().size(), 2);
    EXPECT_EQ(model.draft(), before);
    port.productsError = {};
    model.reload();
    EXPECT_FALSE(model.loadError().has_value());
}

// The shampoo has 7 in stock, so selling 9 leaves -2. The text says that the sale is still
// possible: low stock warns but does not block.
TEST_F(ShopSaleFormModelTest, StockWarningsJoinIntoOneFooterLine)
{
    const QUuid line = model.draft().lines.first().id;
    model.choose(shampoo.id(), line);
    ASSERT_TRUE(model.setQuantity(line, 9));
    EXPECT_EQ(model.stockWarningText(),
              u"Bestand unter 0 – Shampoo: nach dem Verkauf -2. Der Verkauf ist trotzdem möglich."_s);
}

} // namespace
