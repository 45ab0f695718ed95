/*
 * Reads the booking takeover's state from a server answer; mode and level are required, the rest
 * optional, and the two times stay texts that callers must parse themselves if needed.
 */
#include "sync/protocol/BookingHealth.h"

#include "base/json/JsonObjectReader.h"

BookingHealth BookingHealth::fromJson(const JsonObjectReader &object)
{
    return {
        .mode = object.requireString(u"mode"),
        .level = object.requireString(u"level"),
        .lastSuccessAt = object.optionalString(u"lastSuccessAt"),
        .lastAttemptAt = object.optionalString(u"lastAttemptAt"),
        .lastError = object.optionalString(u"lastError"),
        .consecutiveFailures = object.optionalInt64(u"consecutiveFailures"),
        .reserveHoursBeforeCleanup = object.optionalInt64(u"reserveHoursBeforeCleanup"),
    };
}
