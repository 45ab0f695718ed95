#include "domain/legacy/PendingSourceChange.h"

JsonObjectWriter PendingSourceChange::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"contentHash", contentHash).setObject(u"originals", originals.toJson());
    return object;
}

PendingSourceChange PendingSourceChange::fromJson(const JsonObjectReader &object)
{
    return {object.requireString(u"contentHash"),
            SourceOriginals::fromJson(object.requireObject(u"originals"))};
}
