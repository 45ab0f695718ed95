/*
 * Tests how the shop's value types translate between stored text and meaning, and how a product
 * name is put together. The stored text is matched exactly, including case, and an unrecognised
 * text is kept unchanged, so a value written by something else survives being read and written
 * back.
 */
#include "domain/shop/ShopPaymentMethod.h"
#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopSaleStatus.h"
#include "domain/shop/StockMovementReason.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShopPaymentMethod, LabelsKnownMethodsAndKeepsUnknownTexts)
{
    // "Cash" differs from "cash" only in case and is already unknown; its label quotes the raw
    // text.
    const std::pair<QString, QString> rows[] = {
        {u"cash"_s, u"Bar"_s},
        {u"card"_s, u"Karte"_s},
        {u"transfer"_s, u"Überweisung"_s},
        {u"other"_s, u"Sonstiges"_s},
        {u"Cash"_s, u"Unbekannter Wert (Cash)"_s},
        {u"paypal"_s, u"Unbekannter Wert (paypal)"_s},
    };
    for (const auto &[raw, label] : rows) {
        const auto method = ShopPaymentMethod::fromRawValue(raw);
        EXPECT_EQ(method.germanLabel(), label);
        EXPECT_EQ(method.rawValue(), raw);
    }
    EXPECT_FALSE(ShopPaymentMethod::fromRawValue(u"Cash"_s).isRecognized());
    // Only the two ends of the offered choices are pinned: cash first, other last.
    EXPECT_EQ(ShopPaymentMethod(ShopPaymentMethod::choices.front()).rawValue(), u"cash"_s);
    EXPECT_EQ(ShopPaymentMethod(ShopPaymentMethod::choices.back()).rawValue(), u"other"_s);
}

TEST(ShopEnumerations, ReadTheirTextsExactly)
{
    EXPECT_EQ(StockMovementReason::fromRawValue(u"saleVoid"_s), StockMovementReasonValue::SaleVoid);
    EXPECT_EQ(StockMovementReason::fromRawValue(u"correctionMinus"_s),
              StockMovementReasonValue::CorrectionMinus);
    EXPECT_EQ(StockMovementReason::fromRawValue(u"sale_void"_s).rawValue(), u"sale_void"_s);
    EXPECT_EQ(ShopSaleStatus::fromRawValue(u"voided"_s), ShopSaleStatusValue::Voided);
    const auto unknown = ShopSaleStatus::fromRawValue(u"refunded"_s);
    EXPECT_FALSE(unknown.isRecognized());
    EXPECT_EQ(unknown.rawValue(), u"refunded"_s);
    // Two unrecognised values are equal only if their raw texts are, so a difference in case keeps
    // them apart.
    EXPECT_NE(unknown, ShopSaleStatus::fromRawValue(u"Refunded"_s));
}

TEST(ShopProductRecord, ShowsTheBrandOnlyWhenGiven)
{
    ShopProductRecord product;
    product.name = u"Fellshampoo"_s;
    EXPECT_EQ(product.displayName(), u"Fellshampoo"_s);
    // An empty brand assigned explicitly reads like one that was not set: no brackets appear.
    product.brand = QString();
    EXPECT_EQ(product.displayName(), u"Fellshampoo"_s);
    // The brand is not trimmed; its leading blank shows up inside the brackets.
    product.brand = u" Petcare"_s;
    EXPECT_EQ(product.displayName(), u"Fellshampoo ( Petcare)"_s);
}
