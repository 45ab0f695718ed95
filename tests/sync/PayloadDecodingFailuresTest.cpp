/*
 * Feeds payload documents with one changed member to the decoder and checks the kind of failure,
 * or that there is none. Each table row names a sample payload, a key and a replacement; the
 * parameterised test turns the payload into JSON, changes that one member and reads the result. It
 * does this twice per row, once on the bare payload and once inside a mutation envelope, and
 * expects the same outcome both times. Rows that must read mark how far checking goes: texts such
 * as an unheard-of species or status pass, while a malformed UUID or timestamp does not.
 */
#include "support/TestSupport.h"
#include "sync/MutationEnvelope.h"

#include "SamplePayloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using PayloadDecodingFailuresKind = DecodingError::Kind;
using sample::withMember;

// One broken (or surprising but valid) document: a sample payload with one key removed
// (no replacement) or replaced. No expected kind means the document must read.
struct PayloadDecodingFailuresBrokenRow
{
    // Becomes the last part of the test's name through sample::RowName. GoogleTest wants it unique
    // within a table and made of letters, digits and underscores.
    const char *name;
    // A factory instead of a finished payload, so the table holds plain function names. The sample
    // functions return their own payload types, which std::function converts to EntityPayload on
    // each call.
    std::function<EntityPayload()> payload;
    // A top-level member of the payload's JSON. withMember goes no deeper, so a fault inside a
    // list is made by replacing the whole list, as definitionScopeANumber does with scopes.
    QString key;
    // An empty optional takes the key out, whereas a JSON null keeps the key and empties its
    // value. For required keys the two lead to different kinds, KeyNotFound and ValueNotFound.
    std::optional<JSONValue> replacement;
    // TypeMismatch stands for the wrong JSON type, DataCorrupted for the right type with an
    // unusable value. For localVersion the text "3" is a TypeMismatch, while 3.5 is a number but
    // not a whole one and so DataCorrupted. An amount of 1e19 is DataCorrupted too, as it exceeds
    // the 64-bit limit of about 9.22e18.
    std::optional<PayloadDecodingFailuresKind> expected;
};

JSONValue payloadDecodingFailuresText(const QString &value)
{
    return JSONValue::fromString(value);
}

// A default-constructed JSONValue is JSON null. Used as a replacement it fills the optional, so
// the member stays in the document with a null value. It has to stand above the tables, because
// they copy it while they are being initialised, in order of definition.
const JSONValue null;
// Serves as the wrong type for texts, UUIDs, dates and flags. The flag case matters most:
// definitionArchivedAsNumber shows that 1 is not taken for true.
const JSONValue number = JSONValue::fromInt(1);

// Holds no state of its own. It is one fixture so that the three tables below can run through the
// same test body.
class BrokenPayload : public testing::TestWithParam<PayloadDecodingFailuresBrokenRow>
{
};

