/*
 * Writes what the planner read from a record as a flat JSON object and reads it back. The members
 * fall into two groups that both functions must treat alike: those that always have a value are
 * required keys, and the optional ones may be missing. A member moved from one group to the other
 * has to move in both functions.
 */
#include "domain/legacy/SourceInterpretation.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

JsonObjectWriter SourceInterpretation::toJson() const
{
    JsonObjectWriter object;
    // These six are written whatever they hold, because fromJson throws when one of their keys is
    // missing. An empty list of notes is therefore still a value to be stored.
    object.setStringArray(u"phoneNumbers", phoneNumbers)
        .setBool(u"ownerPhoneSwapped", ownerPhoneSwapped)
        .setString(u"sex", sex)
        .setString(u"proposedStatus", proposedStatus)
        .setStringArray(u"notes", notes)
        .setStringArray(u"decisionKeys", decisionKeys);
    // From here on, a member without a value stays without one after a round trip, so "not read"
    // is kept apart from an empty text or a zero.
    JsonFormHelpers::setIfPresent(object, u"ownerName", ownerName);
    JsonFormHelpers::setIfPresent(object, u"otherContact", otherContact);
    JsonFormHelpers::setIfPresent(object, u"petName", petName);
    JsonFormHelpers::setIfPresent(object, u"breed", breed);
    JsonFormHelpers::setIfPresent(object, u"weightText", weightText);
    JsonFormHelpers::setIfPresent(object, u"visitDate", visitDate);
    JsonFormHelpers::setIfPresent(object, u"ageText", ageText);
    JsonFormHelpers::setIfPresent(object, u"sourceStatusText", sourceStatusText);
    JsonFormHelpers::setIfPresent(object, u"paymentMethod", paymentMethod);
    JsonFormHelpers::setIfPresent(object, u"amountCents", amountCents);
    JsonFormHelpers::setIfPresent(object, u"tipCents", tipCents);
    JsonFormHelpers::setIfPresent(object, u"durationMinutes", durationMinutes);
    return object;
}

SourceInterpretation SourceInterpretation::fromJson(const JsonObjectReader &object)
{
    // Nothing is returned until every key has been read, so a decoding error leaves no half-filled
    // interpretation with the caller.
    SourceInterpretation interpretation;
    interpretation.phoneNumbers = object.requireStringArray(u"phoneNumbers");
    interpretation.ownerPhoneSwapped = object.requireBool(u"ownerPhoneSwapped");
    interpretation.sex = object.requireString(u"sex");
    interpretation.proposedStatus = object.requireString(u"proposedStatus");
    interpretation.notes = object.requireStringArray(u"notes");
    interpretation.decisionKeys = object.requireStringArray(u"decisionKeys");
    interpretation.ownerName = object.optionalString(u"ownerName");
    interpretation.otherContact = object.optionalString(u"otherContact");
    interpretation.petName = object.optionalString(u"petName");
    interpretation.breed = object.optionalString(u"breed");
    interpretation.weightText = object.optionalString(u"weightText");
    interpretation.visitDate = object.optionalString(u"visitDate");
    interpretation.ageText = object.optionalString(u"ageText");
    interpretation.sourceStatusText = object.optionalString(u"sourceStatusText");
    interpretation.paymentMethod = object.optionalString(u"paymentMethod");
    // Money is kept in whole cents, 1250 for 12.50, and read as 64-bit numbers to match the
    // members. A missing key means the amount is unknown, while 0 is a known amount of nothing.
    interpretation.amountCents = object.optionalInt64(u"amountCents");
    interpretation.tipCents = object.optionalInt64(u"tipCents");
    interpretation.durationMinutes = object.optionalInt(u"durationMinutes");
    return interpretation;
}
