// The shop's writes: products, goods receipts, corrections, sales and their storno.

#include "repositories/CRMRepository.h"

#include "domain/shop/ShopIdentity.h"
#include "domain/shop/ShopLimits.h"
#include "domain/shop/ShopProductDraft.h"
#include "domain/shop/ShopSaleDraft.h"
#include "domain/shop/ShopStockCorrection.h"
#include "domain/shop/ShopTexts.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/values/TextInput.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "repositories/RowMerge.h"
#include "sync/fields/ShopFieldNames.h"

using namespace Qt::StringLiterals;

namespace {

// Called first in each public write below, ahead of draft validation and of performCommit, so a
// closed shop is reported before any input error and nothing is staged.
void requireShopOpen(const CRMRepository &repository, const ShopGate &gate)
{
    if (!repository.isShopOpen(gate))
        throw CRMError::plain(CRMError::Kind::ShopNotEnabled);
}

// Turns the two-way result of a draft's validated() into plain values or a throw. The issues of
// the error go into the exception as they are, so the caller can show them together.
template <typename Values>
Values requireValidShopDraft(const std::variant<Values, ShopInputError> &validated)
{
    if (const auto *error = std::get_if<ShopInputError>(&validated))
        throw CRMError::shopInvalid(error->issues);
    // The error alternative has been ruled out above, so std::get finds the values here.
    return std::get<Values>(validated);
}

/** A movement or storno note, capped before anything is read. */
std::optional<QString> checkedShopNote(const QString &note)
{
    // The length is measured on the note as typed, before TextInput::optional turns it into the
    // stored form.
    if (ShopTexts::isTooLong(note))
        throw CRMError::shopInvalid({ShopTexts::noteTooLong()});
    return TextInput::optional(note);
}

// Builds a name-based id: a version 5 UUID is a hash of namespace and name, so the same name gives
// the same id on every device and on every run. The callers name the movement by its cause, such
// as "sale|SALE|PRODUCT", and the prefix keeps the sale and the storno of one product apart.
// Changing a prefix, a separator or the order of the parts changes the ids. Restocks and
// corrections use random ids instead, since one product can have many of them.
QUuid shopMovementID(const QString &name)
{
    return TagAssignmentIdentity::uuidV5(ShopIdentity::namespaceUuid(), name);
}

QString shopIDText(const QUuid &id)
{
    // QUuid prints lower-case letters, while the hash in shopMovementID works on the exact
    // characters. The upper case is therefore part of the id scheme and not a matter of display.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Meant for use inside a commit: it looks the row up in the commit's context and throws notFound
// instead of returning null, so callers can use the reference without a check. Some callers drop
// the result and only want the existence check.
ShopProductMO &requireShopProductRow(const QUuid &id, StoreContext &context)
{
    auto *product = context.fetchObject<ShopProductMO>(ShopProductMO::entityName, id);
    if (!product)
        throw CRMError::notFound(SyncEntityType::ShopProduct);
    return *product;
}

// Adds one stock movement to the running commit and queues its creation for sync. The delta is
// signed and the caller chooses the sign: goods coming in are positive, goods sold are negative.
// The product is not looked up here, so callers do that first or take it from a stored sale.
void stageShopMovement(const QUuid &id, const QUuid &productID, qint64 delta,
                       const StockMovementReason &reason, const std::optional<QUuid> &saleID,
                       const std::optional<QString> &note, const CommitContext &commit)
{
    auto &movement = NewRow::insert<ShopStockMovementMO>(commit.context);
    movement.setId(id);
    movement.setProductID(productID);
    movement.setOccurredAt(commit.now);
    movement.setDeltaQuantity(delta);
    movement.setReason(reason.rawValue());
    movement.setSaleID(saleID);
    movement.setNote(note);
    movement.stampNew(commit.now);
    movement.setIsDemoRecord(false);
    // Has to stay after the setters, because the payload is built from the row as it stands at
    // this point.
    OutboxWriter::enqueue(movement.makePayload(), MutationOperation::Create,
                          ShopFieldNames::movementAll(), std::nullopt, 1, commit);
}

/** The products of the lines in line order, each once with its summed quantity. */
QList<std::pair<QUuid, qint64>> shopQuantitiesByProduct(const QList<ShopSaleLineRecord> &lines)
{
    // The list keeps the order in which products first appear, and the hash finds a product's
    // entry in it. Lines of A with 2, B with 1 and A with 3 give (A, 5), (B, 1).
    QList<std::pair<QUuid, qint64>> sums;
    // Holds indexes and not pointers, since appending to the list may move its entries.
    QHash<QUuid, qsizetype> position;
    for (const ShopSaleLineRecord &line : lines) {
        const auto found = position.constFind(line.productID);
        if (found == position.cend()) {
            // The size before the append is the index the new entry is about to get, so this line
            // must come before the append.
            position.insert(line.productID, sums.size());
            sums.append({line.productID, line.quantity});
        } else if (__builtin_add_overflow(sums[*found].second, line.quantity, &sums[*found].second)) {
            // Reached when the sum does not fit into the 64-bit quantity. The wrapped value left
            // in the list is never seen, because the throw abandons it.
            throw CRMError::shopInvalid({u"Die Summe ist zu groß."_s});
        }
    }
    return sums;
}

} // namespace

// Stores the product and, if there is an opening stock, its first movement in one commit, so that
// neither exists without the other. Stock is not a field set on the product row; it enters through
// movements.
QUuid CRMRepository::createShopProduct(const ShopProductDraft &draft, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    const ShopProductValues values = requireValidShopDraft(draft.validated(true));
    // Made before the commit because the product row, the opening movement's name and the return
    // value all need it.
    const QUuid id = QUuid::createUuid();
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        auto &product = NewRow::insert<ShopProductMO>(commit.context);
        product.setId(id);
        product.setName(values.name);
        product.setBrand(values.brand);
        product.setSalePriceCents(values.salePriceCents);
        product.setPurchasePriceCents(values.purchasePriceCents);
        product.setMinimumStock(values.minimumStock);
        product.setIsActive(values.isActive);
        product.setNote(values.note);
        product.stampNew(commit.now);
        product.setIsDemoRecord(false);
        OutboxWriter::enqueue(product.makePayload(), MutationOperation::Create,
                              ShopFieldNames::productAll(), std::nullopt, 1, commit);
        // An opening stock of 0 books nothing. With 12, one movement of +12 is staged, and its id
        // follows from the product id alone, so a product can have only one opening balance under
        // this scheme.
        if (values.openingStock > 0)
            stageShopMovement(shopMovementID(u"openingBalance|"_s + shopIDText(id)), id,
                              values.openingStock, StockMovementReasonValue::OpeningBalance,
                              std::nullopt, std::nullopt, commit);
    });
    return id;
}