// clang-format off
const PayloadDecodingFailuresBrokenRow corePayloadRows[] = {
    {"clientWithoutDisplayName", sample::client, u"displayName"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"clientDisplayNameNull", sample::client, u"displayName"_s, null, PayloadDecodingFailuresKind::ValueNotFound},
    {"clientIdLowerCaseReads", sample::client, u"id"_s, payloadDecodingFailuresText(u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s), std::nullopt},
    {"clientIdNotAUuid", sample::client, u"id"_s, payloadDecodingFailuresText(u"6F1C2B3A"_s), PayloadDecodingFailuresKind::DataCorrupted},
    {"clientIdANumber", sample::client, u"id"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"clientCityANumber", sample::client, u"city"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"clientDemoFlagAsText", sample::client, u"isDemoRecord"_s, payloadDecodingFailuresText(u"false"_s), PayloadDecodingFailuresKind::TypeMismatch},
    {"clientDateWithoutZone", sample::client, u"createdAt"_s, payloadDecodingFailuresText(u"2026-03-01T09:30:00"_s), PayloadDecodingFailuresKind::DataCorrupted},
    {"clientDateWithoutSeconds", sample::client, u"createdAt"_s, payloadDecodingFailuresText(u"2026-03-01T09:30Z"_s), PayloadDecodingFailuresKind::DataCorrupted},
    {"clientDateAsNumber", sample::client, u"updatedAt"_s, JSONValue::fromInt(1772357400), PayloadDecodingFailuresKind::TypeMismatch},
    {"clientDateWithOffsetReads", sample::client, u"updatedAt"_s, payloadDecodingFailuresText(u"2026-03-02T18:05:09+01:00"_s), std::nullopt},
    {"clientLocalVersionFraction", sample::client, u"localVersion"_s, JSONValue::fromDouble(3.5), PayloadDecodingFailuresKind::DataCorrupted},
    {"clientLocalVersionText", sample::client, u"localVersion"_s, payloadDecodingFailuresText(u"3"_s), PayloadDecodingFailuresKind::TypeMismatch},
    {"contactWithoutSortIndex", sample::contact, u"sortIndex"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"contactWithoutLabelReads", sample::contact, u"label"_s, std::nullopt, std::nullopt},
    {"contactWithoutClient", sample::contact, u"clientID"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"contactKindNull", sample::contact, u"kind"_s, null, PayloadDecodingFailuresKind::ValueNotFound},
    {"petWithoutSpecies", sample::pet, u"species"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"petSexANumber", sample::pet, u"sex"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"petUnknownSpeciesReads", sample::pet, u"species"_s, payloadDecodingFailuresText(u"axolotl"_s), std::nullopt},
    {"visitWithoutStatus", sample::visit, u"status"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"visitWithoutCurrency", sample::visit, u"currencyCode"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"visitWithoutPet", sample::visit, u"petID"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"visitPaymentMethodANumber", sample::visit, u"paymentMethod"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"visitCareProductsAnArray", sample::visit, u"careProducts"_s, JSONValue::fromArray({}), PayloadDecodingFailuresKind::TypeMismatch},
    {"visitDurationAsText", sample::visit, u"durationMinutes"_s, payloadDecodingFailuresText(u"90"_s), PayloadDecodingFailuresKind::TypeMismatch},
    {"visitAmountBeyond64Bits", sample::visit, u"amountCents"_s, JSONValue::fromDouble(1e19), PayloadDecodingFailuresKind::DataCorrupted},
    {"visitBadDayTextReads", sample::visit, u"visitDate"_s, payloadDecodingFailuresText(u"gestern"_s), std::nullopt},
    {"visitUnknownStatusReads", sample::visit, u"status"_s, payloadDecodingFailuresText(u"noShow"_s), std::nullopt},
    {"sectionWithoutText", sample::customSection, u"text"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"sectionTitleNull", sample::customSection, u"title"_s, null, PayloadDecodingFailuresKind::ValueNotFound},
    {"sectionOwnedByShopSaleReads", sample::customSection, u"ownerType"_s, payloadDecodingFailuresText(u"shopSale"_s), std::nullopt},
    {"sectionOwnerIdNotAUuid", sample::customSection, u"ownerID"_s, payloadDecodingFailuresText(u"client-1"_s), PayloadDecodingFailuresKind::DataCorrupted},
};

// The scopes rows show the three ways a required list can fail: key missing, value null, and a
// list whose element has the wrong type. The last one proves that elements are checked too, not
// just the outer array. A kind such as "ribbon" reads, since kind is carried as free text.
const PayloadDecodingFailuresBrokenRow tagPayloadRows[] = {
    {"definitionWithoutScopes", sample::tagDefinition, u"scopes"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"definitionScopesNull", sample::tagDefinition, u"scopes"_s, null, PayloadDecodingFailuresKind::ValueNotFound},
    {"definitionScopeANumber", sample::tagDefinition, u"scopes"_s, JSONValue::fromArray({number}), PayloadDecodingFailuresKind::TypeMismatch},
    {"definitionWithoutName", sample::tagDefinition, u"name"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"definitionArchivedAsNumber", sample::tagDefinition, u"isArchived"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"definitionUnknownKindReads", sample::tagDefinition, u"kind"_s, payloadDecodingFailuresText(u"ribbon"_s), std::nullopt},
    {"definitionColourANumber", sample::tagDefinition, u"colorKey"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"assignmentWithoutOwnerType", sample::tagAssignment, u"ownerType"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"assignmentWithoutActiveFlag", sample::tagAssignment, u"isActive"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"assignmentDefinitionNotAUuid", sample::tagAssignment, u"definitionID"_s, payloadDecodingFailuresText(u""_s), PayloadDecodingFailuresKind::DataCorrupted},
};

