#pragma once

#include <QtCore/QList>
#include <QtCore/QUuid>

/** One validated line: one per product. */
struct ShopSaleLineValues
{
    QUuid productID;
    qint64 quantity = 0;
    qint64 unitPriceCents = 0;
    qint64 lineTotalCents = 0;

    friend bool operator==(const ShopSaleLineValues &, const ShopSaleLineValues &) = default;
};

/** A valid sale draft: its lines in the order each product first occurs, and their total. */
struct ShopSaleValues
{
    QList<ShopSaleLineValues> lines;
    qint64 totalCents = 0;

    friend bool operator==(const ShopSaleValues &, const ShopSaleValues &) = default;
};