// Merges an edit field by field: the draft is what the user wants, the baseline is what the edit
// is compared against, and the stored row supplies the current state. Opening stock is left out,
// as it only matters on creation; later changes go through restocks and corrections.
SaveOutcome CRMRepository::updateShopProduct(const QUuid &id, const ShopProductDraft &draft,
                                             const ShopProductDraft &baseline, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    const ShopProductValues values = requireValidShopDraft(draft.validated(false));
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        ShopProductMO &row = requireShopProductRow(id, commit.context);
        const ShopProductRecord stored = row.makeRecord();
        // The stored record is turned back into a draft so that all three sides are compared in
        // the same form, for example salePrice as the draft holds it and not as cents.
        const ShopProductDraft current(stored);
        EditMerge merge;
        RowMerge fields(merge);
        ShopProductMO *product = &row;
        fields.field(u"name"_s, draft.name, baseline.name, current.name, values.name, stored.name,
                     [product](const QString &name) { product->setName(name); });
        fields.field(u"brand"_s, draft.brand, baseline.brand, current.brand, values.brand, stored.brand,
                     [product](const std::optional<QString> &brand) { product->setBrand(brand); });
        fields.field(u"salePriceCents"_s, draft.salePrice, baseline.salePrice, current.salePrice,
                     values.salePriceCents, stored.salePriceCents,
                     [product](qint64 cents) { product->setSalePriceCents(cents); });
        fields.field(u"purchasePriceCents"_s, draft.purchasePrice, baseline.purchasePrice,
                     current.purchasePrice, values.purchasePriceCents, stored.purchasePriceCents,
                     [product](std::optional<qint64> cents) { product->setPurchasePriceCents(cents); });
        fields.field(u"minimumStock"_s, draft.minimumStock, baseline.minimumStock,
                     current.minimumStock, values.minimumStock, stored.minimumStock,
                     [product](std::optional<qint64> pieces) { product->setMinimumStock(pieces); });
        fields.field(u"isActive"_s, draft.isActive, baseline.isActive, current.isActive,
                     values.isActive, stored.isActive,
                     [product](bool active) { product->setIsActive(active); });
        fields.field(u"note"_s, draft.note, baseline.note, current.note, values.note, stored.note,
                     [product](const std::optional<QString> &note) { product->setNote(note); });
        // Runs once all seven fields have gone through the merge and before an update is queued.
        merge.throwIfConflicting(SyncEntityType::ShopProduct);
        if (!fields.hasChanges())
            return SaveOutcome::Unchanged;
        QStringList changed = fields.changedFields();
        // Sorted so that the queued list does not depend on the order of the field calls above: a
        // change of name and brand is queued as brand, name.
        changed.sort();
        RowMerge::queueUpdate(row, changed, commit, [product] { return product->makePayload(); });
        return SaveOutcome::Saved;
    });
}

