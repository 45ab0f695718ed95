// The shop's gate and reads.

#include "repositories/CRMRepository.h"

#include "base/text/UnicodeText.h"
#include "domain/shop/ShopStatisticsEngine.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/store/ExactSum.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptShop.h"
#include "repositories/ShopRowScans.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Lines and movements both store their sale under this key, so one list of sale ids serves the
// queries on either.
const QString shopSaleIDKey = u"saleID"_s;
const QString shopProductIDKey = u"productID"_s;

// One change stamp per entity, in the order given. The result is the key under which KeptShop
// holds a computed value, so a caller must name every entity its computation reads; leaving one
// out would let a stale value survive a change to that entity.
std::vector<qint64> shopStamps(const StoreContext &context, std::initializer_list<QStringView> entities)
{
    std::vector<qint64> stamps;
    for (const QStringView entity : entities)
        stamps.push_back(context.changeStamp(entity));
    return stamps;
}

// Together with the overload below, this lets shopDetails loop over plain record lists and over
// maps by row id with the same code.
template <typename Record>
const Record &shopRecordOf(const Record &record)
{
    return record;
}

// A map entry fits both templates; this one is chosen because it is the more specialised, and it
// drops the row id.
template <typename Record>
const Record &shopRecordOf(const std::pair<const qint64, Record> &row)
{
    return row.second;
}

/**
 * The sales with their lines by sortIndex and their movements, newest sale day first; from
 * record lists or from rows by row id.
 */
template <typename Sales, typename Lines, typename Movements>
QList<ShopSaleDetail> shopDetails(const Sales &sales, const Lines &lines, const Movements &movements)
{
    // Maps a sale's id to its index in details. The indexes hold only while details keeps its
    // order, so lines and movements must be handed out before the final sort.
    QHash<QUuid, qsizetype> position;
    position.reserve(qsizetype(sales.size()));
    QList<ShopSaleDetail> details;
    details.reserve(qsizetype(sales.size()));
    for (const auto &row : sales) {
        const ShopSaleRecord &sale = shopRecordOf(row);
        position.insert(sale.id, details.size());
        details.append({sale, {}, {}});
    }
    // A line whose sale is not in the list is skipped, so the caller may pass more lines than the
    // sales need.
    for (const auto &row : lines) {
        const ShopSaleLineRecord &line = shopRecordOf(row);
        if (const auto found = position.constFind(line.saleID); found != position.cend())
            details[*found].lines.append(line);
    }
    for (const auto &row : movements) {
        const ShopStockMovementRecord &movement = shopRecordOf(row);
        // Not every movement belongs to a sale; those without one have no place in a sale's
        // details.
        if (!movement.saleID)
            continue;
        if (const auto found = position.constFind(*movement.saleID); found != position.cend())
            details[*found].movements.append(movement);
    }
    for (ShopSaleDetail &detail : details)
        std::stable_sort(detail.lines.begin(), detail.lines.end(),
                         [](const ShopSaleLineRecord &a, const ShopSaleLineRecord &b) {
                             return a.sortIndex < b.sortIndex;
                         });
    // Later days first, sales without a day last, and on the same day the one created later first.
    // Days of 3 May, none and 5 May come out as 5 May, 3 May, none. Sales equal in both keep the
    // order in which they were passed in.
    std::stable_sort(details.begin(), details.end(), [](const ShopSaleDetail &a, const ShopSaleDetail &b) {
        const auto &dayA = a.sale.saleDate;
        const auto &dayB = b.sale.saleDate;
        if (dayA != dayB)
            return dayA.has_value() && (!dayB || *dayB < *dayA);
        return b.sale.sync.createdAt < a.sale.sync.createdAt;
    });
    return details;
}

// The element type is taken from makeRecord() inside decltype, which is not executed, so an empty
// list is fine despite first().
template <typename MO>
auto shopRecords(const QList<MO *> &rows)
{
    QList<decltype(rows.first()->makeRecord())> records;
    records.reserve(rows.size());
    for (const MO *row : rows)
        records.append(row->makeRecord());
    return records;
}

