#pragma once

#include "domain/shop/ShopProductStock.h"

#include <QtCore/QList>
#include <QtCore/QString>

/** The product table's search and its switch for inactive products. */
struct ShopProductFilter
{
    QString query;
    bool showInactive = false;

    /** Active products (all with showInactive) whose name, brand or note match; order kept. */
    QList<ShopProductStock> apply(const QList<ShopProductStock> &products) const;

    friend bool operator==(const ShopProductFilter &, const ShopProductFilter &) = default;
};
