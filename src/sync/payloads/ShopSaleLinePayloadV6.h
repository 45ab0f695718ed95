#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** One line of a shop sale on the wire, with the product's name and prices of the sale day. */
struct ShopSaleLinePayloadV6
{
    static constexpr SyncEntityType entityType = SyncEntityType::ShopSaleLine;

    QUuid id;
    QUuid saleID;
    QUuid productID;
    QString productNameSnapshot;
    qint64 quantity = 0;
    qint64 unitPriceCents = 0;
    qint64 lineTotalCents = 0;
    std::optional<qint64> purchasePriceCentsSnapshot;
    qint64 sortIndex = 0;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ShopSaleLinePayloadV6 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ShopSaleLinePayloadV6 &, const ShopSaleLinePayloadV6 &) = default;
};
