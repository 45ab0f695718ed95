/*
 * Parses the push answer's UTF-8 bytes and reads each element of its required `results` array as a
 * PushResult.
 */
#include "sync/protocol/PushResponse.h"

#include "base/json/JsonFormHelpers.h"

PushResponse PushResponse::fromJson(const JsonObjectReader &object)
{
    return {.results = JsonFormHelpers::requiredValues<PushResult>(object, u"results")};
}

PushResponse PushResponse::decode(const QByteArray &utf8)
{
    return fromJson(JsonObjectReader::parse(utf8));
}
