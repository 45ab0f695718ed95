#include "domain/importplan/ImportDecisions.h"

#include "base/json/JsonFormHelpers.h"

JsonObjectWriter ImportDecisions::toJson() const
{
    JsonObjectWriter object;
    object.setObject(u"choices", JsonFormHelpers::stringMap(choices));
    return object;
}

ImportDecisions ImportDecisions::fromJson(const JsonObjectReader &object)
{
    return {JsonFormHelpers::stringMap(object.requireObject(u"choices"))};
}
