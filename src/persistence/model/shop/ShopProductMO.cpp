/*
 * Maps a shop product between its stored row, the domain record and the sync payload. makeRecord()
 * is the one checked reading of a row, so makePayload() builds on it and fails on the same rows.
 * In the other direction apply() writes a payload's fields into the row, and validateForUpdate()
 * accepts such changes as long as the id stays the same.
 */
#include "persistence/model/shop/ShopProductMO.h"

#include "persistence/errors/ShopIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType shopProductRowKind = SyncEntityType::ShopProduct;

} // namespace

EntityDescription ShopProductMO::describe()
{
    EntityDescription entity(entityName);
    // Id and name are declared optional although makeRecord() insists on them, so a row without
    // them is refused on reading. The calls follow the order of the Attribute enumerators.
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"name"_s, AttributeType::Text)
        .optional(u"brand"_s, AttributeType::Text)
        .required(u"salePriceCents"_s, AttributeType::Int64)
        .optional(u"purchasePriceCents"_s, AttributeType::Int64)
        .optional(u"minimumStock"_s, AttributeType::Int64)
        .required(u"isActive"_s, AttributeType::Bool)
        .optional(u"note"_s, AttributeType::Text);
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool);
    return entity;
}

ShopProductRecord ShopProductMO::makeRecord() const
{
    ShopProductRecord record;
    record.id = requireValue(id(), shopProductRowKind);
    // A missing name ends the mapping with an error, whereas a missing sale price reads as 0 and
    // passes.
    record.name = requireValue(name(), shopProductRowKind);
    record.brand = brand();
    record.salePriceCents = salePriceCents();
    record.purchasePriceCents = purchasePriceCents();
    record.minimumStock = minimumStock();
    record.isActive = isActive();
    record.note = note();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), shopProductRowKind);
    return record;
}

ShopProductPayloadV6 ShopProductMO::makePayload() const
{
    const ShopProductRecord record = makeRecord();
    ShopProductPayloadV6 payload;
    payload.id = record.id;
    payload.name = record.name;
    payload.brand = record.brand;
    payload.salePriceCents = record.salePriceCents;
    payload.purchasePriceCents = record.purchasePriceCents;
    payload.minimumStock = record.minimumStock;
    payload.isActive = record.isActive;
    payload.note = record.note;
    payload.isDemoRecord = record.isDemoRecord;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

void ShopProductMO::apply(const ShopProductPayloadV6 &payload)
{
    setName(payload.name);
    setBrand(payload.brand);
    setSalePriceCents(payload.salePriceCents);
    setPurchasePriceCents(payload.purchasePriceCents);
    setMinimumStock(payload.minimumStock);
    setIsActive(payload.isActive);
    setNote(payload.note);
}

void ShopProductMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // These are the column names given in describe(), not enumerators, so a column renamed there
    // has to be renamed here too.
    static const QStringList fixedKeys = {u"id"_s};
    ShopIntegrityError::requireUnchanged(*this, fixedKeys,
                                         ShopIntegrityError::Case::ProductIdentityChanged);
}
