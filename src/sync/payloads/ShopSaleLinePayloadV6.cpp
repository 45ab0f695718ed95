/*
 * Maps a sale line to a JSON object and back, with the same key names in both directions. Values
 * pass through as they are: no price is computed here, and saleID is the only link to the sale. A
 * new field needs an entry in toJson() and in fromJson(), because one left out of the reader keeps
 * its header default without any error at run time.
 */
#include "sync/payloads/ShopSaleLinePayloadV6.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ShopSaleLinePayloadV6::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"saleID", saleID)
        .setUuid(u"productID", productID)
        .setString(u"productNameSnapshot", productNameSnapshot)
        .setInt(u"quantity", quantity)
        .setInt(u"unitPriceCents", unitPriceCents)
        .setInt(u"lineTotalCents", lineTotalCents)
        .setInt(u"purchasePriceCentsSnapshot", purchasePriceCentsSnapshot)
        .setInt(u"sortIndex", sortIndex)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

ShopSaleLinePayloadV6 ShopSaleLinePayloadV6::fromJson(const JsonObjectReader &object)
{
    // The line total is read, not derived: quantity 3 at 250 cents with a total of 700 stays 700.
    // Only the purchase price may be absent.
    return {
        .id = object.requireUuid(u"id"),
        .saleID = object.requireUuid(u"saleID"),
        .productID = object.requireUuid(u"productID"),
        .productNameSnapshot = object.requireString(u"productNameSnapshot"),
        .quantity = object.requireInt64(u"quantity"),
        .unitPriceCents = object.requireInt64(u"unitPriceCents"),
        .lineTotalCents = object.requireInt64(u"lineTotalCents"),
        .purchasePriceCentsSnapshot = object.optionalInt64(u"purchasePriceCentsSnapshot"),
        .sortIndex = object.requireInt64(u"sortIndex"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