QList<StoreValue> shopIDValues(const QList<ShopSaleRecord> &sales)
{
    QList<StoreValue> ids;
    ids.reserve(sales.size());
    for (const ShopSaleRecord &sale : sales)
        ids.append(sale.id);
    return ids;
}

/** Lower case, one blank between words, folded by case, accents and width. */
QString shopNameKey(const QString &name)
{
    const QString words = name.toLower().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).join(u' ');
    QString folded;
    // The decomposition has to come first: it splits an accented letter into base letter and mark,
    // and the loop can then drop the mark. "  Café   Crème " becomes "café crème" above and "cafe
    // creme" here. A name made up of blanks gives an empty key.
    for (const QChar c : words.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

} // namespace

// The product's own switch comes first and closes the shop everywhere. Development and Test then
// need no server, and ImportReview stays closed. SyncTest and Production open only if the server's
// feature list is known and contains the shop; a list not known yet counts as closed.
bool CRMRepository::isShopOpen(const ShopGate &gate) const
{
    if (!gate.productIncludesShop)
        return false;
    switch (gate.environment) {
    case StoreEnvironment::Development:
    case StoreEnvironment::Test:
        return true;
    case StoreEnvironment::ImportReview:
        return false;
    case StoreEnvironment::SyncTest:
    case StoreEnvironment::Production:
        break;
    }
    // Stored products alone do not open a synced store's shop: sales made while the server
    // lacks the feature would wait on this device for good.
    return gate.serverFeatures && gate.serverFeatures->contains(ShopGate::shopFeature);
}

// Does not look at isActive, so a product that has been switched off can still be read by its id.
std::optional<ShopProductRecord> CRMRepository::shopProduct(const QUuid &id) const
{
    const auto *row =
        m_persistence.context().fetchObject<ShopProductMO>(ShopProductMO::entityName, id);
    if (!row)
        return std::nullopt;
    return row->makeRecord();
}

// Stock per product as the sum of its movements. Two things are kept between calls: the movement
// rows, and the sums made from them under the movements' change stamp. A product without movements
// has no entry at all, which differs from an entry holding an empty optional, where ExactSum gave
// no value.
QHash<QUuid, std::optional<qint64>> CRMRepository::shopStockByProduct() const
{
    StoreContext &context = m_persistence.context();
    const auto sumsOf = [](const ShopRowScans::Rows<std::pair<QUuid, qint64>> &deltas) {
        // Summed in memory: grouping them in the store would sort the whole table on disk.
        QHash<QUuid, ExactSum> sums;
        for (const auto &[rowId, delta] : deltas)
            sums[delta.first].add(delta.second);
        QHash<QUuid, std::optional<qint64>> stock;
        stock.reserve(sums.size());
        for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
            stock.insert(sum.key(), sum.value().value());
        return stock;
    };
    // Reads through the kept rows and is therefore handed only to the clean path at the end.
    const auto read = [&] {
        return sumsOf(m_keptShop->stockDeltas.current(context, ShopStockMovementMO::entityName,
                                                      ShopRowScans::stockDeltas));
    };
    // With unsaved changes the rows are scanned afresh and nothing is kept, so that a commit that
    // is later dropped leaves no trace in the kept sums.
    if (!storeIsClean())
        return sumsOf(ShopRowScans::stockDeltas(context));
    return m_keptShop->stock.get(shopStamps(context, {ShopStockMovementMO::entityName}), read);
}

// Lets the store add up a single product instead of reading all movements. A product without
// movements forms no group, hence the explicit 0, the same default that shopProducts uses.
std::optional<qint64> CRMRepository::shopStock(const QUuid &productID) const
{
    const auto sums = m_persistence.context().sumGrouped(
        ShopStockMovementMO::entityName, shopProductIDKey, u"deltaQuantity"_s,
        Condition::equals(shopProductIDKey, productID));
    if (sums.isEmpty())
        return 0;
    return sums.first().sum;
}

