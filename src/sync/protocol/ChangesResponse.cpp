/*
 * Decodes a page of the change feed, from raw bytes through decode() or from an already parsed
 * object through fromJson().
 */
#include "sync/protocol/ChangesResponse.h"

#include "base/json/JsonFormHelpers.h"

ChangesResponse ChangesResponse::fromJson(const JsonObjectReader &object)
{
    // Paging values are taken as sent, not derived from the events.
    return {
        .highWatermark = object.requireInt64(u"highWatermark"),
        .nextCursor = object.requireInt64(u"nextCursor"),
        .hasMore = object.requireBool(u"hasMore"),
        .events = JsonFormHelpers::requiredValues<ChangeEvent>(object, u"events"),
    };
}

ChangesResponse ChangesResponse::decode(const QByteArray &utf8)
{
    return fromJson(JsonObjectReader::parse(utf8));
}
