#include "domain/intake/IntakeSuggestion.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter IntakeSuggestion::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"id", id).setString(u"entity", entity).setString(u"field", field).setString(u"state", state);
    if (entityID)
        object.setUuid(u"entityID", *entityID);
    if (crmValue)
        object.setString(u"crmValue", *crmValue);
    if (sourceValue)
        object.setString(u"sourceValue", *sourceValue);
    return object;
}

IntakeSuggestion IntakeSuggestion::fromJson(const JsonObjectReader &object)
{
    return {
        .id = object.requireUuid(u"id"),
        .entity = object.requireString(u"entity"),
        .entityID = object.optionalUuid(u"entityID"),
        .field = object.requireString(u"field"),
        .crmValue = object.optionalString(u"crmValue"),
        .sourceValue = object.optionalString(u"sourceValue"),
        .state = object.requireString(u"state"),
    };
}