// restoredAt and purgedAt may be absent, but a value that is present still has to be a proper
// date: "bald" is DataCorrupted and a number is a TypeMismatch. The state is free text, so
// "archived" reads.
const PayloadDecodingFailuresBrokenRow trashPayloadRows[] = {
    {"entryWithoutDeletedAt", sample::trashEntry, u"deletedAt"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"entryDeletedAtNull", sample::trashEntry, u"deletedAt"_s, null, PayloadDecodingFailuresKind::ValueNotFound},
    {"entryWithoutState", sample::trashEntry, u"state"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
    {"entryRestoredAtNotADate", sample::trashEntry, u"restoredAt"_s, payloadDecodingFailuresText(u"bald"_s), PayloadDecodingFailuresKind::DataCorrupted},
    {"entryPurgedAtANumber", sample::trashEntry, u"purgedAt"_s, number, PayloadDecodingFailuresKind::TypeMismatch},
    {"entryUnknownStateReads", sample::trashEntry, u"state"_s, payloadDecodingFailuresText(u"archived"_s), std::nullopt},
    {"entryWithoutRoot", sample::trashEntry, u"rootID"_s, std::nullopt, PayloadDecodingFailuresKind::KeyNotFound},
};
// clang-format on

} // namespace

// Takes clientCityANumber as {"city": 1, ...}: the bare read throws TypeMismatch, and the envelope
// holding the same object must throw TypeMismatch as well. An envelope that skipped or wrapped the
// payload's error would fail the second expectation.
TEST_P(BrokenPayload, FailsWithTheExpectedKindOrReads)
{
    const PayloadDecodingFailuresBrokenRow &row = GetParam();
    // The change is made on the JSON and not on the payload struct, because a typed struct cannot
    // hold a missing required key or a number in place of a text.
    const JSONValue document = withMember(row.payload().toJson().toValue(), row.key, row.replacement);
    // Taken from the intact payload, since fromJson is told which type to read by its caller. The
    // same value names the payload's member in the envelope below.
    const SyncEntityType kind = row.payload().entityType();
    // Both sides are optionals, so one comparison covers both sorts of row: a read without an
    // exception gives an empty optional, which equals an empty expected kind.
    EXPECT_EQ(sample::decodingFailureOf([&] { EntityPayload::fromJson(kind, JsonObjectReader(document)); }), row.expected);

    // The same payload inside an envelope fails (or reads) the whole envelope.
    const JSONValue envelope = withMember(
        MutationEnvelope::forChange(row.payload(), MutationOperation::Update, {}).toJson(), enumRawValue(kind), document);
    // The envelope is built from the intact payload first, because forChange takes a typed one,
    // and the changed document is then put in its place. Encoding it to bytes makes decode run the
    // JSON parser as well.
    EXPECT_EQ(sample::decodingFailureOf([&] { MutationEnvelope::decode(JsonWriter::encode(envelope)); }), row.expected);
}

// The tables are registered separately so that a test filter can pick one group, for example
// CorePayloads/BrokenPayload.* for this one.
INSTANTIATE_TEST_SUITE_P(CorePayloads, BrokenPayload, testing::ValuesIn(corePayloadRows), sample::RowName());
INSTANTIATE_TEST_SUITE_P(TagPayloads, BrokenPayload, testing::ValuesIn(tagPayloadRows), sample::RowName());
INSTANTIATE_TEST_SUITE_P(TrashPayload, BrokenPayload, testing::ValuesIn(trashPayloadRows), sample::RowName());
