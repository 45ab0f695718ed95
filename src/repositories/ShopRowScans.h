#pragma once

#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"
#include "domain/shop/ShopStockMovementRecord.h"

#include <QtCore/QList>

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

    static QList<ShopSaleRecord> sales(StoreContext &context);
    static QList<ShopSaleLineRecord> lines(StoreContext &context);
    /** The movements that belong to a sale. */
    static QList<ShopStockMovementRecord> saleMovements(StoreContext &context);
};
