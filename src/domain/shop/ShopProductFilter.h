#pragma once

#include "domain/shop/ShopProductStock.h"

#include <QtCore/QList>
#include <QtCore/QString>

/** The product table's search and its switch for inactive products. */
struct ShopProductFilter
{
    QString query;
    bool showInactive = false;

    /** Keeps the order; the query looks at name, brand and note. */
    QList<ShopProductStock> apply(const QList<ShopProductStock> &items) const;

    friend bool operator==(const ShopProductFilter &, const ShopProductFilter &) = default;
};
