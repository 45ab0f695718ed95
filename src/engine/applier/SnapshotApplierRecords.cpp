// The writers of import records, booking intakes and the shop.

#include "engine/applier/SnapshotWriters.h"

#include "base/json/JsonWriter.h"
#include "persistence/model/BookingIntakeMO.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "sync/payloads/BookingIntakePayloadV5.h"
#include "sync/payloads/ImportBatchPayloadV3.h"
#include "sync/payloads/ImportSourceRecordPayloadV3.h"
#include "sync/payloads/ShopProductPayloadV6.h"
#include "sync/payloads/ShopSaleLinePayloadV6.h"
#include "sync/payloads/ShopSalePayloadV6.h"
#include "sync/payloads/ShopStockMovementPayloadV6.h"

using namespace SnapshotWriters;
using namespace Qt::StringLiterals;

namespace {

/** A stored JSON text of an import value, or null for none. */
template <typename T>
StoreValue recordsWriterJSON(const std::optional<T> &value)
{
    // An absent value gives a default StoreValue, so writing it to a known row replaces the
    // earlier text instead of leaving it standing.
    return value ? StoreValue(importJSONText(*value)) : StoreValue();
}

/** A linked record must exist, or have been deleted for good. */
void recordsWriterRequireLink(SyncEntityType type, const std::optional<QUuid> &id, SyncEntityType kind,
                            StoreContext &context)
{
    // An absent id passes without a lookup. `type` is the kind of the record linked to, while
    // `kind` is the record being written, and it is the latter that the error names.
    if (id && !exists(type, *id, context) && !TrashStore::isTombstoned(type, *id, context))
        throw SyncLedgerError::parentMissing(kind);
}

} // namespace

// Every check and every text encoding comes before insertRow, so a refused snapshot leaves neither
// a new row nor a half-changed one. The source key, system, namespace, page and first batch are
// set only at insertion; the fields after the branch are written for new and known rows alike.
void SnapshotWriters::applySource(const QUuid &id, const JSONValue &snapshot,
                                  ImportSourceRecordMO *existing, qint64 revision,
                                  StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ImportSourceRecord;
    const auto payload = decodeRecord<ImportSourceRecordPayloadV3>(id, snapshot);
    // The record's own id is left out of the search, because a known row already holds this key
    // and would otherwise collide with itself on every later snapshot.
    const Condition sameKey = Condition::equals(u"sourceKey"_s, payload.sourceKey)
        && Condition::notEquals(u"id"_s, id);
    if (context.count(ImportSourceRecordMO::entityName, sameKey) > 0)
        throw SyncLedgerError::plain(SyncLedgerError::Kind::SourceKeyTaken);
    // The first and last batch are required and only wrapped so that one loop can serve all three;
    // the pending change's batch may be absent and is then skipped. Unlike the links checked by
    // recordsWriterRequireLink, a tombstone is not enough here: the batch row itself must exist.
    for (const std::optional<QUuid> &batch :
         {std::optional(payload.firstBatchID), std::optional(payload.lastBatchID), payload.pendingChangeBatchID}) {
        if (batch && !exists(SyncEntityType::ImportBatch, *batch, context))
            throw SyncLedgerError::parentMissing(kind);
    }
    // Every text is encoded before the first write.
    const StoreValue originals = importJSONText(payload.originals);
    const StoreValue interpretation = recordsWriterJSON(payload.interpretation);
    const StoreValue pendingChange = recordsWriterJSON(payload.pendingChange);

    ImportSourceRecordMO *row = existing;
    if (!row) {
        // These fields are the record's origin. For a known row the snapshot's values for them are
        // neither compared nor written, so the first ones stay.
        row = &insertRow<ImportSourceRecordMO>(id, context);
        row->setSourceKey(payload.sourceKey);
        row->setSourceSystem(payload.sourceSystem);
        row->setSourceNamespace(payload.sourceNamespace);
        row->setSourcePageID(payload.sourcePageID);
        row->setFirstBatchID(payload.firstBatchID);
    }
    row->setCollectionID(payload.collectionID);
    row->setCollectionTitle(payload.collectionTitle);
    row->setContentHash(payload.contentHash);
    row->setValue(ImportSourceRecordMO::OriginalsJSON, originals);
    row->setValue(ImportSourceRecordMO::InterpretationJSON, interpretation);
    // Stored as received; whether it is a known resolution is decided when the row is read.
    row->setValue(ImportSourceRecordMO::Resolution, payload.resolution);
    row->setDeferReason(payload.deferReason);
    // Only the batch ids were looked up above. These three are stored as the payload gives them,
    // and an absent one clears the link.
    row->setClientID(payload.clientID);
    row->setPetID(payload.petID);
    row->setVisitID(payload.visitID);
    row->setLastBatchID(payload.lastBatchID);
    row->setValue(ImportSourceRecordMO::PendingChangeJSON, pendingChange);
    // The hash is taken from the pending change itself, so the text and its hash are present or
    // absent together: a payload without a pending change clears both columns.
    row->setPendingChangeHash(payload.pendingChange ? std::optional(payload.pendingChange->contentHash)
                                                    : std::nullopt);
    row->setPendingChangeBatchID(payload.pendingChangeBatchID);
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}

