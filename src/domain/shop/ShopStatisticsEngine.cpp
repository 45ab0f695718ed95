/*
 * Computes the shop figures from plain lists in a single call that keeps no state between calls.
 * Lines are first grouped by sale; each completed sale of the current year then feeds the period
 * figures and a tally per product. The tally is named, sorted and cut to the top products, and the
 * stock list is counted separately at the end. Period revenue comes from the sales' own totals,
 * product revenue from their lines.
 */
#include "domain/shop/ShopStatisticsEngine.h"

#include "base/text/UnicodeText.h"
#include "base/time/CalendarDate.h"
#include "domain/shop/ShopProductStock.h"
#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"

#include <QtCore/QHash>

#include <algorithm>
#include <limits>

namespace {

// latest is the creation time of the line that supplied name, so a newer line can replace the
// name.
struct ShopTopEntry
{
    QString name;
    QDateTime latest;
    qint64 quantity = 0;
    qint64 revenueCents = 0;
};

void addShopSale(ShopPeriodFigures &figures, const ShopSaleRecord &sale,
                 const QList<const ShopSaleLineRecord *> &lines)
{
    figures.revenue.add(sale.totalCents);
    ++figures.sales;
    for (const ShopSaleLineRecord *line : lines) {
        ++figures.lines;
        // The line is already counted in figures.lines, so the gap to linesWithPurchasePrice shows
        // how many lines the margin leaves out.
        if (!line->purchasePriceCentsSnapshot)
            continue;
        qint64 cost = 0;
        qint64 margin = 0;
        // Two pieces bought at 840 cents and sold for 2500 in total give 2500 - 1680 = 820. A line
        // whose margin does not fit in 64 bits is left out of both the margin and its count.
        if (__builtin_mul_overflow(line->quantity, *line->purchasePriceCentsSnapshot, &cost)
            || __builtin_sub_overflow(line->lineTotalCents, cost, &margin))
            continue;
        ++figures.linesWithPurchasePrice;
        figures.margin.add(margin);
    }
}

/** Saturating, so that an absurd total still ranks first instead of wrapping around. */
qint64 saturatedShopSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum can only overflow when both numbers have the same sign, so the sign of b tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

ShopStatistics ShopStatisticsEngine::compute(const QList<ShopSaleRecord> &sales,
                                             const QList<ShopSaleLineRecord> &lines,
                                             const QList<ShopProductStock> &stock,
                                             const CalendarDate &today)
{
    ShopStatistics result;
    const CalendarDate monthStart = *CalendarDate::fromYearMonthDay(today.year(), today.month(), 1);
    const CalendarDate yearStart = *CalendarDate::fromYearMonthDay(today.year(), 1, 1);

    // Holds pointers into the caller's list, which stays unchanged during the call, so no line is
    // copied.
    QHash<QUuid, QList<const ShopSaleLineRecord *>> linesBySale;
    linesBySale.reserve(sales.size());
    for (const ShopSaleLineRecord &line : lines)
        linesBySale[line.saleID].append(&line);

    QHash<QUuid, ShopTopEntry> top;
    // Remembers the order of first occurrence, because iterating a QHash gives no dependable order
    // for the stable sort below.
    QList<QUuid> topOrder;
    const QList<const ShopSaleLineRecord *> none;
    for (const ShopSaleRecord &sale : sales) {
        // Voided sales and those with an unknown status are both left out, as are undated and
        // future ones.
        if (sale.status != ShopSaleStatusValue::Completed || !sale.saleDate || today < *sale.saleDate
            || *sale.saleDate < yearStart)
            continue;
        const auto found = linesBySale.constFind(sale.id);
        // Refers to the grouped list or to the empty one declared outside the loop, so a sale
        // without held lines still counts with its total.
        const QList<const ShopSaleLineRecord *> &saleLines = found == linesBySale.cend() ? none : *found;
        addShopSale(result.year, sale, saleLines);
        // Month and today lie within the year, so the year check above can drop a sale for all
        // three periods.
        if (!(*sale.saleDate < monthStart))
            addShopSale(result.month, sale, saleLines);
        if (*sale.saleDate == today)
            addShopSale(result.today, sale, saleLines);
        for (const ShopSaleLineRecord *line : saleLines) {
            auto entry = top.find(line->productID);
            if (entry == top.end()) {
                entry = top.insert(line->productID,
                                   {line->productNameSnapshot, line->sync.createdAt, 0, 0});
                topOrder.append(line->productID);
            }
            entry->quantity = saturatedShopSum(entry->quantity, line->quantity);
            entry->revenueCents = saturatedShopSum(entry->revenueCents, line->lineTotalCents);
            // With equal times the line visited later wins.
            if (line->sync.createdAt >= entry->latest) {
                entry->name = line->productNameSnapshot;
                entry->latest = line->sync.createdAt;
            }
        }
    }

    QHash<QUuid, QString> currentNames;
    for (const ShopProductStock &item : stock) {
        // The first entry wins if a product id occurs twice in the stock list.
        if (!currentNames.contains(item.product.id))
            currentNames.insert(item.product.id, item.product.name);
    }
    for (const QUuid &product : std::as_const(topOrder)) {
        const ShopTopEntry &entry = top[product];
        // The product's present name goes first; the newest name from the sale lines serves only
        // for products not in the stock list.
        result.topProducts.append({product, currentNames.value(product, entry.name), entry.quantity,
                                   entry.revenueCents});
    }
    std::stable_sort(result.topProducts.begin(), result.topProducts.end(),
                     [](const ShopTopProduct &a, const ShopTopProduct &b) {
                         // Quantity decides, then revenue, then name: 5 pieces for 1000 cents rank
                         // ahead of 4 pieces for 9000.
                         if (a.quantity != b.quantity)
                             return a.quantity > b.quantity;
                         if (a.revenueCents != b.revenueCents)
                             return a.revenueCents > b.revenueCents;
                         return UnicodeText::germanNumericCompare(a.name, b.name) < 0;
                     });
    // Cut only after sorting, since an earlier cut could lose a better seller.
    if (result.topProducts.size() > 5)
        result.topProducts.resize(5);

    for (const ShopProductStock &item : stock) {
        // A stock without a value cannot be compared, so such a product counts in neither figure.
        if (!item.product.isActive || !item.stock)
            continue;
        // Stock equal to the minimum is not low. The two counts overlap: stock -1 with a minimum
        // of 2 raises both.
        if (item.product.minimumStock && *item.stock < *item.product.minimumStock)
            ++result.belowMinimum;
        if (*item.stock < 0)
            ++result.belowZero;
    }
    return result;
}
