#pragma once

#include "domain/calendar/PeriodSelection.h"
#include "domain/shop/ShopSaleRow.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

/** The sales table's period and search. */
struct ShopSalesFilter
{
    PeriodSelection period;
    QString query;

    /**
     * The sales of the period (undated ones only without a range) whose items, client name,
     * notes, payment label or total text hold the query, in their order.
     */
    QList<ShopSaleRow> apply(const QList<ShopSaleDetail> &sales,
                             const QHash<QUuid, QString> &clientNames,
                             const CalendarDate &today) const;

    friend bool operator==(const ShopSalesFilter &, const ShopSalesFilter &) = default;
};