// Sets an absolute state instead of toggling, so repeating the call is harmless: the second one
// finds the value in place and queues nothing.
SaveOutcome CRMRepository::setShopProductActive(const QUuid &id, bool active, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        ShopProductMO &product = requireShopProductRow(id, commit.context);
        if (product.isActive() == active)
            return SaveOutcome::Unchanged;
        product.setIsActive(active);
        RowMerge::queueUpdate(product, {u"isActive"_s}, commit,
                              [&product] { return product.makePayload(); });
        return SaveOutcome::Saved;
    });
}

QUuid CRMRepository::recordShopRestock(const QUuid &productID, qint64 quantity,
                                       const QString &note, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    // The bounds are inclusive. The message spells the upper limit out as text, so it has to be
    // changed together with ShopLimits::maximumCount.
    if (quantity < 1 || quantity > ShopLimits::maximumCount)
        throw CRMError::shopInvalid({u"Die Menge muss zwischen 1 und 100000 liegen."_s});
    const std::optional<QString> movementNote = checkedShopNote(note);
    // A random id, so that two restocks of the same product and quantity remain two movements.
    const QUuid id = QUuid::createUuid();
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // Only the existence check matters here; without it a movement could be booked for an
        // unknown product.
        requireShopProductRow(productID, commit.context);
        stageShopMovement(id, productID, quantity, StockMovementReasonValue::Restock, std::nullopt,
                          movementNote, commit);
    });
    return id;
}