QList<ShopProductStock> CRMRepository::shopProducts(bool includeInactive) const
{
    StoreContext &context = m_persistence.context();
    const auto read = [&context] {
        QList<ShopProductRecord> products = shopRecords(
            context.fetch<ShopProductMO>(FetchRequest(ShopProductMO::entityName)));
        std::stable_sort(products.begin(), products.end(),
                         [](const ShopProductRecord &a, const ShopProductRecord &b) {
                             return UnicodeText::germanNumericCompare(a.name, b.name) < 0;
                         });
        return products;
    };
    // The kept list holds inactive products too; includeInactive is applied only in the loop
    // below. Filtering inside read would make the first caller's choice stick for later ones,
    // since the key does not contain the flag.
    const QList<ShopProductRecord> products = storeIsClean()
        ? m_keptShop->products.get(shopStamps(context, {ShopProductMO::entityName}), read)
        : read();
    const QHash<QUuid, std::optional<qint64>> stock = shopStockByProduct();
    QList<ShopProductStock> items;
    items.reserve(products.size());
    for (const ShopProductRecord &product : products) {
        // The default of 0 applies only to products without an entry. An entry with an empty sum
        // stays empty and is not turned into 0.
        if (includeInactive || product.isActive)
            items.append({product, stock.value(product.id, qint64(0))});
    }
    return items;
}

// Finds products whose name has the same key as the given one, inactive ones included. The key is
// worked out from each name in memory, so all products are read, straight from the context and not
// from the kept list.
QList<ShopProductRecord> CRMRepository::shopProducts(const QString &named,
                                                     const std::optional<QUuid> &excluding) const
{
    const QString key = shopNameKey(named);
    // Without this exit a blank search name would match every product whose own key is empty.
    if (key.isEmpty())
        return {};
    QList<ShopProductRecord> matches;
    for (const ShopProductMO *row : m_persistence.context().fetch<ShopProductMO>(
             FetchRequest(ShopProductMO::entityName))) {
        ShopProductRecord record = row->makeRecord();
        // An empty excluding compares unequal to every id, so in that case no product is left out.
        if (record.id != excluding && shopNameKey(record.name) == key)
            matches.append(std::move(record));
    }
    return matches;
}

QList<ShopStockMovementRecord> CRMRepository::shopMovements(const QUuid &productID) const
{
    QList<ShopStockMovementRecord> movements = shopRecords(m_persistence.context().fetch<ShopStockMovementMO>(
        FetchRequest(ShopStockMovementMO::entityName, Condition::equals(shopProductIDKey, productID))));
    // Newest first, with the id in descending order for movements at the same moment. std::sort is
    // not stable, so without the id such movements could change places between calls.
    std::sort(movements.begin(), movements.end(),
              [](const ShopStockMovementRecord &a, const ShopStockMovementRecord &b) {
                  if (a.occurredAt != b.occurredAt)
                      return b.occurredAt < a.occurredAt;
                  return b.id.toString(QUuid::WithoutBraces).toUpper()
                      < a.id.toString(QUuid::WithoutBraces).toUpper();
              });
    return movements;
}

