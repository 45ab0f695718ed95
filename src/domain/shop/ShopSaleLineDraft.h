#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One line of the sale form. */
struct ShopSaleLineDraft
{
    QUuid id;
    /** Absent until a product is chosen. */
    std::optional<QUuid> productID;
    qint64 quantity = 1;
    /** Filled from the product's sale price; the user may change it. */
    QString unitPrice;

    friend bool operator==(const ShopSaleLineDraft &, const ShopSaleLineDraft &) = default;
};
