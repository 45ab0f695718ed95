/*
 * Keeps the shop's sales data in public fields that a test fills before a call and reads after it.
 * The loading methods first rethrow the exception planted for them and otherwise return the field
 * or a filtered copy. sell() runs its checks and then writes to both stored and soldDrafts, so a
 * later sales() or sale() finds the new entry, while voidSale() only notes the request in voids.
 * The static helpers build ready-made products and sales and touch no port.
 */
#include "FakeShopSalesPort.h"

#include "domain/values/Money.h"
#include "persistence/errors/CRMError.h"

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Null means that no failure is planted, and rethrowing a null exception_ptr would be undefined
// behaviour, hence the check. The pointer is not consumed: a planted failure repeats on every call
// until the test resets it.
void fakeShopSalesRethrow(const std::exception_ptr &error)
{
    if (error)
        std::rethrow_exception(error);
}

} // namespace

bool FakeShopSalesPort::isShopOpen()
{
    fakeShopSalesRethrow(openError);
    return open;
}

QList<ShopProductStock> FakeShopSalesPort::products()
{
    fakeShopSalesRethrow(productsError);
    return productList;
}

ShopSalesPort::People FakeShopSalesPort::people()
{
    fakeShopSalesRethrow(peopleError);
    return peopleData;
}

QList<ShopSaleFacts> FakeShopSalesPort::sales()
{
    fakeShopSalesRethrow(salesError);
    return stored;
}

// Shares salesError with sales() and salesOfVisit(), so one planted error fails all three lists. A
// sale without a client holds an empty optional, which never equals an id, and is left out.
QList<ShopSaleFacts> FakeShopSalesPort::salesOfClient(const QUuid &clientID)
{
    fakeShopSalesRethrow(salesError);
    QList<ShopSaleFacts> result;
    for (const auto &s : stored)
        if (s.sale.clientID == clientID)
            result.append(s);
    return result;
}

QList<ShopSaleFacts> FakeShopSalesPort::salesOfVisit(const QUuid &visitID)
{
    fakeShopSalesRethrow(salesError);
    QList<ShopSaleFacts> result;
    for (const auto &s : stored)
        if (s.sale.visitID == visitID)
            result.append(s);
    return result;
}

// Has an error of its own, so a test can let sell() succeed and make only the read-back fail. An
// unknown id is no error and gives an empty result.
std::optional<ShopSaleFacts> FakeShopSalesPort::sale(const QUuid &id)
{
    fakeShopSalesRethrow(saleError);
    for (const auto &s : stored)
        if (s.sale.id == id)
            return s;
    return std::nullopt;
}

ShopStatistics FakeShopSalesPort::statistics(CalendarDate)
{
    fakeShopSalesRethrow(statisticsError);
    return figures;
}

// The checks run in a fixed order: gate, planted error, merged quantity, duplicate id. Nothing is
// written before the last one passes, so a refused draft leaves stored and soldDrafts as they
// were.
QUuid FakeShopSalesPort::sell(const ShopSaleDraft &draft, CalendarDate)
{
    if (!open)
        throw CRMError::plain(CRMError::Kind::ShopNotEnabled);
    fakeShopSalesRethrow(sellError);
    // Quantities are summed per product before the limit is checked: two shampoo lines of 600 each
    // pass alone but merge to 1200 and are refused. Lines without a product do not count.
    QHash<QUuid, qint64> merged;
    for (const auto &line : draft.lines)
        if (line.productID)
            merged[*line.productID] += line.quantity;
    for (const qint64 quantity : std::as_const(merged))
        if (quantity > 999)
            throw CRMError::shopInvalid({u"Die Menge muss zwischen 1 und 999 liegen."_s});
    if (std::any_of(stored.begin(), stored.end(), [&](const ShopSaleFacts &s) { return s.sale.id == draft.id; }))
        throw CRMError::shopInvalid({u"Dieser Verkauf wurde bereits gespeichert."_s});
    ShopSaleFacts facts;
    facts.sale.id = draft.id;
    facts.sale.saleDate = draft.saleDate;
    facts.sale.clientID = draft.clientID;
    facts.sale.visitID = draft.visitID;
    // Only the head of the sale is filled; lines and display texts keep their defaults. A draft
    // without a computable total is stored with 0.
    facts.sale.totalCents = previewTotal(draft).value_or(0);
    if (draft.paymentMethod)
        facts.sale.paymentMethod = *draft.paymentMethod;
    // The newest sale goes to the front, so stored.first() is the one just sold.
    stored.prepend(facts);
    soldDrafts.append(draft);
    return draft.id;
}