// Takes the counted stock and books the difference to the current one as a movement. Returns the
// movement's id, or nullopt if there was nothing to book.
std::optional<QUuid> CRMRepository::correctShopStock(const QUuid &productID, qint64 counted,
                                                     const QString &note, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    // Unlike a restock, 0 is allowed here: an empty shelf is a valid count.
    if (counted < 0 || counted > ShopLimits::maximumCount)
        throw CRMError::shopInvalid(
            {u"Der gezählte Bestand muss eine ganze Zahl zwischen 0 und 100000 sein."_s});
    const std::optional<QString> movementNote = checkedShopNote(note);
    const QUuid id = QUuid::createUuid();
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) -> std::optional<QUuid> {
        requireShopProductRow(productID, commit.context);
        // Read inside the commit, right before the booking, so the difference refers to the stock
        // at that moment and not to an earlier display.
        const std::optional<qint64> current = shopStock(productID);
        // A difference that cannot be booked is refused, never taken for a stock that matches.
        if (!current || ShopStockCorrection::exceedsLimit(counted, *current))
            throw CRMError::shopInvalid({u"Die Abweichung zum Bestand ist zu groß (höchstens "
                                         u"100000). Es wurde nichts gebucht."_s});
        const auto delta = ShopStockCorrection::delta(counted, *current);
        // No movement is staged, and the id made above is simply dropped.
        if (!delta)
            return std::nullopt;
        stageShopMovement(id, productID, delta->delta, delta->reason, std::nullopt, movementNote,
                          commit);
        return id;
    });
}

// Writes the sale, its lines and one outgoing movement per line in a single commit. All lookups
// and refusals come before the first insert, so the rows are only built once the client, the visit
// and each product have been checked.
QUuid CRMRepository::sellShop(const ShopSaleDraft &draft, const ShopGate &gate,
                              const CalendarDate &today)
{
    requireShopOpen(*this, gate);
    const ShopSaleValues values = requireValidShopDraft(draft.validated(today));
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        StoreContext &context = commit.context;
        // The draft brings the sale's id with it, so saving the same draft a second time is caught
        // here instead of selling the goods twice.
        if (context.fetchObject(ShopSaleMO::entityName, draft.id))
            throw CRMError::shopInvalid({u"Dieser Verkauf wurde bereits gespeichert."_s});
        if (draft.clientID) {
            if (!context.fetchObject(ClientMO::entityName, *draft.clientID))
                throw CRMError::notFound(SyncEntityType::Client);
            requireNotDeleted(SyncEntityType::Client, *draft.clientID, context);
            if (draft.visitID) {
                const auto *visit = context.fetchObject<VisitMO>(VisitMO::entityName, *draft.visitID);
                if (!visit)
                    throw CRMError::notFound(SyncEntityType::Visit);
                requireNotDeleted(SyncEntityType::Visit, *draft.visitID, context);
                // A visit has no direct link to the client here; it is reached through the pet. A
                // visit without a pet, or a pet without a client, counts as not belonging to this
                // client.
                const PetMO *pet = visit->pet();
                const ClientMO *owner = pet ? pet->client() : nullptr;
                if (!owner || owner->id() != draft.clientID)
                    throw CRMError::shopInvalid(
                        {u"Der Besuch gehört nicht zu einem Tier dieses Kunden."_s});
            }
        }
        // Filled in the order of values.lines, so products[i] below is the product of line i. An
        // unknown product throws here, before the sale row is inserted.
        QList<const ShopProductMO *> products;
        for (const ShopSaleLineValues &line : values.lines)
            products.append(&requireShopProductRow(line.productID, context));

        auto &sale = NewRow::insert<ShopSaleMO>(context);
        sale.setId(draft.id);
        sale.setSaleDate(draft.saleDate.isoString());
        sale.setStatus(ShopSaleStatus(ShopSaleStatusValue::Completed).rawValue());
        // Dereferenced without a check, so this relies on validated() letting no draft through
        // without a payment method.
        sale.setPaymentMethod(draft.paymentMethod->rawValue());
        sale.setClientID(draft.clientID);
        // The visit was only checked together with a client, so without a client it is not stored
        // either.
        sale.setVisitID(draft.clientID ? draft.visitID : std::nullopt);
        sale.setTotalCents(values.totalCents);
        sale.setLineCount(values.lines.size());
        sale.setNote(TextInput::optional(draft.note));
        sale.stampNew(commit.now);
        sale.setIsDemoRecord(false);
        OutboxWriter::enqueue(sale.makePayload(), MutationOperation::Create,
                              ShopFieldNames::saleAll(), std::nullopt, 1, commit);
        for (qsizetype i = 0; i < values.lines.size(); ++i) {
            const ShopSaleLineValues &value = values.lines[i];
            auto &line = NewRow::insert<ShopSaleLineMO>(context);
            line.setId(QUuid::createUuid());
            line.setSaleID(draft.id);
            line.setProductID(value.productID);
            // Name and purchase price are copied into the line, so later edits of the product do
            // not alter what this sale recorded.
            line.setProductNameSnapshot(products[i]->name().value_or(QString()));
            line.setQuantity(value.quantity);
            line.setUnitPriceCents(value.unitPriceCents);
            line.setLineTotalCents(value.lineTotalCents);
            line.setPurchasePriceCentsSnapshot(products[i]->purchasePriceCents());
            line.setSortIndex(i);
            line.stampNew(commit.now);
            line.setIsDemoRecord(false);
            OutboxWriter::enqueue(line.makePayload(), MutationOperation::Create,
                                  ShopFieldNames::lineAll(), std::nullopt, 1, commit);
        }
        // Selling 3 pieces books -3. The id is built from sale and product, so this loop needs
        // values.lines to name each product only once; two entries would get the same movement id.
        for (const ShopSaleLineValues &value : values.lines)
            stageShopMovement(shopMovementID(u"sale|"_s + shopIDText(draft.id) + u'|'
                                             + shopIDText(value.productID)),
                              value.productID, -value.quantity, StockMovementReasonValue::Sale,
                              draft.id, std::nullopt, commit);
    });
    return draft.id;
}

