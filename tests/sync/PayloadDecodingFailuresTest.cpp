#include "sync/MutationEnvelope.h"
#include "support/TestSupport.h"

#include "SamplePayloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = DecodingError::Kind;
using sample::withMember;

// One broken (or surprising but valid) document: a sample payload with one key removed
// (no replacement) or replaced. No expected kind means the document must read.
struct BrokenRow
{
    const char *name;
    std::function<EntityPayload()> payload;
    QString key;
    std::optional<JSONValue> replacement;
    std::optional<Kind> expected;
};

JSONValue text(const QString &value)
{
    return JSONValue::fromString(value);
}

const JSONValue null;
const JSONValue number = JSONValue::fromInt(1);

class BrokenPayload : public testing::TestWithParam<BrokenRow>
{
};

// clang-format off
const BrokenRow corePayloadRows[] = {
    {"clientWithoutDisplayName", sample::client, u"displayName"_s, std::nullopt, Kind::KeyNotFound},
    {"clientDisplayNameNull", sample::client, u"displayName"_s, null, Kind::ValueNotFound},
    {"clientIdLowerCaseReads", sample::client, u"id"_s, text(u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s), std::nullopt},
    {"clientIdNotAUuid", sample::client, u"id"_s, text(u"6F1C2B3A"_s), Kind::DataCorrupted},
    {"clientIdANumber", sample::client, u"id"_s, number, Kind::TypeMismatch},
    {"clientCityANumber", sample::client, u"city"_s, number, Kind::TypeMismatch},
    {"clientDemoFlagAsText", sample::client, u"isDemoRecord"_s, text(u"false"_s), Kind::TypeMismatch},
    {"clientDateWithoutZone", sample::client, u"createdAt"_s, text(u"2026-03-01T09:30:00"_s), Kind::DataCorrupted},
    {"clientDateWithoutSeconds", sample::client, u"createdAt"_s, text(u"2026-03-01T09:30Z"_s), Kind::DataCorrupted},
    {"clientDateAsNumber", sample::client, u"updatedAt"_s, JSONValue::fromInt(1772357400), Kind::TypeMismatch},
    {"clientDateWithOffsetReads", sample::client, u"updatedAt"_s, text(u"2026-03-02T18:05:09+01:00"_s), std::nullopt},
    {"clientLocalVersionFraction", sample::client, u"localVersion"_s, JSONValue::fromDouble(3.5), Kind::DataCorrupted},
    {"clientLocalVersionText", sample::client, u"localVersion"_s, text(u"3"_s), Kind::TypeMismatch},
    {"contactWithoutSortIndex", sample::contact, u"sortIndex"_s, std::nullopt, Kind::KeyNotFound},
    {"contactWithoutLabelReads", sample::contact, u"label"_s, std::nullopt, std::nullopt},
    {"contactWithoutClient", sample::contact, u"clientID"_s, std::nullopt, Kind::KeyNotFound},
    {"contactKindNull", sample::contact, u"kind"_s, null, Kind::ValueNotFound},
    {"petWithoutSpecies", sample::pet, u"species"_s, std::nullopt, Kind::KeyNotFound},
    {"petSexANumber", sample::pet, u"sex"_s, number, Kind::TypeMismatch},
    {"petUnknownSpeciesReads", sample::pet, u"species"_s, text(u"axolotl"_s), std::nullopt},
    {"visitWithoutStatus", sample::visit, u"status"_s, std::nullopt, Kind::KeyNotFound},
    {"visitWithoutCurrency", sample::visit, u"currencyCode"_s, std::nullopt, Kind::KeyNotFound},
    {"visitWithoutPet", sample::visit, u"petID"_s, std::nullopt, Kind::KeyNotFound},
    {"visitPaymentMethodANumber", sample::visit, u"paymentMethod"_s, number, Kind::TypeMismatch},
    {"visitCareProductsAnArray", sample::visit, u"careProducts"_s, JSONValue::fromArray({}), Kind::TypeMismatch},
    {"visitDurationAsText", sample::visit, u"durationMinutes"_s, text(u"90"_s), Kind::TypeMismatch},
    {"visitAmountBeyond64Bits", sample::visit, u"amountCents"_s, JSONValue::fromDouble(1e19), Kind::DataCorrupted},
    {"visitBadDayTextReads", sample::visit, u"visitDate"_s, text(u"gestern"_s), std::nullopt},
    {"visitUnknownStatusReads", sample::visit, u"status"_s, text(u"noShow"_s), std::nullopt},
    {"sectionWithoutText", sample::customSection, u"text"_s, std::nullopt, Kind::KeyNotFound},
    {"sectionTitleNull", sample::customSection, u"title"_s, null, Kind::ValueNotFound},
    {"sectionOwnedByShopSaleReads", sample::customSection, u"ownerType"_s, text(u"shopSale"_s), std::nullopt},
    {"sectionOwnerIdNotAUuid", sample::customSection, u"ownerID"_s, text(u"client-1"_s), Kind::DataCorrupted},
};

