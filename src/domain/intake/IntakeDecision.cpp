/*
 * Converts a decision to and from JSON under matching keys. The request id and the action are
 * always written and are required on reading; the four target ids are written only when set and
 * read as optional. The action travels as text, not as its enum number.
 */
#include "domain/intake/IntakeDecision.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter IntakeDecision::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"requestID", requestID).setString(u"action", enumRawValue(action));
    if (clientID)
        object.setUuid(u"clientID", *clientID);
    if (petID)
        object.setUuid(u"petID", *petID);
    if (visitID)
        object.setUuid(u"visitID", *visitID);
    if (suggestionID)
        object.setUuid(u"suggestionID", *suggestionID);
    return object;
}

IntakeDecision IntakeDecision::fromJson(const JsonObjectReader &object)
{
    return {
        .requestID = object.requireUuid(u"requestID"),
        .action = object.requireEnum<Action>(u"action"),
        .clientID = object.optionalUuid(u"clientID"),
        .petID = object.optionalUuid(u"petID"),
        .visitID = object.optionalUuid(u"visitID"),
        .suggestionID = object.optionalUuid(u"suggestionID"),
    };
}
