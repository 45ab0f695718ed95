#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>

struct ShopProductStock;

/** The status badges of one product: its stock badge, then its state badge. */
class ShopStockBadges
{
public:
    ShopStockBadges() = delete;

    struct Badge
    {
        QString text;
        QString symbolName;
        StatusTone tone = StatusTone::Neutral;

        friend bool operator==(const Badge &, const Badge &) = default;
    };

    /**
     * At most two: "Bestand unter 0" or "Unter Mindestbestand" for an active product, then
     * "Inaktiv", or "Aktiv" when showActive.
     */
    static QList<Badge> badges(const ShopProductStock &item, bool showActive);
};
