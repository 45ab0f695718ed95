#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** One stock movement on the wire; the reason travels as the row's text. */
struct ShopStockMovementPayloadV6
{
    static constexpr SyncEntityType entityType = SyncEntityType::ShopStockMovement;

    QUuid id;
    QUuid productID;
    QDateTime occurredAt;
    /** A sale books a negative delta, its storno a positive one. */
    qint64 deltaQuantity = 0;
    QString reason;
    std::optional<QUuid> saleID;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ShopStockMovementPayloadV6 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ShopStockMovementPayloadV6 &, const ShopStockMovementPayloadV6 &) = default;
};
