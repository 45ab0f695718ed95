/*
 * Builds a product's label and drops the parentheses when the brand is absent or empty.
 */
#include "domain/shop/ShopProductRecord.h"

using namespace Qt::StringLiterals;

QString ShopProductRecord::displayName() const
{
    if (!brand || brand->isEmpty())
        return name;
    return name + u" ("_s + *brand + u')';
}
