/*
 * Answers the shop store's calls from two lists, so that models can be tested without a database.
 * Stock is not kept as a number: it is the sum of a product's movement deltas. A write passes its
 * checks first and only then changes a list, counts itself in `writes` and raises the revision,
 * whose signal tells listeners to read again. The public reads pass through read(), which can
 * throw, while sum() does not, so correctStock still works out the stock while reads are set to
 * fail.
 */
#include "FakeShopStore.h"

#include "domain/shop/ShopCountInput.h"
#include "domain/shop/ShopStockCorrection.h"
#include "domain/values/TextInput.h"
#include "persistence/errors/CRMError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ShopGate FakeShopStore::openGate()
{
    // productIncludesShop is the one field checkGate looks at, so setting it is enough to open the
    // gate here.
    ShopGate gate;
    gate.productIncludesShop = true;
    return gate;
}

QUuid FakeShopStore::addProduct(const QString &name, qint64 stock, std::optional<qint64> minimum,
                                bool active, std::optional<QString> brand, qint64 priceCents)
{
    ShopProductRecord product;
    product.id = QUuid::createUuid();
    product.name = name;
    product.brand = std::move(brand);
    product.salePriceCents = priceCents;
    product.minimumStock = minimum;
    product.isActive = active;
    storedProducts.append(product);
    // A stock of 0 leaves the history empty. Any other value, negative ones included, becomes one
    // movement at a fixed time, earlier than the fixed time that recordRestock and correctStock
    // use.
    if (stock != 0)
        storedMovements.append({QUuid::createUuid(), product.id,
                                QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), stock,
                                StockMovementReasonValue::OpeningBalance, std::nullopt, std::nullopt,
                                {}});
    return product.id;
}

void FakeShopStore::addMovement(const QUuid &productID, qint64 delta, StockMovementReason reason,
                                const QDateTime &at, std::optional<QString> note)
{
    storedMovements.append(
        {QUuid::createUuid(), productID, at, delta, reason, std::nullopt, std::move(note), {}});
    // Comes after the append, so a listener that reads on the signal already finds the movement.
    bump();
}

void FakeShopStore::commitElsewhere()
{
    bump();
}

void FakeShopStore::read() const
{
    // Rethrowing keeps the type of the exception, so a model meets the same CRMError that the test
    // has set.
    if (failReads)
        std::rethrow_exception(failReads);
}

QList<ShopProductStock> FakeShopStore::products(bool includeInactive) const
{
    // Counted before read() can throw, so failed attempts count as well.
    ++productReads;
    read();
    QList<ShopProductStock> result;
    for (const ShopProductRecord &product : storedProducts) {
        if (includeInactive || product.isActive)
            result.append({product, sum(product.id)});
    }
    // Sorts by name as the locale orders it. Products whose names compare equal stay in the order
    // they were added.
    std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
        return a.product.name.localeAwareCompare(b.product.name) < 0;
    });
    return result;
}

std::optional<ShopProductRecord> FakeShopStore::product(const QUuid &id) const
{
    read();
    for (const ShopProductRecord &product : storedProducts) {
        if (product.id == id)
            return product;
    }
    return std::nullopt;
}

// An id without movements, even an unknown one, gives 0 and not nullopt.
std::optional<qint64> FakeShopStore::stock(const QUuid &productID) const
{
    ++stockReads;
    read();
    return sum(productID);
}

qint64 FakeShopStore::sum(const QUuid &productID) const
{
    qint64 total = 0;
    for (const ShopStockMovementRecord &movement : storedMovements) {
        if (movement.productID == productID)
            total += movement.deltaQuantity;
    }
    return total;
}

QList<ShopStockMovementRecord> FakeShopStore::movements(const QUuid &productID) const
{
    read();
    QList<ShopStockMovementRecord> found;
    for (const ShopStockMovementRecord &movement : storedMovements) {
        if (movement.productID == productID)
            found.append(movement);
    }
    // Newest first. At equal times the id as upper-case text decides, in descending order, so the
    // result does not hang on the order of insertion.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a.occurredAt != b.occurredAt)
            return a.occurredAt > b.occurredAt;
        return a.id.toString().toUpper() > b.id.toString().toUpper();
    });
    return found;
}

