/*
 * Carries a visit to JSON and back. Most fields go straight through the writer and reader, but
 * payment method, care products and clipper blades are wrapper objects that write and read their
 * own key. That lets them tell a key that is left out from one that is null, a difference a plain
 * optional cannot hold.
 */
#include "sync/payloads/VisitPayloadV2.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter VisitPayloadV2::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id)
        .setUuid(u"petID", petID)
        .setString(u"visitDate", visitDate)
        .setString(u"serviceText", serviceText)
        .setString(u"visitNote", visitNote)
        .setString(u"behaviorNote", behaviorNote)
        .setInt(u"durationMinutes", durationMinutes)
        .setString(u"durationSourceText", durationSourceText)
        .setInt(u"amountCents", amountCents)
        .setInt(u"tipCents", tipCents)
        .setString(u"currencyCode", currencyCode);
    // The wrapper gets the writer itself, because it decides whether the key appears at all. This
    // is why the chain of setters is broken here and taken up again below.
    paymentMethod.write(object, u"paymentMethod");
    object.setString(u"status", status)
        .setString(u"sourceSystem", sourceSystem)
        .setString(u"sourceRecordID", sourceRecordID)
        .setBool(u"isDemoRecord", isDemoRecord)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    // Both wrappers have the same type, so only the key text tells them apart. Swapped keys would
    // still compile and exchange the two lists.
    careProducts.write(object, u"careProducts");
    clipperBlades.write(object, u"clipperBlades");
    return object;
}

VisitPayloadV2 VisitPayloadV2::fromJson(const JsonObjectReader &object)
{
    // Amount, tip and duration stay empty when absent and do not become 0, so a visit without a
    // price differs from a free one.
    return {
        .id = object.requireUuid(u"id"),
        .petID = object.requireUuid(u"petID"),
        .visitDate = object.optionalString(u"visitDate"),
        .serviceText = object.optionalString(u"serviceText"),
        .visitNote = object.optionalString(u"visitNote"),
        .behaviorNote = object.optionalString(u"behaviorNote"),
        .durationMinutes = object.optionalInt64(u"durationMinutes"),
        .durationSourceText = object.optionalString(u"durationSourceText"),
        .amountCents = object.optionalInt64(u"amountCents"),
        .tipCents = object.optionalInt64(u"tipCents"),
        .currencyCode = object.requireString(u"currencyCode"),
        .paymentMethod = PaymentMethodPayloadField::read(object, u"paymentMethod"),
        .status = object.requireString(u"status"),
        .sourceSystem = object.optionalString(u"sourceSystem"),
        .sourceRecordID = object.optionalString(u"sourceRecordID"),
        .isDemoRecord = object.requireBool(u"isDemoRecord"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
        .careProducts = CareProductsPayloadField::read(object, u"careProducts"),
        .clipperBlades = CareProductsPayloadField::read(object, u"clipperBlades"),
    };
}
