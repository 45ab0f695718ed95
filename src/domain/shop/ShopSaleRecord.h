#pragma once

#include "base/time/CalendarDate.h"
#include "domain/shop/ShopPaymentMethod.h"
#include "domain/shop/ShopSaleStatus.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One sale; never edited after it was recorded, only voided. */
struct ShopSaleRecord
{
    QUuid id;
    /** A sale may arrive without a readable day. */
    std::optional<CalendarDate> saleDate;
    ShopSaleStatus status = ShopSaleStatusValue::Completed;
    ShopPaymentMethod paymentMethod = ShopPaymentMethodValue::Cash;
    std::optional<QUuid> clientID;
    /** Only together with a client. */
    std::optional<QUuid> visitID;
    qint64 totalCents = 0;
    /** The number of lines the sale was recorded with, to tell whether all have arrived. */
    qint64 lineCount = 0;
    std::optional<QString> note;
    std::optional<QDateTime> voidedAt;
    std::optional<QString> voidNote;
    bool isDemoRecord = false;
    SyncMetadata sync;

    friend bool operator==(const ShopSaleRecord &, const ShopSaleRecord &) = default;
};
