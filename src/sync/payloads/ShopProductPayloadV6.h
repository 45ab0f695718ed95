/*
 * Defines the plain value that holds a shop product on its way to and from JSON.
 */
#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** A shop product on the wire: the row's whole state but its server revision. */
struct ShopProductPayloadV6
{
    static constexpr SyncEntityType entityType = SyncEntityType::ShopProduct;

    QUuid id;
    QString name;
    std::optional<QString> brand;
    qint64 salePriceCents = 0;
    /* Optional so that an unknown purchase price stays distinct from a price of 0; test for a
       value before calculating with it. */
    std::optional<qint64> purchasePriceCents;
    std::optional<qint64> minimumStock;
    /* Applies only to products built in code, as fromJson sets the flag from its required key. */
    bool isActive = true;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static ShopProductPayloadV6 fromJson(const JsonObjectReader &object);

    friend bool operator==(const ShopProductPayloadV6 &, const ShopProductPayloadV6 &) = default;
};
