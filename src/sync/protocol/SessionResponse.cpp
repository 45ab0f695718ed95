/*
 * Decodes the server's session answer: decode() parses the bytes and fromJson() picks the members.
 * Nine members are required, while `features`, `bookingHealth` and `protocolRange` may be absent.
 * The values are not compared with each other here.
 */
#include "sync/protocol/SessionResponse.h"

#include "base/json/JsonFormHelpers.h"

SessionResponse SessionResponse::fromJson(const JsonObjectReader &object)
{
    // Designated initialisers must follow the order of the declarations in the struct, so a new
    // member goes to the same place in both.
    return {
        .environment = object.requireString(u"environment"),
        .protocolVersion = object.requireInt64(u"protocolVersion"),
        .instanceID = object.requireString(u"instanceID"),
        .datasetID = object.requireString(u"datasetID"),
        .epoch = object.requireInt64(u"epoch"),
        .deviceID = object.requireString(u"deviceID"),
        .deviceLabel = object.requireString(u"deviceLabel"),
        .payloadSchemas = object.requireInt64Array(u"payloadSchemas"),
        .highWatermark = object.requireInt64(u"highWatermark"),
        .features = object.optionalStringArray(u"features"),
        .bookingHealth = JsonFormHelpers::optionalValue<BookingHealth>(object, u"bookingHealth"),
        .protocolRange = JsonFormHelpers::optionalValue<ProtocolRange>(object, u"protocolRange"),
    };
}

SessionResponse SessionResponse::decode(const QByteArray &utf8)
{
    return fromJson(JsonObjectReader::parse(utf8));
}
