/*
 * Turns shop statistics into the German texts of the summary, without touching widgets. The
 * functions keep no state, and both kinds of tile pass their sums through the same helper, so an
 * overflow reads alike everywhere.
 */
#include "features/shop/sales/ShopSalesSummaryTexts.h"

#include "domain/shop/ShopStatistics.h"
#include "domain/values/Money.h"

using namespace Qt::StringLiterals;

namespace {

// After an overflow the cents are not shown at all; the flag decides first.
QString shopSummarySum(const KnownSum &sum)
{
    return sum.overflow ? u"Summe zu groß"_s : Money::format(sum.cents);
}

} // namespace

ShopSalesSummaryTexts::Tile ShopSalesSummaryTexts::revenueTile(const QString &label, const ShopPeriodFigures &figures)
{
    return {u"Umsatz "_s + label, shopSummarySum(figures.revenue), salesCount(figures.sales)};
}

ShopSalesSummaryTexts::Tile ShopSalesSummaryTexts::marginTile(const ShopStatistics &statistics)
{
    const ShopPeriodFigures &year = statistics.year;
    // With no priced line the value is a dash, not a zero margin. With 3 priced lines of 5 the
    // note reads "3 von 5 Positionen mit Einkaufspreis", which tells how much the margin rests on.
    return {u"Marge (ca.) Dieses Jahr"_s,
            year.linesWithPurchasePrice == 0 ? u"—"_s : shopSummarySum(year.margin),
            QString::number(year.linesWithPurchasePrice) + u" von "_s + QString::number(year.lines)
                + u" Positionen mit Einkaufspreis"_s};
}

QString ShopSalesSummaryTexts::salesCount(qint64 count)
{
    // Only exactly 1 takes the singular; 0 gives "0 Verkäufe".
    return count == 1 ? u"1 Verkauf"_s : QString::number(count) + u" Verkäufe"_s;
}

QString ShopSalesSummaryTexts::pieces(const ShopTopProduct &product)
{
    return QString::number(product.quantity) + u" Stück"_s;
}

bool ShopSalesSummaryTexts::hintsEnabled(const ShopStatistics &statistics)
{
    // One kind of hint is enough: 2 below minimum and 0 below zero add up to 2.
    return statistics.belowMinimum + statistics.belowZero > 0;
}
