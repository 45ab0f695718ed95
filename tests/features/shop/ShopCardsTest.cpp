/*
 * Sells one product to the fixture's client and then opens that client's card, which must hide its
 * purchases section although the sale is stored. The open gate is handed only to the two calls
 * that write, not to the card.
 */
#include "features/clients/ClientCardFixture.h"

#include "domain/shop/ShopProductDraft.h"
#include "domain/shop/ShopSaleDraft.h"
#include "features/clients/ClientCardModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ShopCardsTest : public ClientCardFixture
{
};

TEST_F(ShopCardsTest, WithTheShopSwitchedOffTheClientCardShowsNoPurchasesOfStoredSales)
{
    const ShopGate open{StoreEnvironment::Development, std::nullopt, true};
    ShopProductDraft product;
    product.name = u"Shampoo"_s;
    product.salePrice = u"12,50"_s;
    product.isActive = true;
    const QUuid productID = store.repository.createShopProduct(product, open);
    const CalendarDate day = *CalendarDate::fromYearMonthDay(2026, 3, 1);
    ShopSaleDraft sale{QUuid::createUuid(), {ShopSaleLineDraft{QUuid::createUuid(), productID, 1, u"12,50"_s}},
                       client, visit, ShopPaymentMethod(ShopPaymentMethodValue::Cash), day, QString()};
    // The sale must be stored first, or a hidden section would say nothing about the switch.
    store.repository.sellShop(sale, open, day);

    ClientCardModel &model = shownCard(client);
    EXPECT_FALSE(model.shopPurchases().showsSection());
}

} // namespace
