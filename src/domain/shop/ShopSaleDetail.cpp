/*
 * Judges how much of a sale this device holds and derives from that its status line and whether it
 * may be voided. transferState() is the base: it compares the held lines with the recorded line
 * count and looks for movements of the lines' products. statusDisplay() and canVoid() build on it.
 * Nothing is cached, so the answers follow the lists as they stand.
 */
#include "domain/shop/ShopSaleDetail.h"

#include "domain/calendar/SalonCalendar.h"
#include "domain/calendar/TimestampFormatting.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

// Collects product ids, not quantities: a single movement with the reason is enough for its
// product.
QSet<QUuid> productsMovedFor(const QList<ShopStockMovementRecord> &movements,
                             StockMovementReasonValue reason)
{
    QSet<QUuid> products;
    for (const ShopStockMovementRecord &movement : movements) {
        if (movement.reason == reason)
            products.insert(movement.productID);
    }
    return products;
}

// True for an empty list, which is why the caller compares the line count as well.
bool everyLineProductIn(const QList<ShopSaleLineRecord> &lines, const QSet<QUuid> &products)
{
    return std::all_of(lines.cbegin(), lines.cend(), [&](const ShopSaleLineRecord &line) {
        return products.contains(line.productID);
    });
}

} // namespace

ShopTransferState ShopSaleDetail::transferState() const
{
    // With a lineCount of 3 and two lines held, the sale is incomplete even if both products have
    // their sale movements.
    if (lines.size() != sale.lineCount
        || !everyLineProductIn(lines, productsMovedFor(movements, StockMovementReasonValue::Sale)))
        return ShopTransferState::Incomplete;
    // Reached only when the sale's own data is there, so a voided sale that also lacks lines
    // reports Incomplete instead.
    if (sale.status == ShopSaleStatusValue::Voided
        && !everyLineProductIn(lines, productsMovedFor(movements, StockMovementReasonValue::SaleVoid)))
        return ShopTransferState::VoidIncomplete;
    return ShopTransferState::Complete;
}

bool ShopSaleDetail::canVoid() const
{
    // A return movement may be held while the status still reads completed; it rules out voiding
    // as well.
    return sale.status == ShopSaleStatusValue::Completed
        && transferState() == ShopTransferState::Complete
        && std::none_of(movements.cbegin(), movements.cend(), [](const ShopStockMovementRecord &m) {
               return m.reason == StockMovementReasonValue::SaleVoid;
           });
}

QString ShopSaleDetail::itemsText() const
{
    QStringList items;
    for (const ShopSaleLineRecord &line : lines)
        items.append(QString::number(line.quantity) + u" × "_s + line.productNameSnapshot);
    return items.join(u", "_s);
}

ShopSaleStatusDisplay ShopSaleDetail::statusDisplay() const
{
    const QString transferring = u"clock.arrow.circlepath"_s;
    const bool voided = sale.status == ShopSaleStatusValue::Voided;
    // The transfer state outranks the status, so an unknown status is named only once the data is
    // complete.
    switch (transferState()) {
    case ShopTransferState::Incomplete:
        return {voided ? u"Storniert · wird übertragen …"_s : u"Wird übertragen …"_s, transferring,
                StatusTone::Attention};
    case ShopTransferState::VoidIncomplete:
        return {u"Storniert · Rückbuchung wird übertragen …"_s, transferring, StatusTone::Attention};
    case ShopTransferState::Complete:
        break;
    }
    if (!sale.status.isRecognized())
        return {u"Unbekannter Status ("_s + sale.status.unrecognizedText() + u')',
                u"questionmark.circle"_s, StatusTone::Attention};
    if (voided)
        return {u"Storniert"_s, u"arrow.uturn.backward.circle"_s, StatusTone::Neutral};
    return {u"Abgeschlossen"_s, u"checkmark.circle"_s, StatusTone::Neutral};
}

QString ShopSaleDetail::dateTimeText() const
{
    // For a sale entered on a later day the creation time would not belong to the sale day, so the
    // day stands alone. An undated sale falls back on its creation time.
    if (!sale.saleDate || SalonCalendar::today(sale.sync.createdAt) == *sale.saleDate)
        return TimestampFormatting::display(sale.sync.createdAt);
    return sale.saleDate->germanDisplay();
}
