/*
 * Reads sales, sale lines and sale movements from columns straight into records. Each scan names
 * its own columns first, and shopScanColumns() adds the bookkeeping ones behind them. Values are
 * then read by position, so a list of names and the indexes used below it must change together. A
 * missing required value throws out of the loop, so the caller gets no partial list.
 */
#include "repositories/ShopRowScans.h"

#include "persistence/model/MappingSupport.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace {

// shopScanSync() reads these four by their offset from the first, so their order here must match
// its offsets.
QStringList shopScanColumns(QStringList own)
{
    return own << u"createdAt"_s << u"updatedAt"_s << u"localVersion"_s << u"serverRevision"_s;
}

/** The bookkeeping columns that shopScanColumns() put after the `first` own ones. */
SyncMetadata shopScanSync(const RowScan &row, int first, SyncEntityType kind)
{
    SyncMetadata sync;
    sync.createdAt = requireValue(row.instant(first), kind);
    sync.updatedAt = requireValue(row.instant(first + 1), kind);
    // A missing local version counts as 0, while a missing server revision stays empty and so can
    // be told from revision 0.
    sync.localVersion = row.int64(first + 2).value_or(0);
    sync.serverRevision = row.int64(first + 3);
    return sync;
}

} // namespace

QList<ShopSaleRecord> ShopRowScans::sales(StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopSale;
    // Twelve own columns take the indexes 0 to 11, so the bookkeeping starts at 12 and
    // serverRevision is at 15.
    RowScan row = context.scan(u"ShopSale", shopScanColumns({
        u"id"_s, u"saleDate"_s, u"status"_s, u"paymentMethod"_s, u"clientID"_s, u"visitID"_s,
        u"totalCents"_s, u"lineCount"_s, u"note"_s, u"voidedAt"_s, u"voidNote"_s, u"isDemoRecord"_s}));
    // Declared outside the loop so that what they hold lasts for the whole scan; inside it they
    // would start empty at each row.
    TextMemo<std::optional<CalendarDate>> days;
    TextMemo<ShopSaleStatus> statuses;
    TextMemo<ShopPaymentMethod> methods;
    QList<ShopSaleRecord> records;
    while (row.next()) {
        ShopSaleRecord record;
        record.id = requireValue(row.uuid(0), kind);
        // A sale without a day is not treated as corrupt: the field keeps its default. The status
        // and payment method below are required.
        if (const auto day = row.utf8(1))
            record.saleDate = days.get(*day, [](const QString &text) {
                return CalendarDate::fromIsoString(text);
            });
        record.status = statuses.get(requireValue(row.utf8(2), kind), ShopSaleStatus::fromRawValue);
        record.paymentMethod = methods.get(requireValue(row.utf8(3), kind), ShopPaymentMethod::fromRawValue);
        record.clientID = row.uuid(4);
        record.visitID = row.uuid(5);
        record.totalCents = row.int64(6).value_or(0);
        record.lineCount = row.int64(7).value_or(0);
        record.note = row.text(8);
        record.voidedAt = row.instant(9);
        record.voidNote = row.text(10);
        record.isDemoRecord = row.flag(11).value_or(false);
        record.sync = shopScanSync(row, 12, kind);
        records.append(std::move(record));
    }
    return records;
}

QList<ShopSaleLineRecord> ShopRowScans::lines(StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopSaleLine;
    // Nine own columns, 0 to 8, so the bookkeeping starts at 9.
    RowScan row = context.scan(u"ShopSaleLine", shopScanColumns({
        u"id"_s, u"saleID"_s, u"productID"_s, u"productNameSnapshot"_s, u"quantity"_s,
        u"unitPriceCents"_s, u"lineTotalCents"_s, u"purchasePriceCentsSnapshot"_s, u"sortIndex"_s}));
    SharedTexts names;
    QList<ShopSaleLineRecord> records;
    while (row.next()) {
        ShopSaleLineRecord record;
        record.id = requireValue(row.uuid(0), kind);
        record.saleID = requireValue(row.uuid(1), kind);
        record.productID = requireValue(row.uuid(2), kind);
        // The missing case passes through the shared names first and is caught by requireValue()
        // afterwards.
        record.productNameSnapshot = requireValue(names.get(row.utf8(3)), kind);
        record.quantity = row.int64(4).value_or(0);
        record.unitPriceCents = row.int64(5).value_or(0);
        record.lineTotalCents = row.int64(6).value_or(0);
        // Left empty when absent, unlike the amounts above, so an unknown purchase price is not
        // taken for a price of 0.
        record.purchasePriceCentsSnapshot = row.int64(7);
        record.sortIndex = row.int64(8).value_or(0);
        record.sync = shopScanSync(row, 9, kind);
        records.append(std::move(record));
    }
    return records;
}

QList<ShopStockMovementRecord> ShopRowScans::saleMovements(StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopStockMovement;
    // The sale's id comes first because it decides whether the rest of the row is read. Seven own
    // columns put the bookkeeping at 7.
    RowScan row = context.scan(u"ShopStockMovement", shopScanColumns({
        u"saleID"_s, u"id"_s, u"productID"_s, u"occurredAt"_s, u"deltaQuantity"_s, u"reason"_s,
        u"note"_s}));
    TextMemo<StockMovementReason> reasons;
    QList<ShopStockMovementRecord> records;
    while (row.next()) {
        // Restocks and corrections belong to no sale and are skipped unread.
        const auto saleID = row.uuid(0);
        // Stands before the first requireValue(), so a movement without a sale cannot fail the
        // scan, even when it lacks other values.
        if (!saleID)
            continue;
        ShopStockMovementRecord record;
        record.saleID = saleID;
        record.id = requireValue(row.uuid(1), kind);
        record.productID = requireValue(row.uuid(2), kind);
        record.occurredAt = requireValue(row.instant(3), kind);
        record.deltaQuantity = row.int64(4).value_or(0);
        record.reason = reasons.get(requireValue(row.utf8(5), kind), StockMovementReason::fromRawValue);
        record.note = row.text(6);
        record.sync = shopScanSync(row, 7, kind);
        records.append(std::move(record));
    }
    return records;
}