void FakeShopStore::checkGate(const ShopGate &gate)
{
    if (!gate.productIncludesShop)
        throw CRMError::plain(CRMError::Kind::ShopNotEnabled);
}

// Returns a reference into storedProducts, so callers change the entry in place; it must not be
// kept across a change of the list. recordRestock and correctStock call this only for the notFound
// it throws on an unknown id.
ShopProductRecord &FakeShopStore::stored(const QUuid &id)
{
    for (ShopProductRecord &product : storedProducts) {
        if (product.id == id)
            return product;
    }
    throw CRMError::notFound(SyncEntityType::ShopProduct);
}

void FakeShopStore::bump()
{
    // The number changes before the signal, so a slot that asks for revision() gets the new one.
    ++m_revision;
    Q_EMIT revisionChanged();
}

QUuid FakeShopStore::createProduct(const ShopProductDraft &draft, const ShopGate &gate)
{
    checkGate(gate);
    if (TextInput::isBlank(draft.name))
        throw CRMError::shopInvalid({u"Bitte einen Namen für das Produkt eingeben."_s});
    // An opening stock that yields no count becomes 0, and addProduct then books no movement.
    // Price, brand and minimum are not taken from the draft but are addProduct's defaults.
    const QUuid id = addProduct(draft.name.trimmed(),
                                ShopCountInput(draft.openingStock).count().value_or(0));
    ++writes;
    bump();
    return id;
}

SaveOutcome FakeShopStore::updateProduct(const QUuid &id, const ShopProductDraft &draft,
                                         const ShopProductDraft &baseline, const ShopGate &gate)
{
    checkGate(gate);
    ShopProductRecord &product = stored(id);
    // With baseline "A" and draft "B", a stored "C" is a conflict, while a stored "A" is saved as
    // "B".
    if (ShopProductDraft(product).name != baseline.name && draft.name != baseline.name)
        throw CRMError::editConflict(SyncEntityType::ShopProduct, {u"name"_s});
    if (draft.name == product.name)
        return SaveOutcome::Unchanged;
    product.name = draft.name;
    ++writes;
    bump();
    return SaveOutcome::Saved;
}

SaveOutcome FakeShopStore::setProductActive(const QUuid &id, bool active, const ShopGate &gate)
{
    checkGate(gate);
    ShopProductRecord &product = stored(id);
    // Returns before the write is counted, so asking for the present state raises no revision.
    if (product.isActive == active)
        return SaveOutcome::Unchanged;
    product.isActive = active;
    ++writes;
    bump();
    return SaveOutcome::Saved;
}

QUuid FakeShopStore::recordRestock(const QUuid &productID, qint64 quantity, const QString &note,
                                   const ShopGate &gate)
{
    checkGate(gate);
    if (quantity < 1 || quantity > 100000)
        throw CRMError::shopInvalid({u"Die Menge muss zwischen 1 und 100000 liegen."_s});
    stored(productID);
    ++writes;
    // addMovement raises the revision itself, so bump() is not called here as well.
    addMovement(productID, quantity, StockMovementReasonValue::Restock,
                QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC),
                TextInput::optional(note));
    return storedMovements.last().id;
}

std::optional<QUuid> FakeShopStore::correctStock(const QUuid &productID, qint64 counted,
                                                 const QString &note, const ShopGate &gate)
{
    checkGate(gate);
    if (counted < 0 || counted > 100000)
        throw CRMError::shopInvalid(
            {u"Der gezählte Bestand muss eine ganze Zahl zwischen 0 und 100000 sein."_s});
    stored(productID);
    // As the repository documents it: a difference too large to book is refused.
    if (ShopStockCorrection::exceedsLimit(counted, sum(productID)))
        throw CRMError::shopInvalid({u"Die Abweichung ist zu groß."_s});
    // Counted minus booked: with a stock of 4, a count of 6 gives +2 and a count of 1 gives -3. A
    // count that matches the stock gives no delta, and the call ends without a write.
    const auto delta = ShopStockCorrection::delta(counted, sum(productID));
    if (!delta)
        return std::nullopt;
    ++writes;
    addMovement(productID, delta->delta, delta->reason,
                QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC),
                TextInput::optional(note));
    return storedMovements.last().id;
}

#include "moc_FakeShopStore.cpp"
