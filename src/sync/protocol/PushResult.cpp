/*
 * Reads one entry of the push answer; only `status` is required, the other members stay empty when
 * the server omits them.
 */
#include "sync/protocol/PushResult.h"

#include "base/json/JsonObjectReader.h"

PushResult PushResult::fromJson(const JsonObjectReader &object)
{
    // A missing key and an explicit JSON null both become nullopt.
    const JSONValue *entity = object.find(u"serverEntity");
    return {
        .operationID = object.optionalUuid(u"operationID"),
        .status = object.requireEnum<Status>(u"status"),
        .revision = object.optionalInt64(u"revision"),
        .cursor = object.optionalInt64(u"cursor"),
        .code = object.optionalString(u"code"),
        .field = object.optionalString(u"field"),
        .serverRevision = object.optionalInt64(u"serverRevision"),
        .serverEntity = entity && !entity->isNull() ? std::optional(*entity) : std::nullopt,
    };
}
