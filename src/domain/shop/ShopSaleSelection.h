#pragma once

#include <QtCore/QUuid>

/** Which sales a shop sales read returns: all, one, or those of a client or a visit. */
struct ShopSaleSelection
{
    enum class Field { All, Id, Client, Visit };

    Field field = Field::All;
    QUuid id;

    static ShopSaleSelection all() { return {}; }
    static ShopSaleSelection sale(const QUuid &id) { return {Field::Id, id}; }
    static ShopSaleSelection client(const QUuid &id) { return {Field::Client, id}; }
    static ShopSaleSelection visit(const QUuid &id) { return {Field::Visit, id}; }

    friend bool operator==(const ShopSaleSelection &, const ShopSaleSelection &) = default;
};
