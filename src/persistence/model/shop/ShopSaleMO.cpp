/*
 * Maps a shop sale between its stored row, the domain record and the sync payload, and limits what
 * may change after saving. Unlike a sale line, the payload is read straight from the row and not
 * from the record, because the record turns day, status and payment method into domain types.
 * applyStorno() writes just the fields that immutableKeys() leaves open for a storno, so
 * validateForUpdate() accepts the result.
 */
#include "persistence/model/shop/ShopSaleMO.h"

#include "persistence/errors/ShopIntegrityError.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType shopSaleRowKind = SyncEntityType::ShopSale;

} // namespace

EntityDescription ShopSaleMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"saleDate"_s, AttributeType::Text)
        .optional(u"status"_s, AttributeType::Text)
        .optional(u"paymentMethod"_s, AttributeType::Text)
        .optional(u"clientID"_s, AttributeType::Uuid)
        .optional(u"visitID"_s, AttributeType::Uuid)
        .required(u"totalCents"_s, AttributeType::Int64)
        .required(u"lineCount"_s, AttributeType::Int64)
        .optional(u"note"_s, AttributeType::Text)
        .optional(u"voidedAt"_s, AttributeType::Instant)
        .optional(u"voidNote"_s, AttributeType::Text);
    // Adds the bookkeeping after voidNote, at positions 11 to 14, so that the demo flag lands on
    // 15 as the enumerators expect.
    describeSyncColumns(entity);
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .index({u"saleDate"_s})
        .index({u"clientID"_s})
        .index({u"visitID"_s});
    return entity;
}

const QStringList &ShopSaleMO::immutableKeys()
{
    // status, voidedAt and voidNote are absent on purpose: adding one of them would make a storno
    // on a saved sale fail.
    static const QStringList keys = {
        u"id"_s, u"saleDate"_s, u"paymentMethod"_s, u"clientID"_s, u"visitID"_s,
        u"totalCents"_s, u"lineCount"_s, u"note"_s, u"isDemoRecord"_s, u"createdAt"_s,
    };
    return keys;
}

ShopSaleRecord ShopSaleMO::makeRecord() const
{
    ShopSaleRecord record;
    record.id = requireValue(id(), shopSaleRowKind);
    // The day is the one lenient field among the texts: without it the record is still made,
    // whereas a missing status or payment method throws.
    if (const auto day = saleDate())
        record.saleDate = CalendarDate::fromIsoString(*day);
    record.status = ShopSaleStatus::fromRawValue(requireValue(status(), shopSaleRowKind));
    record.paymentMethod = ShopPaymentMethod::fromRawValue(requireValue(paymentMethod(), shopSaleRowKind));
    record.clientID = clientID();
    record.visitID = visitID();
    record.totalCents = totalCents();
    record.lineCount = lineCount();
    record.note = note();
    record.voidedAt = voidedAt();
    record.voidNote = voidNote();
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), shopSaleRowKind);
    return record;
}

ShopSalePayloadV6 ShopSaleMO::makePayload() const
{
    ShopSalePayloadV6 payload;
    payload.id = requireValue(id(), shopSaleRowKind);
    // Stricter than makeRecord() in one point: a row without a day yields a record but no payload.
    // An unreadable day text, on the other hand, is passed on as it stands.
    payload.saleDate = requireValue(saleDate(), shopSaleRowKind);
    payload.status = requireValue(status(), shopSaleRowKind);
    payload.paymentMethod = requireValue(paymentMethod(), shopSaleRowKind);
    payload.clientID = clientID();
    payload.visitID = visitID();
    payload.totalCents = totalCents();
    payload.lineCount = lineCount();
    payload.note = note();
    payload.voidedAt = voidedAt();
    payload.voidNote = voidNote();
    payload.isDemoRecord = isDemoRecord();
    payload.createdAt = requireValue(createdAt(), shopSaleRowKind);
    payload.updatedAt = requireValue(updatedAt(), shopSaleRowKind);
    payload.localVersion = localVersion();
    return payload;
}

void ShopSaleMO::applyStorno(const ShopSalePayloadV6 &payload)
{
    // All three are taken over together, so a payload without a storno time or note also clears
    // the stored one.
    setStatus(payload.status);
    setVoidedAt(payload.voidedAt);
    setVoidNote(payload.voidNote);
}

bool ShopSaleMO::hasSameFixedFields(const ShopSalePayloadV6 &payload) const
{
    // The storno fields are not compared, so a sale voided on one side still matches if the rest
    // agrees. A client missing on both sides counts as equal, a client missing on one side does
    // not.
    return sameText(saleDate(), payload.saleDate) && sameText(paymentMethod(), payload.paymentMethod)
        && clientID() == payload.clientID && visitID() == payload.visitID
        && totalCents() == payload.totalCents && lineCount() == payload.lineCount
        && sameText(note(), payload.note);
}

void ShopSaleMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // Runs after the base class check, and a change to a listed column is reported as
    // SaleImmutable.
    ShopIntegrityError::requireUnchanged(*this, immutableKeys(),
                                         ShopIntegrityError::Case::SaleImmutable);
}
