#pragma once

#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopSaleDetail.h"
#include "domain/shop/ShopStatistics.h"

#include "base/time/CalendarDate.h"
#include "persistence/store/StoreContext.h"
#include "repositories/ShopRowScans.h"
#include "repositories/StampedValue.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

/**
 * The rows of one entity by row id, kept between saves: a save makes it read again only the
 * rows it inserted, changed or deleted, or all of them when the store cannot tell which.
 */
template <typename Record>
class KeptShopRows
{
public:
    using Rows = ShopRowScans::Rows<Record>;

    /** `read(context, rowIds)` reads as ShopRowScans does. Outside a commit only. */
    template <typename Read>
    const Rows &current(StoreContext &context, QStringView entity, Read &&read)
    {
        const qint64 stamp = context.changeStamp(entity);
        if (m_stamp && *m_stamp == stamp)
            return m_rows;
        std::optional<QList<qint64>> changed;
        if (m_stamp)
            changed = context.changedRowsSince(entity, *m_stamp);
        m_stamp.reset(); // a failed read below leaves nothing half kept
        if (!changed) {
            m_rows = read(context, std::nullopt);
        } else {
            for (const qint64 rowId : std::as_const(*changed))
                m_rows.erase(rowId);
            Rows fresh = read(context, changed);
            m_rows.merge(fresh);
        }
        m_stamp = stamp;
        return m_rows;
    }

private:
    std::optional<qint64> m_stamp;
    Rows m_rows;
};

/** The shop reads that walk whole entities, kept between saves that leave the shop alone. */
struct KeptShop
{
    KeptShopRows<ShopSaleRecord> saleRows;
    KeptShopRows<ShopSaleLineRecord> lineRows;
    KeptShopRows<ShopStockMovementRecord> saleMovementRows;
    KeptShopRows<std::pair<QUuid, qint64>> stockDeltas;

    /** Stock by product, from the movements. */
    StampedValue<QHash<QUuid, std::optional<qint64>>> stock;
    /** Every product, in the store's order. */
    StampedValue<QList<ShopProductRecord>> products;
    /** Every sale with its lines and movements, newest first. */
    StampedValue<QList<ShopSaleDetail>> sales;
    struct Figures
    {
        CalendarDate today;
        ShopStatistics statistics;
    };
    /** The figures of one day; another day computes afresh. */
    StampedValue<Figures> figures;
};