// Unlike the other import writer, this one sets every field on a known row as well, so the row
// ends up equal to the latest snapshot. It looks up no parents.
void SnapshotWriters::applyBatch(const QUuid &id, const JSONValue &snapshot, ImportBatchMO *existing,
                                 qint64 revision, StoreContext &context)
{
    const auto payload = decodeRecord<ImportBatchPayloadV3>(id, snapshot);
    // Both texts are encoded before insertRow, so a failure here cannot leave an empty new row
    // behind.
    const QString summary = importJSONText(payload.summary);
    const QString decisions = importJSONText(payload.decisions);

    ImportBatchMO &row = existing ? *existing : insertRow<ImportBatchMO>(id, context);
    row.setId(id);
    row.setSourceSystem(payload.sourceSystem);
    row.setSourceNamespace(payload.sourceNamespace);
    row.setSourceFileName(payload.sourceFileName);
    row.setSourceFileSHA256(payload.sourceFileSHA256);
    row.setSourceFileSize(payload.sourceFileSize);
    row.setAppliedAt(payload.appliedAt);
    row.setValue(ImportBatchMO::SummaryJSON, summary);
    row.setValue(ImportBatchMO::DecisionsJSON, decisions);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

// The checks run first, then a trial encoding, then the write. The payload is applied through a
// copy, in which a local decision that is still undelivered takes the place of the server's; the
// rest of the snapshot is applied either way.
void SnapshotWriters::applyIntake(const QUuid &id, const JSONValue &snapshot, BookingIntakeMO *existing,
                                  qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::BookingIntake;
    const auto payload = decodeRecord<BookingIntakePayloadV5>(id, snapshot);
    // A missing visit date is accepted, but one that is present must be a valid day.
    refuseIf(payload.state.isEmpty() || !isDayOrAbsent(payload.visitDate), kind);
    // An intake may keep pointing at a record the trash has purged.
    recordsWriterRequireLink(SyncEntityType::Client, payload.clientID, kind, context);
    recordsWriterRequireLink(SyncEntityType::Pet, payload.petID, kind, context);
    recordsWriterRequireLink(SyncEntityType::Visit, payload.visitID, kind, context);
    recordsWriterRequireLink(SyncEntityType::CustomSection, payload.sectionID, kind, context);
    // The connector and its booking id identify the intake at its source. A snapshot that changes
    // either is refused, which is why the two are set only at insertion below.
    refuseIf(existing && (existing->connectorID() != payload.connectorID
                          || existing->sourceBookingID() != payload.sourceBookingID),
             kind);
    // The row encodes the same documents the payload carries: if the payload encodes, the
    // row's write cannot fail half-way.
    try {
        // The encoded text is thrown away; only whether encoding throws matters. It has to happen
        // before insertRow, while nothing has been written yet.
        JsonWriter::encode(payload.toJson().toValue());
    } catch (const EncodingError &) {
        throw SyncLedgerError::invalidSnapshot(kind);
    }

    BookingIntakeMO *row = existing;
    if (!row) {
        row = &insertRow<BookingIntakeMO>(id, context);
        row->setConnectorID(payload.connectorID);
        row->setSourceBookingID(payload.sourceBookingID);
    }
    // A copy, so that the decision can be exchanged while the payload stays as received for the
    // stamp.
    BookingIntakePayloadV5 written = payload;
    // A decision the server has not received yet stays; the server's answer to it comes later.
    const QList<StoreValue> undelivered{enumRawValue(MutationState::Pending),
                                        enumRawValue(MutationState::Sending),
                                        enumRawValue(MutationState::Failed)};
    // A new row has no local decision to protect, so the queue is searched only for a known one. A
    // single mutation of this intake in one of the three states is enough, whichever field it
    // changes: with one Failed entry the count is 1 and the stored decision is kept.
    if (existing
        && context.count(PendingMutationMO::entityName,
                         Condition::equals(u"entityType"_s, enumRawValue(kind))
                             && Condition::equals(u"entityID"_s, id)
                             && Condition::in(u"state"_s, undelivered))
            > 0) {
        // This must be read before apply, which would overwrite it. The decision and its result
        // are taken together, so that a local decision is never paired with the server's result
        // for another one.
        const BookingIntakeRecord kept = existing->makeRecord();
        written.decision = kept.decision;
        written.decisionResult = kept.decisionResult;
    }
    try {
        // The trial encoding saw the payload but not a decision kept from the row, so an encoding
        // error is turned into invalidSnapshot here too.
        row->apply(written);
    } catch (const EncodingError &) {
        throw SyncLedgerError::invalidSnapshot(kind);
    }
    // The server's times and revision are recorded even if the local decision was kept, so the row
    // counts as being at this revision.
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}

// A product has no parents to look up, so decoding and one refusal are all that precede the write.
// The payload's fields are applied to new and known rows alike.
void SnapshotWriters::applyShopProduct(const QUuid &id, const JSONValue &snapshot,
                                       ShopProductMO *existing, qint64 revision, StoreContext &context)
{
    const auto payload = decodeRecord<ShopProductPayloadV6>(id, snapshot);
    // Demo records are refused from the server, and so is a product without a name.
    refuseIf(payload.isDemoRecord || payload.name.isEmpty(), SyncEntityType::ShopProduct);

    ShopProductMO *row = existing;
    if (!row) {
        row = &insertRow<ShopProductMO>(id, context);
        // The refusal above has already ruled out a demo payload, so the constant agrees with the
        // snapshot.
        row->setIsDemoRecord(false);
    }
    row->apply(payload);
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}

// A new sale takes all its fields from the snapshot. For a known one the fixed fields are only
// compared, and what applyStorno writes is all that can change besides the bookkeeping.
void SnapshotApplier::applyShopSale(const QUuid &id, const JSONValue &snapshot, ShopSaleMO *existing,
                                    qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopSale;
    const auto payload = decodeRecord<ShopSalePayloadV6>(id, snapshot);
    refuseIf(payload.isDemoRecord || !isDayOrAbsent(payload.saleDate), kind);
    // A sale is never changed after the fact, only voided.
    refuseIf(existing && !existing->hasSameFixedFields(payload), kind);
    // The links are checked only when the sale is first stored. A known sale is not refused
    // because of a client or visit that has gone since.
    if (!existing) {
        // A sale survives the final deletion of its client or visit.
        recordsWriterRequireLink(SyncEntityType::Client, payload.clientID, kind, context);
        recordsWriterRequireLink(SyncEntityType::Visit, payload.visitID, kind, context);
    }

    ShopSaleMO *row = existing;
    if (!row) {
        row = &insertRow<ShopSaleMO>(id, context);
        row->setSaleDate(payload.saleDate);
        row->setPaymentMethod(payload.paymentMethod);
        row->setClientID(payload.clientID);
        row->setVisitID(payload.visitID);
        row->setTotalCents(payload.totalCents);
        row->setLineCount(payload.lineCount);
        row->setNote(payload.note);
        row->setIsDemoRecord(false);
    }
    // This runs for new rows too, so a sale that was already voided when it first arrives is
    // stored with its voiding in the same pass.
    row->applyStorno(payload);
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}

// There are two separate paths: a known line is compared and stamped, a new one is checked for its
// parents and then written in full. No path changes the content of a stored line.
void SnapshotWriters::applyShopSaleLine(const QUuid &id, const JSONValue &snapshot,
                                        ShopSaleLineMO *existing, qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopSaleLine;
    const auto payload = decodeRecord<ShopSaleLinePayloadV6>(id, snapshot);
    refuseIf(payload.isDemoRecord, kind);
    if (existing) {
        // Lines never change; an equal snapshot only moves the bookkeeping.
        refuseIf(!existing->matches(payload), kind);
        // The line's content is equal, but the local version still rises by one and the server's
        // change time and revision are taken over.
        stamp(*existing, false, payload.createdAt, payload.updatedAt, revision);
        return;
    }
    // Both rows must be present; a tombstone does not count here, unlike for the client or visit
    // of a sale. A sale and its products therefore have to be applied before its lines.
    if (!exists(SyncEntityType::ShopSale, payload.saleID, context)
        || !exists(SyncEntityType::ShopProduct, payload.productID, context))
        throw SyncLedgerError::parentMissing(kind);

    ShopSaleLineMO &row = insertRow<ShopSaleLineMO>(id, context);
    row.setSaleID(payload.saleID);
    row.setProductID(payload.productID);
    // The product's name and purchase price are copied into the line from the payload, not read
    // from the product row, so a later change to the product does not alter the line.
    row.setProductNameSnapshot(payload.productNameSnapshot);
    row.setQuantity(payload.quantity);
    row.setUnitPriceCents(payload.unitPriceCents);
    row.setLineTotalCents(payload.lineTotalCents);
    row.setPurchasePriceCentsSnapshot(payload.purchasePriceCentsSnapshot);
    row.setSortIndex(payload.sortIndex);
    row.setIsDemoRecord(false);
    stamp(row, true, payload.createdAt, payload.updatedAt, revision);
}

// A known movement must keep its identity, and a new one must find its parents. After that the
// identity fields are written once, while the time and the note follow every snapshot.
void SnapshotWriters::applyShopMovement(const QUuid &id, const JSONValue &snapshot,
                                        ShopStockMovementMO *existing, qint64 revision,
                                        StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::ShopStockMovement;
    const auto payload = decodeRecord<ShopStockMovementPayloadV6>(id, snapshot);
    // A movement of zero would leave the stock as it is, so it is refused; negative and positive
    // quantities both pass.
    refuseIf(payload.isDemoRecord || payload.deltaQuantity == 0, kind);
    // The parent lookup sits in the else branch, so it applies to new movements only. The product
    // is required, while the sale is looked up only if the payload names one: a movement without a
    // sale needs just its product.
    if (existing) {
        refuseIf(!existing->hasSameIdentity(payload), kind);
    } else if (!exists(SyncEntityType::ShopProduct, payload.productID, context)
               || (payload.saleID && !exists(SyncEntityType::ShopSale, *payload.saleID, context))) {
        throw SyncLedgerError::parentMissing(kind);
    }

    ShopStockMovementMO *row = existing;
    if (!row) {
        row = &insertRow<ShopStockMovementMO>(id, context);
        row->setProductID(payload.productID);
        row->setDeltaQuantity(payload.deltaQuantity);
        row->setReason(payload.reason);
        row->setSaleID(payload.saleID);
        row->setIsDemoRecord(false);
    }
    // These two lie outside the insertion branch, so a known row takes them over once its identity
    // has been confirmed.
    row->setOccurredAt(payload.occurredAt);
    row->setNote(payload.note);
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}
