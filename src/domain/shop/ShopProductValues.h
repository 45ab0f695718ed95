#pragma once

#include <QtCore/QString>

#include <optional>

/** A valid product draft, as the shop writes store it. */
struct ShopProductValues
{
    QString name;
    std::optional<QString> brand;
    qint64 salePriceCents = 0;
    std::optional<qint64> purchasePriceCents;
    std::optional<qint64> minimumStock;
    /** 0 when none was given or when editing. */
    qint64 openingStock = 0;
    bool isActive = true;
    std::optional<QString> note;

    friend bool operator==(const ShopProductValues &, const ShopProductValues &) = default;
};
