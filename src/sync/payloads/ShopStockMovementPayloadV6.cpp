/*
 * Carries a stock movement to JSON and back under matching keys. The delta keeps its sign, so a
 * booking of -2 is written and read as -2, and no stock level is worked out here.
 */
#include "sync/payloads/ShopStockMovementPayloadV6.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ShopStockMovementPayloadV6::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"productID", productID)
        .setDate(u"occurredAt", occurredAt)
        .setInt(u"deltaQuantity", deltaQuantity)
        .setString(u"reason", reason)
        .setUuid(u"saleID", saleID)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

ShopStockMovementPayloadV6 ShopStockMovementPayloadV6::fromJson(const JsonObjectReader &object)
{
    // Designated initialisers must follow the declaration order of the struct, so moving a field
    // in the header means moving it here too. saleID is optional, since a movement need not stem
    // from a sale.
    return {
        .id = object.requireUuid(u"id"),
        .productID = object.requireUuid(u"productID"),
        .occurredAt = object.requireDate(u"occurredAt"),
        .deltaQuantity = object.requireInt64(u"deltaQuantity"),
        .reason = object.requireString(u"reason"),
        .saleID = object.optionalUuid(u"saleID"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
