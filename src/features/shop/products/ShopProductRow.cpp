/*
 * Supplies the sort keys of a product row and the multi-key sort of the tables. A header click
 * goes through clicked(), which reorders the key list; sort() then walks that list for each pair
 * of rows until one key tells them apart.
 */
#include "features/shop/products/ShopProductRow.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>

namespace {

// Built once on first use, as the sort asks for it in each text comparison. Numeric mode puts "Gel
// 2" before "Gel 10".
const QCollator &shopRowCollator()
{
    static const QCollator collator = [] {
        QCollator made{QLocale(QLocale::German, QLocale::Germany)};
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseSensitive);
        return made;
    }();
    return collator;
}

int shopRowCompare(const ShopProductRow &a, const ShopProductRow &b, ShopProductSortKey::Key key)
{
    switch (key) {
    case ShopProductSortKey::Key::Name:
        return shopRowCollator().compare(a.nameKey(), b.nameKey());
    case ShopProductSortKey::Key::Brand:
        return shopRowCollator().compare(a.brandKey(), b.brandKey());
    case ShopProductSortKey::Key::Price:
        return a.priceKey() < b.priceKey() ? -1 : (a.priceKey() > b.priceKey() ? 1 : 0);
    // An empty optional is less than any value, so an absent stock comes before -3 when ascending
    // and after it when descending.
    case ShopProductSortKey::Key::Stock:
        return a.stockKey() < b.stockKey() ? -1 : (b.stockKey() < a.stockKey() ? 1 : 0);
    }
    return 0;
}

} // namespace

QString ShopProductRow::nameKey() const
{
    return item.product.name.toLower();
}

QString ShopProductRow::brandKey() const
{
    return item.product.brand.value_or(QString()).toLower();
}

QList<ShopProductSortKey> ShopProductSort::initial()
{
    return {{ShopProductSortKey::Key::Name, Qt::AscendingOrder}};
}

QList<ShopProductSortKey> ShopProductSort::clicked(QList<ShopProductSortKey> order,
                                                   ShopProductSortKey::Key key,
                                                   Qt::SortOrder direction)
{
    // Removing the key first keeps it from appearing twice. From [Name ascending], a click for
    // Price descending gives [Price descending, Name ascending]; Name then breaks ties between
    // equal prices.
    order.removeIf([key](const ShopProductSortKey &entry) { return entry.key == key; });
    order.prepend({key, direction});
    return order;
}

void ShopProductSort::sort(QList<ShopProductRow> &rows, const QList<ShopProductSortKey> &order)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&order](const ShopProductRow &a, const ShopProductRow &b) {
                         for (const ShopProductSortKey &entry : order) {
                             const int compared = shopRowCompare(a, b, entry.key);
                             if (compared != 0)
                                 return entry.order == Qt::AscendingOrder ? compared < 0
                                                                          : compared > 0;
                         }
                         // Equal rows must compare as false in both directions, or the ordering
                         // std::stable_sort relies on would be broken.
                         return false;
                     });
}
