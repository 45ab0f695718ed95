/*
 * Converts a booking intake between its struct and its JSON object, using the same keys in both
 * directions. Plain members go straight through the writer and reader, while the snapshot, the
 * suggestions and the nested objects pass through helpers that map an absent value to null and
 * back. Nothing is interpreted on the way, so texts such as the state or the visit day leave as
 * they came.
 */
#include "sync/payloads/BookingIntakePayloadV5.h"

#include "base/json/JsonFormHelpers.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

namespace {

// Keeps "no list" and "empty list" apart: the first becomes null, the second an empty array.
JSONValue suggestionsOrNull(const std::optional<QList<IntakeSuggestion>> &suggestions)
{
    if (!suggestions)
        return {};
    JSONValue::Array elements;
    elements.reserve(suggestions->size());
    for (const IntakeSuggestion &suggestion : *suggestions)
        elements.append(suggestion.toJson().toValue());
    return JSONValue::fromArray(std::move(elements));
}

// Any JSON value but null; null and a missing key mean no snapshot.
std::optional<JSONValue> readSnapshot(const JsonObjectReader &object)
{
    // The pointer is tested before it is used, as a missing key yields none. Only null counts as
    // absent; a snapshot of false, 0 or an empty text is kept.
    const JSONValue *snapshot = object.find(u"snapshot");
    return snapshot && !snapshot->isNull() ? std::optional<JSONValue>(*snapshot) : std::nullopt;
}

// Counterpart of suggestionsOrNull: an absent list stays absent, and an empty array gives an empty
// list.
std::optional<QList<IntakeSuggestion>> readSuggestions(const JsonObjectReader &object)
{
    const std::optional<QList<JsonObjectReader>> elements = object.optionalObjectArray(u"suggestions");
    if (!elements)
        return std::nullopt;
    QList<IntakeSuggestion> suggestions;
    suggestions.reserve(elements->size());
    // Keeps the order of the array. An element that throws ends the whole read, so no shortened
    // list is returned.
    for (const JsonObjectReader &element : *elements)
        suggestions.append(IntakeSuggestion::fromJson(element));
    return suggestions;
}

} // namespace

JsonObjectWriter BookingIntakePayloadV5::toJson() const
{
    JsonObjectWriter object;
    // Required and optional members share the same setters, and no key is skipped for an absent
    // value, so a receiver can tell a cleared field from one that was not sent. The snapshot is
    // written back as the JSON value it was read as.
    object.setUuid(u"id", id)
        .setUuid(u"connectorID", connectorID)
        .setInt(u"sourceBookingID", sourceBookingID)
        .setString(u"state", state)
        .setString(u"reasonCode", reasonCode)
        .setString(u"privacy", privacy)
        .setString(u"sourceStatus", sourceStatus)
        .setString(u"sourcePresence", sourcePresence)
        .setValue(u"snapshot", snapshot.value_or(JSONValue()))
        .setString(u"visitDate", visitDate)
        .setDate(u"startAt", startAt)
        .setDate(u"endAt", endAt)
        .setUuid(u"clientID", clientID)
        .setUuid(u"petID", petID)
        .setUuid(u"visitID", visitID)
        .setUuid(u"sectionID", sectionID)
        .setString(u"linkKind", linkKind)
        .setValue(u"candidates", JsonFormHelpers::objectOrNull(candidates))
        .setValue(u"suggestions", suggestionsOrNull(suggestions))
        .setBool(u"sourceChanged", sourceChanged)
        .setString(u"changeReason", changeReason)
        .setStringArray(u"changedFields", changedFields)
        .setValue(u"decision", JsonFormHelpers::objectOrNull(decision))
        .setString(u"decisionResult", decisionResult)
        .setDate(u"createdAt", createdAt)
        .setDate(u"updatedAt", updatedAt)
        .setInt(u"localVersion", localVersion);
    return object;
}

BookingIntakePayloadV5 BookingIntakePayloadV5::fromJson(const JsonObjectReader &object)
{
    // Designated initialisers must follow the order in which the struct declares its members, and
    // they run in that order, so with several unreadable fields the first one declared is
    // reported. The require calls cover the members without std::optional, the others may be
    // absent. A new member needs its place in the struct, here and in toJson; left out here, it
    // would silently keep its default.
    return {
        .id = object.requireUuid(u"id"),
        .connectorID = object.requireUuid(u"connectorID"),
        .sourceBookingID = object.requireInt64(u"sourceBookingID"),
        .state = object.requireString(u"state"),
        .reasonCode = object.optionalString(u"reasonCode"),
        .privacy = object.requireString(u"privacy"),
        .sourceStatus = object.optionalString(u"sourceStatus"),
        .sourcePresence = object.requireString(u"sourcePresence"),
        .snapshot = readSnapshot(object),
        .visitDate = object.optionalString(u"visitDate"),
        .startAt = object.optionalDate(u"startAt"),
        .endAt = object.optionalDate(u"endAt"),
        .clientID = object.optionalUuid(u"clientID"),
        .petID = object.optionalUuid(u"petID"),
        .visitID = object.optionalUuid(u"visitID"),
        .sectionID = object.optionalUuid(u"sectionID"),
        .linkKind = object.optionalString(u"linkKind"),
        .candidates = JsonFormHelpers::optionalValue<IntakeCandidates>(object, u"candidates"),
        .suggestions = readSuggestions(object),
        .sourceChanged = object.requireBool(u"sourceChanged"),
        .changeReason = object.optionalString(u"changeReason"),
        .changedFields = object.optionalStringArray(u"changedFields"),
        .decision = JsonFormHelpers::optionalValue<IntakeDecision>(object, u"decision"),
        .decisionResult = object.optionalString(u"decisionResult"),
        .createdAt = object.requireDate(u"createdAt"),
        .updatedAt = object.requireDate(u"updatedAt"),
        .localVersion = object.requireInt64(u"localVersion"),
    };
}