// Field::All works on whole tables and keeps the finished result; the other selections query just
// the sales asked for, plus their lines and movements, and keep nothing. Both assemble the result
// in shopDetails, so nesting and order are the same.
QList<ShopSaleDetail> CRMRepository::shopSales(const ShopSaleSelection &selection) const
{
    StoreContext &context = m_persistence.context();
    if (selection.field == ShopSaleSelection::Field::All) {
        if (!storeIsClean())
            return shopDetails(ShopRowScans::sales(context), ShopRowScans::lines(context),
                               ShopRowScans::saleMovements(context));
        const auto read = [&] {
            KeptShop &kept = *m_keptShop;
            return shopDetails(
                kept.saleRows.current(context, ShopSaleMO::entityName, ShopRowScans::sales),
                kept.lineRows.current(context, ShopSaleLineMO::entityName, ShopRowScans::lines),
                kept.saleMovementRows.current(context, ShopStockMovementMO::entityName,
                                              ShopRowScans::saleMovements));
        };
        // All three entities belong in the key, because a changed line or movement alters the
        // details even if no sale row did.
        return m_keptShop->sales.get(shopStamps(context, {ShopSaleMO::entityName,
                                                          ShopSaleLineMO::entityName,
                                                          ShopStockMovementMO::entityName}),
                                     read);
    }
    // Whatever is neither Id nor Client is read as a visit, so a new field needs its own branch
    // here.
    const QString key = selection.field == ShopSaleSelection::Field::Id       ? u"id"_s
                      : selection.field == ShopSaleSelection::Field::Client ? u"clientID"_s
                                                                            : u"visitID"_s;
    const QList<ShopSaleRecord> sales = shopRecords(context.fetch<ShopSaleMO>(
        FetchRequest(ShopSaleMO::entityName, Condition::equals(key, selection.id))));
    // Saves two further queries, which would otherwise run with an empty id list.
    if (sales.isEmpty())
        return {};
    const QList<StoreValue> ids = shopIDValues(sales);
    // One query each for the lines and the movements of all the sales found, however many there
    // are; shopDetails sorts them back to their sales.
    return shopDetails(sales,
                       shopRecords(context.fetch<ShopSaleLineMO>(FetchRequest(
                           ShopSaleLineMO::entityName, Condition::in(shopSaleIDKey, ids)))),
                       shopRecords(context.fetch<ShopStockMovementMO>(FetchRequest(
                           ShopStockMovementMO::entityName, Condition::in(shopSaleIDKey, ids)))));
}

// The selection is by id, so the first entry is the sale sought; an unknown id gives nullopt.
std::optional<ShopSaleDetail> CRMRepository::shopSale(const QUuid &id) const
{
    const QList<ShopSaleDetail> details = shopSales(ShopSaleSelection::sale(id));
    if (details.isEmpty())
        return std::nullopt;
    return details.first();
}

ShopStatistics CRMRepository::shopStatistics(const CalendarDate &today) const
{
    StoreContext &context = m_persistence.context();
    // Asked once, so that sales and lines inside compute are both kept rows or both fresh scans.
    const bool clean = storeIsClean();
    const auto compute = [&] {
        const auto sales = clean ? ShopRowScans::records(m_keptShop->saleRows.current(
                                       context, ShopSaleMO::entityName, ShopRowScans::sales))
                                 : ShopRowScans::records(ShopRowScans::sales(context));
        const auto lines = clean ? ShopRowScans::records(m_keptShop->lineRows.current(
                                       context, ShopSaleLineMO::entityName, ShopRowScans::lines))
                                 : ShopRowScans::records(ShopRowScans::lines(context));
        // Inactive products are included, so that sales of a product since switched off still find
        // it among the products.
        return KeptShop::Figures{today, ShopStatisticsEngine::compute(sales, lines,
                                                                      shopProducts(true), today)};
    };
    if (!clean)
        return compute().statistics;
    // Movements are part of the key although compute does not read them itself: shopProducts(true)
    // brings in the stock, which is summed from them.
    std::vector<qint64> stamps = shopStamps(context, {ShopProductMO::entityName, ShopSaleMO::entityName,
                                                      ShopSaleLineMO::entityName,
                                                      ShopStockMovementMO::entityName});
    // The figures depend on the day as well as on the rows. Without it, yesterday's result would
    // be returned after midnight as long as nothing was changed in the store.
    stamps.push_back(today.dayNumber());
    return m_keptShop->figures.get(stamps, compute).statistics;
}
