/*
 * Maps one stock movement between its stored row, the domain record and the sync payload, and
 * keeps what it booked from changing. makePayload() builds on makeRecord(), so a row without
 * product, time or reason gives neither. hasSameIdentity() and validateForUpdate() rest on the
 * same idea of what is fixed: product, quantity, reason and sale.
 */
#include "persistence/model/shop/ShopStockMovementMO.h"

#include "persistence/errors/ShopIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType shopStockMovementRowKind = SyncEntityType::ShopStockMovement;

} // namespace

EntityDescription ShopStockMovementMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"productID"_s, AttributeType::Uuid)
        .optional(u"occurredAt"_s, AttributeType::Instant)
        .required(u"deltaQuantity"_s, AttributeType::Int64)
        .optional(u"reason"_s, AttributeType::Text)
        .optional(u"saleID"_s, AttributeType::Uuid)
        .optional(u"note"_s, AttributeType::Text);
    // The bookkeeping takes positions 7 to 10 and the demo flag 11, matching the enumerators.
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"productID"_s})
        .index({u"saleID"_s});
    return entity;
}

ShopStockMovementRecord ShopStockMovementMO::makeRecord() const
{
    ShopStockMovementRecord record;
    record.id = requireValue(id(), shopStockMovementRowKind);
    record.productID = requireValue(productID(), shopStockMovementRowKind);
    // The column is declared optional, but a movement without a time is refused here. A missing
    // sale id is fine and stays empty.
    record.occurredAt = requireValue(occurredAt(), shopStockMovementRowKind);
    record.deltaQuantity = deltaQuantity();
    record.reason = StockMovementReason::fromRawValue(requireValue(reason(), shopStockMovementRowKind));
    record.saleID = saleID();
    record.note = note();
    record.sync = requireValue(syncMetadata(), shopStockMovementRowKind);
    return record;
}

ShopStockMovementPayloadV6 ShopStockMovementMO::makePayload() const
{
    const ShopStockMovementRecord record = makeRecord();
    ShopStockMovementPayloadV6 payload;
    payload.id = record.id;
    payload.productID = record.productID;
    payload.occurredAt = record.occurredAt;
    payload.deltaQuantity = record.deltaQuantity;
    // Turned back into text from the domain value, while ShopSaleMO copies its stored status text
    // directly.
    payload.reason = record.reason.rawValue();
    payload.saleID = record.saleID;
    payload.note = record.note;
    payload.isDemoRecord = isDemoRecord();
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

bool ShopStockMovementMO::hasSameIdentity(const ShopStockMovementPayloadV6 &payload) const
{
    // A movement of -2 for the same product, sale and reason matches even if time or note differ;
    // -3 against -2 does not. Two movements without a sale agree on that point.
    return productID() == payload.productID && saleID() == payload.saleID
        && sameText(reason(), payload.reason) && deltaQuantity() == payload.deltaQuantity;
}

void ShopStockMovementMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // What a movement booked stays; its time and note may be corrected.
    static const QStringList fixedKeys = {
        u"id"_s, u"productID"_s, u"deltaQuantity"_s, u"reason"_s, u"saleID"_s,
    };
    // The demo flag and createdAt are not in this list, unlike in the lists for sales and sale
    // lines.
    ShopIntegrityError::requireUnchanged(*this, fixedKeys,
                                         ShopIntegrityError::Case::MovementIdentityChanged);
}