// The entry in stored is not changed and the id is not looked up, so a test that needs a voided
// sale puts one there with voided().
void FakeShopSalesPort::voidSale(const QUuid &saleID, const QString &note)
{
    if (!open)
        throw CRMError::plain(CRMError::Kind::ShopNotEnabled);
    fakeShopSalesRethrow(voidError);
    voids.append({saleID, note});
}

// One unreadable price makes the whole total unknown, whether parseCents returns nothing or
// throws. With no product chosen the result is empty rather than 0, which lets callers tell
// "nothing to add up" from a free sale. 1250 cents times 3 gives 3750.
std::optional<qint64> FakeShopSalesPort::previewTotal(const ShopSaleDraft &draft) const
{
    qint64 total = 0;
    bool counted = false;
    for (const auto &line : draft.lines) {
        if (!line.productID)
            continue;
        try {
            const auto cents = Money::parseCents(line.unitPrice);
            if (!cents)
                return std::nullopt;
            total += *cents * line.quantity;
            counted = true;
        } catch (const Money::ParseError &) {
            return std::nullopt;
        }
    }
    return counted ? std::optional<qint64>(total) : std::nullopt;
}

QStringList FakeShopSalesPort::stockWarnings(const ShopSaleDraft &draft, const QHash<QUuid, std::optional<qint64>> &stock,
                                             const QHash<QUuid, QString> &names) const
{
    QStringList warnings;
    for (const auto &line : draft.lines) {
        if (!line.productID)
            continue;
        // A product missing from the map and one with an unknown stock both count as 0. With 7 in
        // stock and 9 sold, left is -2 and the line gets a warning; exactly 0 left gives none.
        const qint64 left = stock.value(*line.productID).value_or(0) - line.quantity;
        if (left < 0)
            warnings.append(names.value(*line.productID, u"Produkt"_s) + u": nach dem Verkauf "_s
                            + QString::number(left));
    }
    return warnings;
}

ShopProductStock FakeShopSalesPort::product(const QString &name, qint64 priceCents, qint64 stock, bool active)
{
    ShopProductStock item;
    item.product.id = QUuid::createUuid();
    item.product.name = name;
    item.product.salePriceCents = priceCents;
    item.product.isActive = active;
    item.stock = stock;
    return item;
}

// The single line has quantity 1, so unit price, line total and sale total are the same number and
// lineCount matches the lines present. Without a sale date the shown time comes from createdAt.
ShopSaleFacts FakeShopSalesPort::facts(const QString &items, qint64 totalCents, std::optional<CalendarDate> date,
                                       const QDateTime &createdAt)
{
    ShopSaleFacts facts;
    facts.sale.id = QUuid::createUuid();
    facts.sale.saleDate = date;
    facts.sale.totalCents = totalCents;
    facts.sale.lineCount = 1;
    facts.sale.sync.createdAt = createdAt;
    ShopSaleLineRecord line;
    line.id = QUuid::createUuid();
    line.saleID = facts.sale.id;
    line.productNameSnapshot = items;
    line.quantity = 1;
    line.unitPriceCents = totalCents;
    line.lineTotalCents = totalCents;
    facts.lines = {line};
    facts.itemsText = items.isEmpty() ? QString() : u"1 × "_s + items;
    facts.dateTimeText = date ? date->germanDisplay() : createdAt.toString(u"dd.MM.yyyy, HH:mm"_s);
    facts.statusText = u"Abgeschlossen"_s;
    facts.statusSymbol = u"checkmark.circle"_s;
    facts.canVoid = true;
    return facts;
}

// Works on a copy that keeps the id, so the result can stand in for the original in stored. The
// fixed voidedAt keeps results equal from run to run.
ShopSaleFacts FakeShopSalesPort::voided(ShopSaleFacts sale, const QString &reason)
{
    sale.sale.status = ShopSaleStatusValue::Voided;
    sale.sale.voidedAt = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    if (!reason.isEmpty())
        sale.sale.voidNote = reason;
    sale.canVoid = false;
    sale.statusText = u"Storniert"_s;
    sale.statusSymbol = u"arrow.uturn.backward.circle"_s;
    return sale;
}
