#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A shop sale on the wire. Day, status and payment method travel as the row's texts; they
 * become the shop's enumerations only in the record, so unknown texts go back unchanged.
 */
struct ShopSalePayloadV6
{
    static constexpr SyncEntityType entityType = SyncEntityType::ShopSale;

    QUuid id;
    /** The day text as stored, not checked here. */
    QString saleDate;
    QString status;
    QString paymentMethod;
    std::optional<QUuid> clientID;
    std::optional<QUuid> visitID;
    qint64 totalCents = 0;
    qint64 lineCount = 0;
    std::optional<QString> note;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidNote;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ShopSalePayloadV6 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ShopSalePayloadV6 &, const ShopSalePayloadV6 &) = default;
};
