/*
 * Writes a shop sale as one JSON object and reads it back. The lines are not nested in it: they
 * travel as ShopSaleLinePayloadV6 records that name the sale by saleID, so totalCents and
 * lineCount are carried as plain numbers and not compared with them here. Client, visit, note and
 * the two void fields are optional, the other keys required.
 */
#include "sync/payloads/ShopSalePayloadV6.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter ShopSalePayloadV6::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setString(u"saleDate", saleDate)
        .setString(u"status", status)
        .setString(u"paymentMethod", paymentMethod)
        .setUuid(u"clientID", clientID)
        .setUuid(u"visitID", visitID)
        .setInt(u"totalCents", totalCents)
        .setInt(u"lineCount", lineCount)
        .setString(u"note", note)
        .setDate(u"voidedAt", voidedAt)
        .setString(u"voidNote", voidNote)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

// No rule ties status to voidedAt or voidNote at this point. Each is read by itself, so code using
// the payload must not infer one from another.
ShopSalePayloadV6 ShopSalePayloadV6::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .saleDate = object.requireString(u"saleDate"),
        .status = object.requireString(u"status"),
        .paymentMethod = object.requireString(u"paymentMethod"),
        .clientID = object.optionalUuid(u"clientID"),
        .visitID = object.optionalUuid(u"visitID"),
        .totalCents = object.requireInt64(u"totalCents"),
        .lineCount = object.requireInt64(u"lineCount"),
        .note = object.optionalString(u"note"),
        .voidedAt = object.optionalDate(u"voidedAt"),
        .voidNote = object.optionalString(u"voidNote"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
