/*
 * Reads both ends of the version range as required integers, without comparing them.
 */
#include "sync/protocol/ProtocolRange.h"

#include "base/json/JsonObjectReader.h"

ProtocolRange ProtocolRange::fromJson(const JsonObjectReader &object)
{
    return {.minimum = object.requireInt64(u"minimum"), .current = object.requireInt64(u"current")};
}
