#pragma once

#include "domain/shop/ShopSaleLineRecord.h"
#include "domain/shop/ShopSaleRecord.h"
#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>

/**
 * One sale as the sales screens show it: the records this device holds for it and what the shop
 * core derives from them (transfer state, storno allowed, status line, texts).
 */
struct ShopSaleFacts
{
    enum class Transfer { Complete, Incomplete, VoidIncomplete };

    ShopSaleRecord sale;
    /** By sort position. */
    QList<ShopSaleLineRecord> lines;
    Transfer transfer = Transfer::Complete;
    bool canVoid = false;
    /** "2 × Shampoo, 1 × Bürste"; empty without lines. */
    QString itemsText;
    QString dateTimeText;
    QString statusText;
    QString statusSymbol;
    StatusTone statusTone = StatusTone::Neutral;

    bool isVoided() const { return sale.status == ShopSaleStatusValue::Voided; }
    bool isCompleted() const { return sale.status == ShopSaleStatusValue::Completed; }

    friend bool operator==(const ShopSaleFacts &, const ShopSaleFacts &) = default;
};
