#pragma once

#include "domain/shop/ShopStatistics.h"

#include <QtCore/QList>

class CalendarDate;
struct ShopProductStock;
struct ShopSaleLineRecord;
struct ShopSaleRecord;

/** Computes the shop figures from every sale and line held on this device. */
class ShopStatisticsEngine
{
public:
    ShopStatisticsEngine() = delete;

    /**
     * Completed sales dated up to `today` count in the periods that hold their day; the top
     * products come from the year's sales and carry the stock list's current names.
     */
    static ShopStatistics compute(const QList<ShopSaleRecord> &sales,
                                  const QList<ShopSaleLineRecord> &lines,
                                  const QList<ShopProductStock> &stock, const CalendarDate &today);
};
