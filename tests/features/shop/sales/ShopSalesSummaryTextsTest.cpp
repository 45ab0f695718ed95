/*
 * Pins the German wording of the shop's sales summary: revenue and margin tiles are compared by
 * caption, value and note, and the hints switch is checked next to them. The figures are filled in
 * by hand as plain structs, so no stored sale is needed to reach a given text.
 */
#include "features/shop/sales/ShopSalesSummaryTexts.h"

#include "domain/shop/ShopStatistics.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The sale count doubles as the known count, so each of these sales has a known amount.
ShopPeriodFigures shopSummaryFigures(qint64 cents, qint64 sales, bool overflow = false)
{
    ShopPeriodFigures figures;
    figures.revenue.cents = cents;
    figures.revenue.knownCount = sales;
    figures.revenue.overflow = overflow;
    figures.sales = sales;
    return figures;
}

TEST(ShopSalesSummaryTexts, RevenueTilesCountTheirSales)
{
    using Tile = ShopSalesSummaryTexts::Tile;
    EXPECT_EQ(ShopSalesSummaryTexts::revenueTile(u"Heute"_s, shopSummaryFigures(0, 0)),
              (Tile{u"Umsatz Heute"_s, u"0,00 €"_s, u"0 Verkäufe"_s}));
    EXPECT_EQ(ShopSalesSummaryTexts::revenueTile(u"Dieser Monat"_s, shopSummaryFigures(1250, 1)),
              (Tile{u"Umsatz Dieser Monat"_s, u"12,50 €"_s, u"1 Verkauf"_s}));
    EXPECT_EQ(ShopSalesSummaryTexts::revenueTile(u"Dieses Jahr"_s, shopSummaryFigures(1, 2, true)).value,
              u"Summe zu groß"_s);
}

TEST(ShopSalesSummaryTexts, TheMarginTileNamesTheLinesWithAPurchasePrice)
{
    ShopStatistics statistics;
    // Default statistics hold no known margin, so the value is a dash rather than 0,00 €.
    EXPECT_EQ(ShopSalesSummaryTexts::marginTile(statistics),
              (ShopSalesSummaryTexts::Tile{u"Marge (ca.) Dieses Jahr"_s, u"—"_s,
                                           u"0 von 0 Positionen mit Einkaufspreis"_s}));
    statistics.year.lines = 3;
    statistics.year.linesWithPurchasePrice = 1;
    statistics.year.margin.cents = 200;
    statistics.year.margin.knownCount = 1;
    EXPECT_EQ(ShopSalesSummaryTexts::marginTile(statistics).value, u"2,00 €"_s);
    EXPECT_EQ(ShopSalesSummaryTexts::marginTile(statistics).note, u"1 von 3 Positionen mit Einkaufspreis"_s);
    EXPECT_FALSE(ShopSalesSummaryTexts::hintsEnabled(statistics));
    // One count below zero is enough to enable the hints; a partly known margin alone leaves them
    // off.
    statistics.belowZero = 1;
    EXPECT_TRUE(ShopSalesSummaryTexts::hintsEnabled(statistics));
}

} // namespace
