#pragma once

#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One line of a sale, with the product's name and prices of the sale day. */
struct ShopSaleLineRecord
{
    QUuid id;
    QUuid saleID;
    QUuid productID;
    QString productNameSnapshot;
    qint64 quantity = 0;
    qint64 unitPriceCents = 0;
    qint64 lineTotalCents = 0;
    /** Absent when no purchase price was known on the sale day. */
    std::optional<qint64> purchasePriceCentsSnapshot;
    qint64 sortIndex = 0;
    SyncMetadata sync;

    friend bool operator==(const ShopSaleLineRecord &, const ShopSaleLineRecord &) = default;
};
