/*
 * Drives the shop's forms, product table and history through RepositoryShopStore into a real
 * RepositoryStore, where the form model tests use a fake. The first test creates a product, books
 * a delivery and a count, and follows the stock in the table and the history. The second seeds a
 * product through the open gate and then tries the screens' writes with a gate from ShopView,
 * expecting the same refusal and unchanged record counts.
 */
#include "features/shop/RepositoryShopStore.h"
#include "features/shop/ShopView.h"
#include "features/shop/products/ShopProductFormModel.h"
#include "features/shop/products/ShopProductsModel.h"
#include "features/shop/stock/ShopHistoryModel.h"
#include "features/shop/stock/ShopStockFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "repositories/RepositoryStore.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The screens over the real repository: a development store lets an open gate through.
class ShopRepositoryScreensTest : public testing::Test
{
protected:
    // Books through a stock form made for this one call. The form is gone on return, so its
    // message is kept in lastError, which the next call overwrites.
    bool book(const QUuid &product, ShopStockFormModel::Kind kind, const QString &typed,
              const ShopGate &gate)
    {
        ShopStockFormModel form(shop, gate, product, kind);
        form.setQuantityText(typed);
        const bool saved = form.save();
        lastError = form.errorMessage();
        return saved;
    }

    RepositoryStore store;
    // Refers to the repository inside `store`, so it must be declared after it: members are built
    // in this order and destroyed in reverse.
    RepositoryShopStore shop{store.repository};
    ShopGate open{StoreEnvironment::Development, std::nullopt, true};
    std::optional<QString> lastError;
};

TEST_F(ShopRepositoryScreensTest, ProductsAreCreatedBookedAndListedThroughTheRepository)
{
    // The table takes its gate as a function, while the forms below are handed a value.
    ShopProductsModel products(shop, [this] { return open; });
    products.setShown(true);
    ShopProductFormModel create(shop, open, std::nullopt);
    create.edit([](ShopProductDraft &d) {
        d.name = u"Kamm"_s;
        d.salePrice = u"12,50"_s;
        d.openingStock = u"4"_s;
    });
    ASSERT_TRUE(create.save());
    // Lets the table take up the commit; the same is needed after the two bookings below.
    QCoreApplication::processEvents();
    ASSERT_EQ(products.rows().size(), 1);
    const QUuid kamm = products.rows().first().id();
    EXPECT_EQ(products.rows().first().item.stock, 4);

    EXPECT_TRUE(book(kamm, ShopStockFormModel::Kind::Restock, u"6"_s, open));
    // The restock makes 4 + 6 = 10, so a count of 3 books 3 - 10 = -7, the entry looked for in the
    // history.
    EXPECT_TRUE(book(kamm, ShopStockFormModel::Kind::Correction, u"3"_s, open));
    QCoreApplication::processEvents();
    EXPECT_EQ(products.rows().first().item.stock, 3);

    ShopHistoryModel history(shop, kamm);
    history.reload();
    QStringList shown;
    for (const ShopHistoryModel::Row &row : history.rows())
        shown.append(row.reason + u' ' + row.quantity);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.contains(u"Korrektur -7"_s));
    EXPECT_TRUE(shown.contains(u"Wareneingang +6"_s));
    EXPECT_TRUE(shown.contains(u"Anfangsbestand +4"_s));

    // A count more than 100000 away books nothing and says so.
    EXPECT_TRUE(book(kamm, ShopStockFormModel::Kind::Restock, u"100000"_s, open));
    // The stock is 3 + 100000 = 100003, so a count of 0 would need -100003, which is over the
    // limit. The restock before it stays booked.
    EXPECT_FALSE(book(kamm, ShopStockFormModel::Kind::Correction, u"0"_s, open));
    EXPECT_EQ(lastError, ShopStockFormModel::differenceTooLargeText());
    EXPECT_EQ(shop.stock(kamm), 100003);
}

TEST_F(ShopRepositoryScreensTest, TheSectionsGateRefusesEveryWriteOfTheScreens)
{
    // Seeded through the open gate, because the edit, the bookings and the toggle below need a
    // product that exists.
    ShopProductFormModel seed(shop, open, std::nullopt);
    seed.edit([](ShopProductDraft &d) {
        d.name = u"Kamm"_s;
        d.salePrice = u"12,50"_s;
    });
    ASSERT_TRUE(seed.save());
    const QUuid kamm = shop.products(true).first().product.id;
    // Taken after seeding, so that the comparison at the end sees only what the refused calls
    // might have added.
    const qint64 products = store.savedCount(ShopProductMO::entityName);
    const qint64 movements = store.savedCount(ShopStockMovementMO::entityName);

    // In a development store and with "shop" in the set, gateFor still gives a gate that refuses;
    // `open` gets through because it is put together by hand.
    const ShopGate gate = ShopView::gateFor(StoreEnvironment::Development, QSet<QString>{u"shop"_s});
    const QString refusal = UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled));
    ShopProductFormModel create(shop, gate, std::nullopt);
    create.edit([](ShopProductDraft &d) { d.name = u"Bürste"_s; });
    EXPECT_FALSE(create.save());
    EXPECT_EQ(create.errorMessage(), refusal);
    ShopProductFormModel edit(shop, gate, kamm);
    edit.edit([](ShopProductDraft &d) { d.name = u"Kamm fein"_s; });
    EXPECT_FALSE(edit.save());
    EXPECT_EQ(edit.errorMessage(), refusal);
    // 0 lies outside the allowed range, yet the gate's message is expected, so the gate has to be
    // checked before the range.
    EXPECT_FALSE(book(kamm, ShopStockFormModel::Kind::Restock, u"0"_s, gate));
    EXPECT_EQ(lastError, refusal);
    EXPECT_FALSE(book(kamm, ShopStockFormModel::Kind::Correction, u"5"_s, gate));
    EXPECT_EQ(lastError, refusal);
    // The quantity is read before the gate: an unreadable one is the form's own message.
    EXPECT_FALSE(book(kamm, ShopStockFormModel::Kind::Restock, u""_s, gate));
    EXPECT_EQ(lastError, UserFacingMessage::text(CRMError::shopInvalid(
                             {u"Bitte die gelieferte Menge als ganze Zahl eingeben."_s})));

    ShopProductsModel table(shop, [&gate] { return gate; });
    table.setShown(true);
    table.toggleActive(kamm);
    EXPECT_EQ(table.failure(), refusal);
    EXPECT_EQ(store.savedCount(ShopProductMO::entityName), products);
    EXPECT_EQ(store.savedCount(ShopStockMovementMO::entityName), movements);
    // The record counts would not show a renamed product, so the name is compared as well.
    EXPECT_EQ(shop.product(kamm)->name, u"Kamm"_s);
}

} // namespace
