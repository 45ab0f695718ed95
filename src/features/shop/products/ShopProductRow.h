#pragma once

#include "domain/shop/ShopProductStock.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

/** One row of the product and stock tables, with the keys the tables sort by. */
struct ShopProductRow
{
    ShopProductStock item;

    QUuid id() const { return item.product.id; }
    /** The name, lower-cased without regard to a locale. */
    QString nameKey() const;
    /** The brand lower-cased; empty without a brand. */
    QString brandKey() const;
    qint64 priceKey() const { return item.product.salePriceCents; }
    /** Absent for a stock that left the 64-bit range; it sorts first. */
    std::optional<qint64> stockKey() const { return item.stock; }

    friend bool operator==(const ShopProductRow &, const ShopProductRow &) = default;
};

/** A key the tables sort by, with its direction. */
struct ShopProductSortKey
{
    enum class Key { Name, Brand, Price, Stock };

    Key key = Key::Name;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(const ShopProductSortKey &, const ShopProductSortKey &) = default;
};

/** The tables' sort: by each key in turn; rows equal under all keys keep their order. */
class ShopProductSort
{
public:
    ShopProductSort() = delete;

    /** By name, ascending: how both tables start. */
    static QList<ShopProductSortKey> initial();
    /** A clicked header puts its key first, in the chosen direction; the others follow. */
    static QList<ShopProductSortKey> clicked(QList<ShopProductSortKey> order,
                                             ShopProductSortKey::Key key,
                                             Qt::SortOrder direction);
    /**
     * Texts compare in the German standard order with digits by their value, numbers
     * numerically; a stable sort.
     */
    static void sort(QList<ShopProductRow> &rows, const QList<ShopProductSortKey> &order);
};
