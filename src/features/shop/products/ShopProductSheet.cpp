/*
 * Turns a sheet route into a text id made of its kind and product; Create leaves productID out and
 * therefore has one fixed id.
 */
#include "features/shop/products/ShopProductSheet.h"

#include "base/text/UuidText.h"

using namespace Qt::StringLiterals;

QString ShopProductSheet::id() const
{
    switch (kind) {
    case Kind::Edit:
        return u"edit-"_s + uuidUpperText(productID);
    case Kind::Restock:
        return u"restock-"_s + uuidUpperText(productID);
    case Kind::Correct:
        return u"correct-"_s + uuidUpperText(productID);
    case Kind::History:
        return u"history-"_s + uuidUpperText(productID);
    case Kind::Create:
        break;
    }
    return u"create"_s;
}
