/*
 * Parses a refusal's bytes and takes the text at `error.code`; both the inner object and its code
 * are required.
 */
#include "sync/protocol/ServerErrorBody.h"

#include "base/json/JsonObjectReader.h"

ServerErrorBody ServerErrorBody::fromJson(const JsonObjectReader &object)
{
    return {.error = {.code = object.requireObject(u"error").requireString(u"code")}};
}

ServerErrorBody ServerErrorBody::decode(const QByteArray &utf8)
{
    return fromJson(JsonObjectReader::parse(utf8));
}
