#pragma once

#include <QtCore/QString>

/** One labelled number of old shop data this device keeps and never synchronises. */
struct ExcludedShopRow
{
    QString label;
    int value = 0;

    friend bool operator==(const ExcludedShopRow &, const ExcludedShopRow &) = default;
};
