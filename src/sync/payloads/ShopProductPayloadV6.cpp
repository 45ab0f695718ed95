/*
 * Converts a shop product to and from JSON. Both prices are integers in cents, so an amount of
 * 12.50 travels as 1250 and no rounding takes place.
 */
#include "sync/payloads/ShopProductPayloadV6.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ShopProductPayloadV6::toJson() const
{
    JsonObjectWriter object;
    // brand, purchasePriceCents, minimumStock and note are the optional fields; the sale price is
    // written for each product, even when it is 0.
    object.setUuid(u"id", id)
        .setString(u"name", name)
        .setString(u"brand", brand)
        .setInt(u"salePriceCents", salePriceCents)
        .setInt(u"purchasePriceCents", purchasePriceCents)
        .setInt(u"minimumStock", minimumStock)
        .setBool(u"isActive", isActive)
        .setString(u"note", note)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// isActive has to be in the JSON: the struct's default of true does not stand in for a missing
// key, which throws DecodingError. Negative prices or stock limits are not rejected here.
ShopProductPayloadV6 ShopProductPayloadV6::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .name = object.requireString(u"name"),
        .brand = object.optionalString(u"brand"),
        .salePriceCents = object.requireInt64(u"salePriceCents"),
        .purchasePriceCents = object.optionalInt64(u"purchasePriceCents"),
        .minimumStock = object.optionalInt64(u"minimumStock"),
        .isActive = object.requireBool(u"isActive"),
        .note = object.optionalString(u"note"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
