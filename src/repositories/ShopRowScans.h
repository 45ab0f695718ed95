#pragma once

#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"
#include "domain/shop/ShopStockMovementRecord.h"

#include <QtCore/QList>

#include <map>
#include <optional>

class StoreContext;

/**
 * The shop records of whole entities read as row scans, without making one object per row,
 * as the entity classes' makeRecord() reads them. Throws CRMError::corruptRecord of the kind
 * for a row that lacks a value it must have.
 */
class ShopRowScans
{
public:
    ShopRowScans() = delete;

    /** Records by row id, in row order. */
    template <typename Record>
    using Rows = std::map<qint64, Record>;
    /** Only these rows when given (StoreContext::changedRowsSince()); rows gone are skipped. */
    using RowIds = std::optional<QList<qint64>>;

    static Rows<ShopSaleRecord> sales(StoreContext &context, const RowIds &rowIds = std::nullopt);
    static Rows<ShopSaleLineRecord> lines(StoreContext &context, const RowIds &rowIds = std::nullopt);
    /** The movements that belong to a sale. */
    static Rows<ShopStockMovementRecord> saleMovements(StoreContext &context,
                                                       const RowIds &rowIds = std::nullopt);
    /** Product and delta of every movement with a product. */
    static Rows<std::pair<QUuid, qint64>> stockDeltas(StoreContext &context,
                                                      const RowIds &rowIds = std::nullopt);
    /** The records of the rows, in row order. */
    template <typename Record>
    static QList<Record> records(const Rows<Record> &rows)
    {
        QList<Record> list;
        list.reserve(qsizetype(rows.size()));
        for (const auto &[rowId, record] : rows)
            list.append(record);
        return list;
    }
};
