#pragma once

#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One product of the shop; products are never deleted, only deactivated. */
struct ShopProductRecord
{
    QUuid id;
    QString name;
    std::optional<QString> brand;
    qint64 salePriceCents = 0;
    std::optional<qint64> purchasePriceCents;
    /** Stock below which the product counts as low; absent when no minimum is set. */
    std::optional<qint64> minimumStock;
    bool isActive = true;
    std::optional<QString> note;
    bool isDemoRecord = false;
    SyncMetadata sync;

    /** The name, followed by the brand in parentheses when one is given (used as stored). */
    QString displayName() const;

    friend bool operator==(const ShopProductRecord &, const ShopProductRecord &) = default;
};
