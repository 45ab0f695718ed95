#pragma once

#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"
#include "domain/shop/ShopStockMovementRecord.h"
#include "domain/shop/ShopTransferState.h"
#include "domain/values/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>

/** The status line of a sale. */
struct ShopSaleStatusDisplay
{
    QString text;
    /** The name of the symbol shown before it. */
    QString systemImage;
    StatusTone tone = StatusTone::Neutral;

    friend bool operator==(const ShopSaleStatusDisplay &, const ShopSaleStatusDisplay &) = default;
};

/** A sale with the lines and stock movements this device holds for it. */
struct ShopSaleDetail
{
    ShopSaleRecord sale;
    /** By sortIndex. */
    QList<ShopSaleLineRecord> lines;
    /** The movements booked for this sale: its sale movements and any return movements. */
    QList<ShopStockMovementRecord> movements;

    const QUuid &id() const { return sale.id; }

    ShopTransferState transferState() const;
    /** Completed, complete and without a return movement. */
    bool canVoid() const;
    /** "2 × Shampoo, 1 × Bürste". */
    QString itemsText() const;
    ShopSaleStatusDisplay statusDisplay() const;
    /** Date and time when recorded on the sale day, else the sale day alone. */
    QString dateTimeText() const;

    friend bool operator==(const ShopSaleDetail &, const ShopSaleDetail &) = default;
};
