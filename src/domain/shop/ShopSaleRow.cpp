/*
 * Builds a text key that starts with the ISO day, so text order follows the days and undated sales
 * sort as the lowest.
 */
#include "domain/shop/ShopSaleRow.h"

using namespace Qt::StringLiterals;

QString ShopSaleRow::sortKey() const
{
    const QString day = detail.sale.saleDate ? detail.sale.saleDate->isoString() : u"0000-00-00"_s;
    return day + u'|' + QString::number(detail.sale.sync.createdAt.toMSecsSinceEpoch());
}
