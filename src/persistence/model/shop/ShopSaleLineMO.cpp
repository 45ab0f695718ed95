/*
 * Maps one line of a sale between its stored row, the domain record and the sync payload, and
 * guards it against later edits. makePayload() goes through makeRecord() and so refuses the same
 * incomplete rows. matches() compares a row with a payload field by field without that check, and
 * validateForUpdate() holds a saved line to the list from immutableKeys().
 */
#include "persistence/model/shop/ShopSaleLineMO.h"

#include "persistence/errors/ShopIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType shopSaleLineRowKind = SyncEntityType::ShopSaleLine;

} // namespace

EntityDescription ShopSaleLineMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"saleID"_s, AttributeType::Uuid)
        .optional(u"productID"_s, AttributeType::Uuid)
        .optional(u"productNameSnapshot"_s, AttributeType::Text)
        .required(u"quantity"_s, AttributeType::Int64)
        .required(u"unitPriceCents"_s, AttributeType::Int64)
        .required(u"lineTotalCents"_s, AttributeType::Int64)
        .optional(u"purchasePriceCentsSnapshot"_s, AttributeType::Int64)
        .required(u"sortIndex"_s, AttributeType::Int64);
    // Has to stay between sortIndex and isDemoRecord, because the enumerators put the bookkeeping
    // at 9 to 12 and the demo flag at 13.
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"saleID"_s})
        .index({u"productID"_s});
    return entity;
}

const QStringList &ShopSaleLineMO::immutableKeys()
{
    // Leaves out just updatedAt, localVersion and the server revision, which sync has to move on.
    // createdAt is bookkeeping as well, yet it stays fixed. A new column is open to change until
    // its name is added here.
    static const QStringList keys = {
        u"id"_s, u"saleID"_s, u"productID"_s, u"productNameSnapshot"_s, u"quantity"_s,
        u"unitPriceCents"_s, u"lineTotalCents"_s, u"purchasePriceCentsSnapshot"_s,
        u"sortIndex"_s, u"isDemoRecord"_s, u"createdAt"_s,
    };
    return keys;
}

ShopSaleLineRecord ShopSaleLineMO::makeRecord() const
{
    ShopSaleLineRecord record;
    record.id = requireValue(id(), shopSaleLineRowKind);
    record.saleID = requireValue(saleID(), shopSaleLineRowKind);
    record.productID = requireValue(productID(), shopSaleLineRowKind);
    record.productNameSnapshot = requireValue(productNameSnapshot(), shopSaleLineRowKind);
    // The amounts come from accessors that turn a missing value into 0, so they cannot make the
    // record fail as a missing id does.
    record.quantity = quantity();
    record.unitPriceCents = unitPriceCents();
    record.lineTotalCents = lineTotalCents();
    record.purchasePriceCentsSnapshot = purchasePriceCentsSnapshot();
    record.sortIndex = sortIndex();
    record.sync = requireValue(syncMetadata(), shopSaleLineRowKind);
    return record;
}

ShopSaleLinePayloadV6 ShopSaleLineMO::makePayload() const
{
    const ShopSaleLineRecord record = makeRecord();
    ShopSaleLinePayloadV6 payload;
    payload.id = record.id;
    payload.saleID = record.saleID;
    payload.productID = record.productID;
    payload.productNameSnapshot = record.productNameSnapshot;
    payload.quantity = record.quantity;
    payload.unitPriceCents = record.unitPriceCents;
    payload.lineTotalCents = record.lineTotalCents;
    payload.purchasePriceCentsSnapshot = record.purchasePriceCentsSnapshot;
    payload.sortIndex = record.sortIndex;
    // Read from the row itself, since the record does not carry the flag.
    payload.isDemoRecord = isDemoRecord();
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

bool ShopSaleLineMO::matches(const ShopSaleLinePayloadV6 &payload) const
{
    // Optional fields must agree in presence too: a purchase price missing on both sides is equal,
    // but missing here and 0 in the payload is a difference. A missing quantity already reads as 0
    // and does equal 0.
    return saleID() == payload.saleID && productID() == payload.productID
        && sameText(productNameSnapshot(), payload.productNameSnapshot)
        && quantity() == payload.quantity && unitPriceCents() == payload.unitPriceCents
        && lineTotalCents() == payload.lineTotalCents
        && purchasePriceCentsSnapshot() == payload.purchasePriceCentsSnapshot
        && sortIndex() == payload.sortIndex;
}

void ShopSaleLineMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    ShopIntegrityError::requireUnchanged(*this, immutableKeys(),
                                         ShopIntegrityError::Case::LineImmutable);
}
