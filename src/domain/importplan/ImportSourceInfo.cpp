/*
 * Converts the import file's name, hash and size to and from JSON; the braces in fromJson fill the
 * fields in declaration order.
 */
#include "domain/importplan/ImportSourceInfo.h"

JsonObjectWriter ImportSourceInfo::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"fileName", fileName).setString(u"sha256", sha256).setInt(u"byteCount", byteCount);
    return object;
}

ImportSourceInfo ImportSourceInfo::fromJson(const JsonObjectReader &object)
{
    return {object.requireString(u"fileName"), object.requireString(u"sha256"),
            object.requireInt64(u"byteCount")};
}
