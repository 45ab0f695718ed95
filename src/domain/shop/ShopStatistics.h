#pragma once

#include "domain/statistics/KnownSum.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

/** The figures of the sales counted in one period. */
struct ShopPeriodFigures
{
    /** Sum of the totals; knownCount equals `sales`. */
    KnownSum revenue;
    qint64 sales = 0;
    /** Sum of the margins of lines with a purchase price; knownCount equals linesWithPurchasePrice. */
    KnownSum margin;
    qint64 linesWithPurchasePrice = 0;
    qint64 lines = 0;

    friend bool operator==(const ShopPeriodFigures &, const ShopPeriodFigures &) = default;
};

/** One of the year's best-selling products. */
struct ShopTopProduct
{
    QUuid productID;
    QString name;
    qint64 quantity = 0;
    qint64 revenueCents = 0;

    friend bool operator==(const ShopTopProduct &, const ShopTopProduct &) = default;
};

/** The shop figures: today, this month, this year, the top products and the stock hints. */
struct ShopStatistics
{
    ShopPeriodFigures today;
    ShopPeriodFigures month;
    ShopPeriodFigures year;
    /** At most five, best first. */
    QList<ShopTopProduct> topProducts;
    /** Active products whose stock is below their minimum. */
    qint64 belowMinimum = 0;
    /** Active products whose stock is below 0. */
    qint64 belowZero = 0;

    friend bool operator==(const ShopStatistics &, const ShopStatistics &) = default;
};
