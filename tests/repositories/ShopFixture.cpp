/*
 * Builds shop data for tests in two ways. Products made from drafts go through the repository and
 * its gate, while the add functions insert rows directly into the context, where a test can still
 * alter them before it calls save. Direct rows are not checked against each other, which allows
 * states such as a sale whose lines have not arrived.
 */
#include "ShopFixture.h"

#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"

using namespace Qt::StringLiterals;

namespace {

// Each row gets a random id and the same fixed instant, so a test about order must set times or
// ids itself.
template <typename T>
T *stampedShopRow(StoreContext &context)
{
    T *row = context.insert<T>(T::entityName);
    row->setId(QUuid::createUuid());
    row->stampNew(testInstant());
    return row;
}

} // namespace

ShopProductDraft ShopFixture::productDraft(const QString &name, const QString &price)
{
    ShopProductDraft draft;
    draft.name = name;
    draft.salePrice = price;
    return draft;
}

QUuid ShopFixture::createProduct(const QString &name, const QString &opening,
                                 const QString &purchase)
{
    // The sale price is the default of productDraft; stock and purchase price stay empty unless
    // given.
    ShopProductDraft draft = productDraft(name);
    draft.openingStock = opening;
    draft.purchasePrice = purchase;
    return repository().createShopProduct(draft, openGate());
}

ShopSaleDraft ShopFixture::saleDraft(const QList<std::pair<QUuid, qint64>> &lines) const
{
    ShopSaleDraft draft;
    draft.id = QUuid::createUuid();
    // The line price is 2,00 whatever the product's own price is, so the margin depends only on
    // quantity and purchase price.
    for (const auto &[product, quantity] : lines)
        draft.lines.append({QUuid::createUuid(), product, quantity, u"2,00"_s});
    draft.paymentMethod = ShopPaymentMethod(ShopPaymentMethodValue::Cash);
    draft.saleDate = today();
    return draft;
}

ShopProductMO *ShopFixture::addShopProduct(const QString &name)
{
    auto *product = stampedShopRow<ShopProductMO>(context());
    product->setName(name);
    // In cents, the same 2,00 that saleDraft charges.
    product->setSalePriceCents(200);
    product->setIsActive(true);
    return product;
}

ShopSaleMO *ShopFixture::addShopSale(qint64 lineCount, const QString &status)
{
    auto *sale = stampedShopRow<ShopSaleMO>(context());
    sale->setSaleDate(today().isoString());
    sale->setStatus(status);
    sale->setPaymentMethod(u"cash"_s);
    // The number of lines the sale claims to have. No lines are added here, so 1 without an
    // addShopLine call makes an incomplete sale.
    sale->setLineCount(lineCount);
    return sale;
}

ShopSaleLineMO *ShopFixture::addShopLine(const ShopSaleMO &sale, const QUuid &productID,
                                         qint64 quantity, qint64 sortIndex)
{
    auto *line = stampedShopRow<ShopSaleLineMO>(context());
    line->setSaleID(*sale.id());
    line->setProductID(productID);
    line->setProductNameSnapshot(u"Produkt"_s);
    line->setQuantity(quantity);
    line->setUnitPriceCents(200);
    // Kept consistent with quantity and unit price: 3 pieces give 600 cents.
    line->setLineTotalCents(quantity * 200);
    line->setSortIndex(sortIndex);
    return line;
}

ShopStockMovementMO *ShopFixture::addShopMovement(const QUuid &productID, qint64 delta,
                                                  const QString &reason,
                                                  const std::optional<QUuid> &saleID)
{
    auto *movement = stampedShopRow<ShopStockMovementMO>(context());
    movement->setProductID(productID);
    movement->setOccurredAt(testInstant());
    // Signed: sales take stock away with a negative number, and a product's stock is the sum of
    // these rows.
    movement->setDeltaQuantity(delta);
    movement->setReason(reason);
    movement->setSaleID(saleID);
    return movement;
}