const BrokenRow tagPayloadRows[] = {
    {"definitionWithoutScopes", sample::tagDefinition, u"scopes"_s, std::nullopt, Kind::KeyNotFound},
    {"definitionScopesNull", sample::tagDefinition, u"scopes"_s, null, Kind::ValueNotFound},
    {"definitionScopeANumber", sample::tagDefinition, u"scopes"_s, JSONValue::fromArray({number}), Kind::TypeMismatch},
    {"definitionWithoutName", sample::tagDefinition, u"name"_s, std::nullopt, Kind::KeyNotFound},
    {"definitionArchivedAsNumber", sample::tagDefinition, u"isArchived"_s, number, Kind::TypeMismatch},
    {"definitionUnknownKindReads", sample::tagDefinition, u"kind"_s, text(u"ribbon"_s), std::nullopt},
    {"definitionColourANumber", sample::tagDefinition, u"colorKey"_s, number, Kind::TypeMismatch},
    {"assignmentWithoutOwnerType", sample::tagAssignment, u"ownerType"_s, std::nullopt, Kind::KeyNotFound},
    {"assignmentWithoutActiveFlag", sample::tagAssignment, u"isActive"_s, std::nullopt, Kind::KeyNotFound},
    {"assignmentDefinitionNotAUuid", sample::tagAssignment, u"definitionID"_s, text(u""_s), Kind::DataCorrupted},
};

const BrokenRow trashPayloadRows[] = {
    {"entryWithoutDeletedAt", sample::trashEntry, u"deletedAt"_s, std::nullopt, Kind::KeyNotFound},
    {"entryDeletedAtNull", sample::trashEntry, u"deletedAt"_s, null, Kind::ValueNotFound},
    {"entryWithoutState", sample::trashEntry, u"state"_s, std::nullopt, Kind::KeyNotFound},
    {"entryRestoredAtNotADate", sample::trashEntry, u"restoredAt"_s, text(u"bald"_s), Kind::DataCorrupted},
    {"entryPurgedAtANumber", sample::trashEntry, u"purgedAt"_s, number, Kind::TypeMismatch},
    {"entryUnknownStateReads", sample::trashEntry, u"state"_s, text(u"archived"_s), std::nullopt},
    {"entryWithoutRoot", sample::trashEntry, u"rootID"_s, std::nullopt, Kind::KeyNotFound},
};
// clang-format on

} // namespace

TEST_P(BrokenPayload, FailsWithTheExpectedKindOrReads)
{
    const BrokenRow &row = GetParam();
    const JSONValue document = withMember(row.payload().toJson().toValue(), row.key, row.replacement);
    const SyncEntityType kind = row.payload().entityType();
    EXPECT_EQ(sample::decodingFailureOf([&] { EntityPayload::fromJson(kind, JsonObjectReader(document)); }), row.expected);

    // The same payload inside an envelope fails (or reads) the whole envelope.
    const JSONValue envelope = withMember(
        MutationEnvelope::forChange(row.payload(), MutationOperation::Update, {}).toJson(), enumRawValue(kind), document);
    EXPECT_EQ(sample::decodingFailureOf([&] { MutationEnvelope::decode(JsonWriter::encode(envelope)); }), row.expected);
}

INSTANTIATE_TEST_SUITE_P(CorePayloads, BrokenPayload, testing::ValuesIn(corePayloadRows), sample::RowName());
INSTANTIATE_TEST_SUITE_P(TagPayloads, BrokenPayload, testing::ValuesIn(tagPayloadRows), sample::RowName());
INSTANTIATE_TEST_SUITE_P(TrashPayload, BrokenPayload, testing::ValuesIn(trashPayloadRows), sample::RowName());