// Keeps the sale and its lines, marks the sale as voided and books the goods back with movements
// of the opposite sign.
void CRMRepository::voidShopSale(const QUuid &id, const QString &note, const ShopGate &gate)
{
    requireShopOpen(*this, gate);
    const std::optional<QString> voidNote = checkedShopNote(note);
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        auto *sale = commit.context.fetchObject<ShopSaleMO>(ShopSaleMO::entityName, id);
        // A missing row and a sale without readable detail both end in the same notFound.
        const std::optional<ShopSaleDetail> detail = sale ? shopSale(id) : std::nullopt;
        if (!detail)
            throw CRMError::notFound(SyncEntityType::ShopSale);
        if (detail->sale.status != ShopSaleStatusValue::Completed)
            throw CRMError::shopInvalid({u"Dieser Verkauf ist bereits storniert."_s});
        // The returns are computed from the lines at hand. If some had not arrived yet, too few
        // pieces would go back into stock.
        if (detail->transferState() != ShopTransferState::Complete)
            throw CRMError::shopInvalid({u"Der Verkauf ist noch nicht vollständig übertragen – "
                                         u"Storno ist erst danach möglich."_s});
        if (!detail->canVoid())
            throw CRMError::shopInvalid({u"Für diesen Verkauf gibt es bereits eine Rückbuchung."_s});
        // Lines of one product share the return movement's name-based id: one movement each.
        const QList<std::pair<QUuid, qint64>> returns = shopQuantitiesByProduct(detail->lines);

        sale->setStatus(ShopSaleStatus(ShopSaleStatusValue::Voided).rawValue());
        sale->setVoidedAt(commit.now);
        sale->setVoidNote(voidNote);
        // The queued field names come from saleVoid(), so another field set above also has to be
        // listed there.
        RowMerge::queueUpdate(*sale, ShopFieldNames::saleVoid(), commit,
                              [sale] { return sale->makePayload(); });
        // The quantity stays positive because the goods come back. Two lines of one product with 2
        // and 3 pieces become one movement of +5.
        for (const auto &[productID, quantity] : returns)
            stageShopMovement(shopMovementID(u"saleVoid|"_s + shopIDText(id) + u'|'
                                             + shopIDText(productID)),
                              productID, quantity, StockMovementReasonValue::SaleVoid, id,
                              std::nullopt, commit);
    });
}
