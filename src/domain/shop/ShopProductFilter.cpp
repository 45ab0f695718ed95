#include "domain/shop/ShopProductFilter.h"

#include "domain/values/SearchNormalizer.h"

QList<ShopProductStock> ShopProductFilter::apply(const QList<ShopProductStock> &items) const
{
    const QStringList words = SearchNormalizer::queryWords(query);
    QList<ShopProductStock> kept;
    for (const ShopProductStock &item : items) {
        if (!showInactive && !item.product.isActive)
            continue;
        if (!words.isEmpty()
            && !SearchNormalizer::matches(
                words, SearchNormalizer::prepare({item.product.name,
                                                  item.product.brand.value_or(QString()),
                                                  item.product.note.value_or(QString())})))
            continue;
        kept.append(item);
    }
    return kept;
}
