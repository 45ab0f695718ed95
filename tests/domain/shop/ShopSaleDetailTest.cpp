/*
 * Tests what a ShopSaleDetail derives from a sale, its lines and its stock movements: transfer
 * state, status text, whether it may be voided, item list and time. Both tests start from the same
 * complete sale of two products. The table builds a new detail for each row and applies one change
 * to it, so a differing answer comes from that change alone. The date checks instead alter a
 * single detail step by step, so their order matters.
 */
#include "domain/shop/ShopSaleDetail.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed ids let a later change add a return movement for exactly one of the two products.
const QUuid detailProductA = QUuid::fromString(u"00000000-0000-0000-0000-0000000000a1"_s);
const QUuid detailProductB = QUuid::fromString(u"00000000-0000-0000-0000-0000000000b1"_s);

ShopSaleLineRecord detailLine(const QUuid &product, qint64 quantity, const QString &name)
{
    ShopSaleLineRecord line;
    line.id = QUuid::createUuid();
    line.productID = product;
    line.productNameSnapshot = name;
    line.quantity = quantity;
    return line;
}

// Sets only id, product and reason, so the states expected below cannot rest on other details of a
// movement.
ShopStockMovementRecord detailMovement(const QUuid &product, StockMovementReasonValue reason)
{
    ShopStockMovementRecord movement;
    movement.id = QUuid::createUuid();
    movement.productID = product;
    movement.reason = reason;
    return movement;
}

/** Two lines of two products, both sale movements there. */
ShopSaleDetail twoProductSale()
{
    ShopSaleDetail detail;
    detail.sale.id = QUuid::createUuid();
    // The arrived lines are measured against this count: removing a line without lowering it makes
    // the sale Incomplete.
    detail.sale.lineCount = 2;
    detail.lines = {detailLine(detailProductA, 2, u"Shampoo"_s), detailLine(detailProductB, 1, u"Bürste"_s)};
    detail.movements = {detailMovement(detailProductA, StockMovementReasonValue::Sale),
                        detailMovement(detailProductB, StockMovementReasonValue::Sale)};
    return detail;
}

} // namespace

TEST(ShopSaleDetail, TellsWhetherEveryPartHasArrived)
{
    struct Row
    {
        const char *what;
        std::function<void(ShopSaleDetail &)> change;
        ShopTransferState state;
        QString text;
        bool canVoid;
    };
    // Changes the status only; the return movements stay absent until a row appends them. One of
    // the two gives VoidIncomplete, both give Complete.
    const auto voided = [](ShopSaleDetail &d) { d.sale.status = ShopSaleStatusValue::Voided; };
    // A complete transfer alone does not permit voiding: canVoid is also false for a voided or
    // unknown status, and when a SaleVoid movement is there while the status still reads
    // completed. For a voided sale, a missing line outranks missing returns and gives Incomplete.
    // Zero expected lines with none present is complete.
    const Row rows[] = {
        {"complete", [](ShopSaleDetail &) {}, ShopTransferState::Complete, u"Abgeschlossen"_s, true},
        {"line missing", [](ShopSaleDetail &d) { d.lines.removeLast(); }, ShopTransferState::Incomplete,
         u"Wird übertragen …"_s, false},
        {"sale movement missing", [](ShopSaleDetail &d) { d.movements.removeLast(); },
         ShopTransferState::Incomplete, u"Wird übertragen …"_s, false},
        {"voided, line missing", [&](ShopSaleDetail &d) { voided(d); d.lines.removeLast(); },
         ShopTransferState::Incomplete, u"Storniert · wird übertragen …"_s, false},
        {"voided, one return missing", [&](ShopSaleDetail &d) {
             voided(d);
             d.movements.append(detailMovement(detailProductA, StockMovementReasonValue::SaleVoid));
         }, ShopTransferState::VoidIncomplete, u"Storniert · Rückbuchung wird übertragen …"_s, false},
        {"voided, complete", [&](ShopSaleDetail &d) {
             voided(d);
             d.movements.append(detailMovement(detailProductA, StockMovementReasonValue::SaleVoid));
             d.movements.append(detailMovement(detailProductB, StockMovementReasonValue::SaleVoid));
         }, ShopTransferState::Complete, u"Storniert"_s, false},
        {"return before the status", [](ShopSaleDetail &d) {
             d.movements.append(detailMovement(detailProductA, StockMovementReasonValue::SaleVoid));
         }, ShopTransferState::Complete, u"Abgeschlossen"_s, false},
        {"unknown status", [](ShopSaleDetail &d) { d.sale.status = ShopSaleStatus::fromRawValue(u"parked"_s); },
         ShopTransferState::Complete, u"Unbekannter Status (parked)"_s, false},
        {"no lines at all", [](ShopSaleDetail &d) { d.sale.lineCount = 0; d.lines.clear(); d.movements.clear(); },
         ShopTransferState::Complete, u"Abgeschlossen"_s, true},
    };
    for (const Row &row : rows) {
        ShopSaleDetail detail = twoProductSale();
        row.change(detail);
        EXPECT_EQ(detail.transferState(), row.state) << row.what;
        EXPECT_EQ(detail.statusDisplay().text, row.text) << row.what;
        EXPECT_EQ(detail.canVoid(), row.canVoid) << row.what;
    }
    // The table compares the text alone; here the symbol and the tone are checked along with it.
    ShopSaleDetail unknown = twoProductSale();
    unknown.sale.status = ShopSaleStatus::fromRawValue(u"parked"_s);
    EXPECT_EQ(unknown.statusDisplay(),
              (ShopSaleStatusDisplay{u"Unbekannter Status (parked)"_s, u"questionmark.circle"_s,
                                     StatusTone::Attention}));
    EXPECT_EQ(twoProductSale().statusDisplay(),
              (ShopSaleStatusDisplay{u"Abgeschlossen"_s, u"checkmark.circle"_s, StatusTone::Neutral}));
}

TEST(ShopSaleDetail, ShowsItsItemsAndWhenItHappened)
{
    ShopSaleDetail detail = twoProductSale();
    EXPECT_EQ(detail.itemsText(), u"2 × Shampoo, 1 × Bürste"_s);
    EXPECT_EQ(ShopSaleDetail().itemsText(), QString());

    const QTimeZone berlin("Europe/Berlin");
    // The clock time appears when the creation day equals the sale date. With creation on 15 March
    // and a sale date of 14 March, only the sale date is shown.
    detail.sale.sync.createdAt = QDateTime(QDate(2026, 3, 14), QTime(23, 30), berlin);
    detail.sale.saleDate = *CalendarDate::fromYearMonthDay(2026, 3, 14);
    EXPECT_EQ(detail.dateTimeText(), u"14.03.2026, 23:30"_s);
    detail.sale.sync.createdAt = QDateTime(QDate(2026, 3, 15), QTime(8, 5), berlin);
    EXPECT_EQ(detail.dateTimeText(), u"14.03.2026"_s);
    // Without a sale date, the creation time supplies both the day and the clock time.
    detail.sale.saleDate.reset();
    EXPECT_EQ(detail.dateTimeText(), u"15.03.2026, 08:05"_s);
}
