/*
 * Supplies the fixed payloads, one builder per entity type, and the small helpers that the payload
 * tests share. Builders return fresh values, so a test can change its copy without touching
 * another test. The ids link the samples to one another: the contact and pet belong to the client,
 * the visit to the pet, the section to the visit. withMember makes changed documents,
 * decodingFailureOf turns a thrown decoding error into a value to compare, and RowName and the
 * PrintTo overloads make test names and failures readable.
 */
#pragma once

#include "sync/payloads/EntityPayload.h"
#include "sync/payloads/WirePayload.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Fixed values for payload tests: every id in lower case, so upper-casing on output shows.
namespace sample {

using namespace Qt::StringLiterals;

// QUuid::fromString gives a null UUID for malformed text and reports no error, so a typing mistake
// in an id below would not stop the tests from starting.
inline QUuid uuid(QStringView text)
{
    return QUuid::fromString(text);
}

inline const QUuid clientID = uuid(u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c");
inline const QUuid contactID = uuid(u"11111111-2222-4333-8444-555555555555");
inline const QUuid petID = uuid(u"a1b2c3d4-e5f6-4789-9abc-def012345678");
inline const QUuid visitID = uuid(u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b");
inline const QUuid sectionID = uuid(u"c0ffee00-1234-4abc-9def-00000000abcd");
inline const QUuid definitionID = uuid(u"deadbeef-0000-4000-8000-000000000001");
inline const QUuid assignmentID = uuid(u"deadbeef-0000-4000-8000-000000000002");
// Not the id of the pet sample, so the trash entry refers to a pet of its own.
inline const QUuid trashedPetID = uuid(u"00000000-0000-0000-0000-000000000003");
// Belongs to trashedPetID: PayloadRoundTripTest compares it with TrashIdentity::entryID for a pet
// with that id. Change the two together.
inline const QUuid trashEntryID = uuid(u"d764931b-aaca-5323-9f26-c7233ef3330e");

// The year is fixed at 2026 and the arguments begin with the month. The utc() in
// PayloadTestSupport.h begins with the year, so the two are easily confused.
inline QDateTime utc(int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

inline const QDateTime created = utc(3, 1, 9, 30, 0);
// Hour 17, minute 5 and second 9 need leading zeros in the written text, 17:05:09, which a
// careless formatter would lose.
inline const QDateTime updated = utc(3, 2, 17, 5, 9);

inline ClientPayloadV1 client()
{
    // The slash and the umlaut are there to pass through JSON escaping and UTF-8, and the missing
    // city covers an empty optional. Designated initialisers must keep the order of the struct's
    // members, here and in the builders below.
    return {.id = clientID,
            .displayName = u"Anna Berg / Hof"_s,
            .city = std::nullopt,
            .note = u"Tür/Tor"_s,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 3};
}

inline ContactPayloadV1 contact()
{
    return {.id = contactID,
            .clientID = clientID,
            .kind = u"fax"_s,
            .rawValue = u"0171 / 555"_s,
            .normalizedValue = std::nullopt,
            .label = u"Büro"_s,
            .sortIndex = 2,
            .createdAt = created,
            .updatedAt = created,
            .localVersion = 1};
}

inline PetPayloadV1 pet()
{
    return {.id = petID,
            .clientID = clientID,
            .name = u"Bello"_s,
            .species = u"dog"_s,
            .breed = std::nullopt,
            .sex = QString(),
            .note = std::nullopt,
            .isDemoRecord = true,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 7};
}

/** Schema 2: payment method without text, no care products, no clipper blades. */
inline VisitPayloadV2 visit()
{
    // The visit date has month 13 on purpose of no calendar check: the day is carried as text, so
    // even an impossible one must come back unchanged. paymentMethod is in the schema without
    // text, while the last two fields are not in the schema at all and write no key.
    return {.id = visitID,
            .petID = petID,
            .visitDate = u"2026-13-01"_s,
            .serviceText = u"Waschen/Schneiden"_s,
            .visitNote = std::nullopt,
            .behaviorNote = std::nullopt,
            .durationMinutes = 90,
            .durationSourceText = u"1,5 h"_s,
            .amountCents = 4500,
            .tipCents = std::nullopt,
            .currencyCode = u"EUR"_s,
            .paymentMethod = PaymentMethodPayloadField::value(std::nullopt),
            .status = u"completed"_s,
            .sourceSystem = u"notion"_s,
            .sourceRecordID = std::nullopt,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 2,
            .careProducts = CareProductsPayloadField::notInSchema(),
            .clipperBlades = CareProductsPayloadField::notInSchema()};
}

inline CustomSectionPayloadV2 customSection()
{
    // The line break and the quotation marks in the text have to be escaped in JSON and restored
    // on reading.
    return {.id = sectionID,
            .ownerType = u"visit"_s,
            .ownerID = visitID,
            .title = u"Hinweis"_s,
            .text = u"Zeile 1\nZeile \"2\""_s,
            .sortIndex = 0,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 1};
}

inline TagDefinitionPayloadV4 tagDefinition()
{
    // Two scopes, so that a round trip also shows whether the order of the list is kept.
    return {.id = definitionID,
            .kind = u"flag"_s,
            .name = u"VIP"_s,
            .colorKey = u"aubergine"_s,
            .iconName = std::nullopt,
            .importance = std::nullopt,
            .scopes = {u"client"_s, u"visit"_s},
            .isArchived = false,
            .sortIndex = 5,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 4};
}

inline TagAssignmentPayloadV4 tagAssignment()
{
    return {.id = assignmentID,
            .definitionID = definitionID,
            .ownerType = u"pet"_s,
            .ownerID = petID,
            .isActive = true,
            .note = std::nullopt,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = created,
            .localVersion = 1};
}

inline TrashEntryPayloadV7 trashEntry()
{
    // An offset of 3600 seconds makes 18:05:09 the instant 17:05:09 UTC. QDateTime compares
    // instants, so the entry equals its read copy even when that copy is in UTC.
    return {.id = trashEntryID,
            .rootType = u"pet"_s,
            .rootID = trashedPetID,
            .state = u"trashed"_s,
            // The same instant as `updated`, given in another zone.
            .deletedAt = QDateTime(QDate(2026, 3, 2), QTime(18, 5, 9), QTimeZone(3600)),
            .restoredAt = std::nullopt,
            .purgedAt = std::nullopt,
            .isDemoRecord = false,
            .createdAt = created,
            .updatedAt = updated,
            .localVersion = 1};
}

// The object with the member replaced, or removed when there is no replacement.
inline JSONValue withMember(const JSONValue &object, const QString &key, const std::optional<JSONValue> &replacement)
{
    // Expects a JSON object. The members are copied, so the document passed in stays as it was and
    // can serve for the next case.
    JSONValue::Object members = *object.asObject();
    // Assigning through the key also adds a member that was not there before; erasing an unknown
    // key changes nothing.
    if (replacement)
        members[key] = *replacement;
    else
        members.erase(key);
    return JSONValue::fromObject(std::move(members));
}

// The kind of DecodingError the read throws; none when it reads.
inline std::optional<DecodingError::Kind> decodingFailureOf(const std::function<void()> &read)
{
    // Catches DecodingError alone. Another exception leaves this function and fails the test, so
    // it cannot be mistaken for a successful read.
    try {
        read();
    } catch (const DecodingError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Names parameterised tests after their rows.
struct RowName
{
    // A template, so it works for any row type that has a name member, such as the rows for broken
    // members and for optional keys.
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

/** One payload of each kind built here, whole seconds only, so each survives a round trip. */
inline QList<EntityPayload> all()
{
    // The builders' results are converted to EntityPayload here. A new builder has to be added to
    // this list, or the round trip over all payloads will not cover it.
    return {client(), contact(), pet(), visit(), customSection(), tagDefinition(), tagAssignment(), trashEntry()};
}

} // namespace sample

// Failure messages show payloads as their JSON.
template <WirePayload P>
void PrintTo(const P &payload, std::ostream *out)
{
    *out << payload.toJson().toJson().toStdString();
}

// GoogleTest calls PrintTo for the values of a failed comparison. Without it, a type it cannot
// print is shown as raw bytes.
inline void PrintTo(const EntityPayload &payload, std::ostream *out)
{
    *out << payload.toJson().toJson().toStdString();
}
