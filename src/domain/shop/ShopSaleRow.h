#pragma once

#include "domain/shop/ShopSaleDetail.h"

#include <QtCore/QString>

#include <optional>

/** One row of the sales table. */
struct ShopSaleRow
{
    ShopSaleDetail detail;
    /** The name of the sale's client when it is known. */
    std::optional<QString> clientName;

    const QUuid &id() const { return detail.sale.id; }
    /** "2026-03-14|1773480000000", "0000-00-00|…" for an undated sale: by day, then creation. */
    QString sortKey() const;
    qint64 totalCents() const { return detail.sale.totalCents; }

    friend bool operator==(const ShopSaleRow &, const ShopSaleRow &) = default;
};
