#pragma once

#include "domain/shop/StockMovementReason.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One change of a product's stock; the stock is the sum of all its deltas. */
struct ShopStockMovementRecord
{
    QUuid id;
    QUuid productID;
    QDateTime occurredAt;
    /** Positive adds stock, negative removes it. */
    qint64 deltaQuantity = 0;
    StockMovementReason reason = StockMovementReasonValue::OpeningBalance;
    /** The sale of a sale or storno movement. */
    std::optional<QUuid> saleID;
    std::optional<QString> note;
    SyncMetadata sync;

    friend bool operator==(const ShopStockMovementRecord &, const ShopStockMovementRecord &) = default;
};
