/*
 * Reads and writes change feed events and folds two events of a record into one. fromJson() and
 * toJson() keep texts and the entity value as they came, so an event can be stored and read again
 * later. merging() relies on its argument order: the second event is the later one.
 */
#include "sync/protocol/ChangeEvent.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/UnicodeText.h"

using namespace Qt::StringLiterals;

namespace {

// Exact, case-sensitive match; an event without a scope compares unequal and so counts as no
// backfill.
bool changeEventIsFieldsBackfill(const ChangeEvent &event)
{
    return event.backfillScope == u"fields"_s;
}

} // namespace

ChangeEvent ChangeEvent::fromJson(const JsonObjectReader &object)
{
    return {
        .cursor = object.requireInt64(u"cursor"),
        .entityType = object.requireString(u"entityType"),
        .entityID = object.requireString(u"entityID"),
        .revision = object.requireInt64(u"revision"),
        .operation = object.requireString(u"operation"),
        .operationID = object.requireString(u"operationID"),
        .originDeviceID = object.requireString(u"originDeviceID"),
        .changedFields = object.requireStringArray(u"changedFields"),
        .payloadSchemaVersion = object.requireInt64(u"payloadSchemaVersion"),
        .recordedAt = object.requireString(u"recordedAt"),
        .entity = object.requireValue(u"entity"),
        .backfillScope = object.optionalString(u"backfillScope"),
        .backfillFields = object.optionalStringArray(u"backfillFields"),
    };
}

JsonObjectWriter ChangeEvent::toJson() const
{
    JsonObjectWriter object;
    object.setInt(u"cursor", cursor)
        .setString(u"entityType", entityType)
        .setString(u"entityID", entityID)
        .setInt(u"revision", revision)
        .setString(u"operation", operation)
        .setString(u"operationID", operationID)
        .setString(u"originDeviceID", originDeviceID)
        .setStringArray(u"changedFields", changedFields)
        .setInt(u"payloadSchemaVersion", payloadSchemaVersion)
        .setString(u"recordedAt", recordedAt)
        .setValue(u"entity", entity);
    // Absent backfill keys are left out, not written as null as the payloads do with their
    // optionals.
    if (backfillScope)
        object.setString(u"backfillScope", *backfillScope);
    if (backfillFields)
        object.setStringArray(u"backfillFields", *backfillFields);
    return object;
}

// Neither ids nor cursors are compared, so the caller must pass two events of the same record in
// feed order.
ChangeEvent ChangeEvent::merging(const ChangeEvent &a, const ChangeEvent &b)
{
    JSONValue::Object members;
    if (const JSONValue::Object *earlier = a.entity.asObject())
        members = *earlier;
    // An entity that is no object, such as null, adds no members. If b's is null, a's members
    // remain; if neither is an object, the result is an empty object.
    if (const JSONValue::Object *later = b.entity.asObject()) {
        // Only top-level members are merged: {"name":"A","note":"x"} followed by {"name":"B"}
        // gives name B and note x. A null in b replaces a's value too.
        for (const auto &[key, value] : *later)
            members.insert_or_assign(key, value);
    }

    // Cursor, revision, operation and the other single values come from b; the lines below replace
    // what has to combine both events.
    ChangeEvent merged = b;
    merged.entity = JSONValue::fromObject(std::move(members));
    merged.changedFields = UnicodeText::sortedUnique(a.changedFields + b.changedFields);
    if (changeEventIsFieldsBackfill(a) && changeEventIsFieldsBackfill(b)) {
        merged.backfillScope = u"fields"_s;
        merged.backfillFields = UnicodeText::sortedUnique(a.backfillFields.value_or(QStringList())
                                                          + b.backfillFields.value_or(QStringList()));
    } else {
        // With one full event involved, the entity may hold more than the listed fields, so a
        // scope copied from b must go.
        merged.backfillScope.reset();
        merged.backfillFields.reset();
    }
    return merged;
}
