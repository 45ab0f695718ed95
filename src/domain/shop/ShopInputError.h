#pragma once

#include <QtCore/QStringList>

/** Every problem of a shop draft as German sentences, in the order they were found. */
struct ShopInputError
{
    QStringList issues;

    friend bool operator==(const ShopInputError &, const ShopInputError &) = default;
};
