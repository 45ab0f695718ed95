/*
 * Narrows the product table in one pass: the switch for inactive products decides first, then the
 * search. An absent brand or note goes into the search as an empty text.
 */
#include "domain/shop/ShopProductFilter.h"

#include "domain/values/SearchNormalizer.h"

QList<ShopProductStock> ShopProductFilter::apply(const QList<ShopProductStock> &items) const
{
    QList<ShopProductStock> kept;
    for (const ShopProductStock &item : items) {
        if (!showInactive && !item.product.isActive)
            continue;
        if (SearchNormalizer::matches(query, {item.product.name, item.product.brand.value_or(QString()),
                                              item.product.note.value_or(QString())}))
            kept.append(item);
    }
    return kept;
}
