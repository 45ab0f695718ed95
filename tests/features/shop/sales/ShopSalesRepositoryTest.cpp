/*
 * Runs the form and detail models and the finished pages against a real repository instead of the
 * in-memory port. A product is created, sold through the form, read back, voided and refused a
 * second void. The other tests close the gate, or change the store and expect the open pages to
 * follow without a reload() call.
 */
#include "features/shop/sales/RepositoryShopSalesPort.h"

#include "domain/shop/ShopProductDraft.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shop/ShopFreshnessNote.h"
#include "features/shop/purchases/ShopCardPurchases.h"
#include "features/shop/sales/ShopSaleDetailModel.h"
#include "features/shop/sales/ShopSaleFormModel.h"
#include "features/shop/sales/ShopSaleFormView.h"
#include "features/shop/sales/ShopSalesPages.h"
#include "features/shop/sales/ShopSalesTableModel.h"
#include "features/shop/sales/ShopSalesView.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/RepositoryStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Environment and middle value stay fixed, so the switch alone decides between the open and the
// closed gate in these tests.
ShopGate shopSalesGate(bool switchedOn)
{
    return ShopGate{StoreEnvironment::Development, std::nullopt, switchedOn};
}

// Creates the product with the gate open in every case, so the test with the closed gate also has
// something to choose. The opening stock of 5 is the base for the stock expected after a sale.
QUuid shopSalesProduct(RepositoryStore &store)
{
    ShopProductDraft draft;
    draft.name = u"Shampoo"_s;
    draft.salePrice = u"12,50"_s;
    draft.openingStock = u"5"_s;
    draft.isActive = true;
    return store.repository.createShopProduct(draft, shopSalesGate(true));
}

TEST(ShopSalesRepository, AFormSaleIsStoredListedAndVoidedOnce)
{
    RepositoryStore store;
    const QUuid product = shopSalesProduct(store);
    RepositoryShopSalesPort port(store.repository, shopSalesGate(true));
    // The lambda reads store.now on each call, so the form follows the store's clock rather than a
    // time copied at construction.
    ShopSaleFormModel form(port, [&store] { return store.now; });
    form.reload();
    const QUuid line = form.draft().lines.first().id;
    form.choose(product, line);
    ASSERT_TRUE(form.setQuantity(line, 2));
    form.setPaymentMethod(ShopPaymentMethod(ShopPaymentMethodValue::Cash));
    ASSERT_TRUE(form.sell()) << form.errorMessage().value_or(QString()).toStdString();
    // Two at 12,50 make 25,00 €, and the stock falls from 5 to 3. The reload is needed before the
    // form's product list shows the new stock.
    EXPECT_EQ(form.savedNotice(), u"Verkauf gespeichert: 25,00 € · Bar."_s);
    form.reload();
    ASSERT_EQ(form.products().size(), 1);
    EXPECT_EQ(form.products().first().stock, 3);

    const QList<ShopSaleFacts> sales = port.sales();
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales.first().itemsText, u"2 × Shampoo"_s);
    ShopSaleDetailModel detail(port, sales.first().sale.id);
    detail.reload();
    ASSERT_EQ(detail.voidOffer(), ShopSaleDetailModel::VoidOffer::Button);
    ASSERT_TRUE(detail.performVoid(u"falsch gebucht"_s));
    // Voiding is checked after a fresh read from the repository. The offer is gone then, and
    // calling performVoid() anyway must be refused, so the rule does not rest on the hidden button
    // alone.
    detail.reload();
    ASSERT_TRUE(detail.detail().has_value());
    EXPECT_TRUE(detail.detail()->isVoided());
    EXPECT_EQ(detail.voidOffer(), ShopSaleDetailModel::VoidOffer::Nothing);
    EXPECT_FALSE(detail.performVoid(QString()));
    EXPECT_EQ(detail.errorMessage(),
              UserFacingMessage::text(CRMError::shopInvalid({u"Dieser Verkauf ist bereits storniert."_s})));
}

// Product and price can still be entered with the switch off; the refusal comes at sell() and
// leaves the draft unchanged. The card section stays hidden for a client without a loaded
// purchase.
TEST(ShopSalesRepository, WithTheSwitchOffNothingIsSoldAndCardsShowNoPurchases)
{
    RepositoryStore store;
    const QUuid product = shopSalesProduct(store);
    RepositoryShopSalesPort port(store.repository, shopSalesGate(false));
    ShopSaleFormModel form(port, [&store] { return store.now; });
    form.reload();
    form.choose(product, form.draft().lines.first().id);
    form.setPaymentMethod(ShopPaymentMethod(ShopPaymentMethodValue::Card));
    const ShopSaleDraft before = form.draft();
    EXPECT_FALSE(form.sell());
    EXPECT_EQ(form.errorMessage(), UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled)));
    EXPECT_EQ(form.draft(), before);
    EXPECT_FALSE(ShopCardPurchases::load(port, QUuid::createUuid(), std::nullopt).showsSection());
}

// The store is declared first and so outlives both pages, which are owned by the unique_ptrs
// because they get no parent.
TEST(ShopSalesRepository, ThePagesFollowEveryRevision)
{
    RepositoryStore store;
    const std::unique_ptr<QWidget> salePage(ShopSalesPages::salePage(store.repository, [] { return shopSalesGate(true); }, nullptr));
    const std::unique_ptr<QWidget> salesPage(
        ShopSalesPages::salesPage(store.repository, [] { return shopSalesGate(true); }, SyncStatusSource::localOnly(),
                                  [] {}, nullptr));
    // The casts are unchecked and rely on the page functions returning exactly these view types.
    auto &form = static_cast<ShopSaleFormView &>(*salePage);
    auto &sales = static_cast<ShopSalesView &>(*salesPage);
    EXPECT_TRUE(form.model().products().isEmpty());
    EXPECT_EQ(sales.freshnessNote()->text(), u"Stand dieses Geräts (nur lokal gespeichert)."_s);
    // No reload() is called from here on: the new product must reach the form page by itself, and
    // the sale made there must reach the list on the other page.
    const QUuid product = shopSalesProduct(store);
    ASSERT_EQ(form.model().products().size(), 1);

    form.model().choose(product, form.model().draft().lines.first().id);
    form.model().setPaymentMethod(ShopPaymentMethod(ShopPaymentMethodValue::Transfer));
    ASSERT_TRUE(form.model().sell());
    EXPECT_EQ(sales.model().saleCount(), 1);
}

} // namespace
