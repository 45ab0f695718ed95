/*
 * Supplies shop data in two forms: products and sales as rows inserted into a store, sale lines
 * and stock movements as JSON snapshots built from payload structs without a store. The amounts
 * fit together, so a sale, its line and its product can be used in one test.
 */
#include "ShopSnapshots.h"

#include "base/json/JsonObjectWriter.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "sync/payloads/ShopSaleLinePayloadV6.h"
#include "sync/payloads/ShopStockMovementPayloadV6.h"

#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

namespace {

// Fills the bookkeeping shared by both shop rows. Each call draws a new id, so two rows do not
// collide.
template <typename Row>
Row *stampedShopRow(Row *row)
{
    row->setId(QUuid::createUuid());
    row->setCreatedAt(testInstant());
    row->setUpdatedAt(testInstant(60));
    row->setLocalVersion(1);
    return row;
}

} // namespace

ShopProductMO *addShopProduct(StoreContext &context)
{
    auto *product = stampedShopRow(context.insert<ShopProductMO>(ShopProductMO::entityName));
    product->setName(u"Fellshampoo"_s);
    product->setSalePriceCents(1290);
    product->setIsActive(true);
    return product;
}

ShopSaleMO *addShopSale(StoreContext &context)
{
    auto *sale = stampedShopRow(context.insert<ShopSaleMO>(ShopSaleMO::entityName));
    sale->setSaleDate(u"2026-03-01"_s);
    sale->setStatus(u"completed"_s);
    sale->setPaymentMethod(u"cash"_s);
    // Total and line count match one line from saleLineSnapshot(): 1 piece at 1290 cents.
    sale->setTotalCents(1290);
    sale->setLineCount(1);
    return sale;
}

// The two ids are taken over as given and not looked up, so a snapshot can also refer to records
// that no store holds.
JSONValue saleLineSnapshot(const QUuid &saleID, const QUuid &productID)
{
    ShopSaleLinePayloadV6 line;
    line.id = QUuid::createUuid();
    line.saleID = saleID;
    line.productID = productID;
    line.productNameSnapshot = u"Fellshampoo"_s;
    line.quantity = 1;
    line.unitPriceCents = 1290;
    // Has to equal quantity times unit price, here 1 × 1290.
    line.lineTotalCents = 1290;
    line.createdAt = testInstant();
    line.updatedAt = testInstant(60);
    return line.toJson().toValue();
}

JSONValue movementSnapshot(const QUuid &productID)
{
    ShopStockMovementPayloadV6 movement;
    movement.id = QUuid::createUuid();
    movement.productID = productID;
    movement.occurredAt = testInstant();
    // A positive delta adds stock, in keeping with the reason restock.
    movement.deltaQuantity = 5;
    movement.reason = u"restock"_s;
    movement.createdAt = testInstant();
    movement.updatedAt = testInstant(60);
    return movement.toJson().toValue();
}
