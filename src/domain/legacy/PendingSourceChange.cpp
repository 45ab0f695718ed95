/*
 * Stores a pending change as its content hash and the nested originals, and reads both back as
 * required keys.
 */
#include "domain/legacy/PendingSourceChange.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter PendingSourceChange::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"contentHash", contentHash).setObject(u"originals", originals.toJson());
    return object;
}

PendingSourceChange PendingSourceChange::fromJson(const JsonObjectReader &object)
{
    // The braces fill the members in their declaration order.
    return {object.requireString(u"contentHash"),
            SourceOriginals::fromJson(object.requireObject(u"originals"))};
}
