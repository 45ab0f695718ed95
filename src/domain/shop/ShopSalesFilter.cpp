/*
 * Turns sales into table rows in one pass: the period drops sales first, then the client's name is
 * looked up, then the search decides. The search sees the German payment label and the formatted
 * total, so users can look for what they read.
 */
#include "domain/shop/ShopSalesFilter.h"

#include "domain/values/Money.h"
#include "domain/values/SearchNormalizer.h"

QList<ShopSaleRow> ShopSalesFilter::apply(const QList<ShopSaleDetail> &sales,
                                          const QHash<QUuid, QString> &clientNames,
                                          const CalendarDate &today) const
{
    const std::optional<DayRange> range = period.range(today);
    QList<ShopSaleRow> rows;
    for (const ShopSaleDetail &detail : sales) {
        const ShopSaleRecord &sale = detail.sale;
        // Both ends of the range belong to it. Without a range nothing is dropped here, undated
        // sales included.
        if (range && (!sale.saleDate || *sale.saleDate < range->start() || range->end() < *sale.saleDate))
            continue;
        // A client id without an entry in clientNames leaves the name absent but keeps the sale in
        // the running.
        std::optional<QString> clientName;
        if (sale.clientID) {
            const auto found = clientNames.constFind(*sale.clientID);
            if (found != clientNames.cend())
                clientName = *found;
        }
        if (!SearchNormalizer::matches(query, {detail.itemsText(), clientName.value_or(QString()),
                                               sale.note.value_or(QString()),
                                               sale.voidNote.value_or(QString()),
                                               sale.paymentMethod.germanLabel(),
                                               Money::format(sale.totalCents)}))
            continue;
        rows.append({detail, clientName});
    }
    return rows;
}
