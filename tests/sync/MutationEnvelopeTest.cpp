/*
 * Tests the envelope that carries one changed entity: choosing its schema version, placing the
 * payload in the slot named after its kind, and reading it back or refusing it. petUpdate()
 * supplies a valid envelope, and the broken rows and envelopeWithVersion() change one member of
 * its JSON. Two error types are kept apart: DecodingError for a document that cannot be decoded,
 * and DecodingFailure from decodeStored() for a whole version number outside 1 to 9.
 */
#include "base/error/EncodingError.h"
#include "support/TestSupport.h"
#include "sync/MutationEnvelope.h"

#include "SamplePayloads.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using MutationEnvelopeKind = DecodingError::Kind;

struct SchemaRow
{
    const char *name;
    std::function<EntityPayload()> payload;
    int expected;
};

// Each flag decides whether its wrapper is in the schema at all; the text counts only when the
// flag is set. value() without a text is not the same as notInSchema(): for care products the
// first raises the expected version from 2 to 8, the second leaves it at 2.
VisitPayloadV2 visitWith(std::optional<QString> careProducts, std::optional<QString> clipperBlades, bool careInSchema,
                         bool bladesInSchema)
{
    VisitPayloadV2 visit = sample::visit();
    visit.careProducts = careInSchema ? CareProductsPayloadField::value(careProducts)
                                      : CareProductsPayloadField::notInSchema();
    visit.clipperBlades = bladesInSchema ? CareProductsPayloadField::value(clipperBlades)
                                         : CareProductsPayloadField::notInSchema();
    return visit;
}

// The highest need wins: care products ask for 8, clipper blades for 9, and a visit with both
// expects 9.
const SchemaRow schemaRows[] = {
    {"client", sample::client, 2},
    {"contact", sample::contact, 2},
    {"pet", sample::pet, 2},
    {"customSection", sample::customSection, 2},
    {"visitWithoutWrappers", [] { return visitWith({}, {}, false, false); }, 2},
    {"visitPaymentMethodMissing",
     [] {
         VisitPayloadV2 visit = sample::visit();
         visit.paymentMethod = PaymentMethodPayloadField::notInSchema();
         return visit;
     },
     2},
    {"visitCareProductsWithoutText", [] { return visitWith({}, {}, true, false); }, 8},
    {"visitCareProductsWithText", [] { return visitWith(u"Öl"_s, {}, true, false); }, 8},
    {"visitClipperBladesWithoutText", [] { return visitWith({}, {}, false, true); }, 9},
    {"visitBothWrappers", [] { return visitWith(u"Öl"_s, u"10"_s, true, true); }, 9},
    {"tagDefinition", sample::tagDefinition, 4},
    {"tagAssignment", sample::tagAssignment, 4},
    {"trashEntry", sample::trashEntry, 7},
};

class SchemaVersion : public testing::TestWithParam<SchemaRow>
{
};

// A pet update envelope, member by member, to break.
struct BrokenEnvelopeRow
{
    const char *name;
    QString key;
    // Empty removes the member, while JSONValue() writes a null. For entityType that means
    // KeyNotFound against ValueNotFound, but a null in the pet slot reads without error.
    std::optional<JSONValue> replacement;
    std::optional<MutationEnvelopeKind> expected;
};

// Makes a JSON string and parses nothing: text("{}") is two characters of text and fails as
// TypeMismatch, while a real empty object gets as far as its missing keys.
JSONValue text(const QString &value)
{
    return JSONValue::fromString(value);
}

// clang-format off
const BrokenEnvelopeRow brokenEnvelopeRows[] = {
    {"versionAsText", u"schemaVersion"_s, text(u"2"_s), MutationEnvelopeKind::TypeMismatch},
    {"versionMissing", u"schemaVersion"_s, std::nullopt, MutationEnvelopeKind::KeyNotFound},
    {"versionFraction", u"schemaVersion"_s, JSONValue::fromDouble(2.5), MutationEnvelopeKind::DataCorrupted},
    {"versionWholeDoubleReads", u"schemaVersion"_s, JSONValue::fromDouble(2.0), std::nullopt},
    {"kindMissing", u"entityType"_s, std::nullopt, MutationEnvelopeKind::KeyNotFound},
    {"kindCapitalised", u"entityType"_s, text(u"Pet"_s), MutationEnvelopeKind::DataCorrupted},
    {"kindWithBlank", u"entityType"_s, text(u" pet"_s), MutationEnvelopeKind::DataCorrupted},
    {"kindNull", u"entityType"_s, JSONValue(), MutationEnvelopeKind::ValueNotFound},
    {"idNotAUuid", u"entityID"_s, text(u"A1B2C3D4-E5F6-4789-9ABC-DEF01234567"_s), MutationEnvelopeKind::DataCorrupted},
    {"operationDelete", u"operation"_s, text(u"delete"_s), MutationEnvelopeKind::DataCorrupted},
    {"operationMissing", u"operation"_s, std::nullopt, MutationEnvelopeKind::KeyNotFound},
    {"changesMissing", u"changedFields"_s, std::nullopt, MutationEnvelopeKind::KeyNotFound},
    {"changesNull", u"changedFields"_s, JSONValue(), MutationEnvelopeKind::ValueNotFound},
    {"changesOfNumbers", u"changedFields"_s, JSONValue::fromArray({JSONValue::fromInt(1)}), MutationEnvelopeKind::TypeMismatch},
    {"payloadAsText", u"pet"_s, text(u"{}"_s), MutationEnvelopeKind::TypeMismatch},
    {"payloadNullReads", u"pet"_s, JSONValue(), std::nullopt},
    {"payloadEmpty", u"pet"_s, JSONValue::fromObject({}), MutationEnvelopeKind::KeyNotFound},
    {"otherSlotBroken", u"client"_s, JSONValue::fromObject({}), MutationEnvelopeKind::KeyNotFound},
    {"unknownKeyReads", u"serverRevision"_s, JSONValue::fromInt(4), std::nullopt},
};
// clang-format on

class BrokenEnvelope : public testing::TestWithParam<BrokenEnvelopeRow>
{
};

MutationEnvelope petUpdate()
{
    return MutationEnvelope::forChange(sample::pet(), MutationOperation::Update, {u"name"_s});
}

// forChange() derives the version from the payload, so a different one is put in afterwards, in
// the JSON value.
QByteArray envelopeWithVersion(qint64 version)
{
    return JsonWriter::encode(sample::withMember(petUpdate().toJson(), u"schemaVersion"_s, JSONValue::fromInt(version)));
}

// The least payload of a kind that can be written: an id and valid dates.
template <typename P>
P minimalPayload()
{
    P payload{};
    payload.id = QUuid::createUuidV5(sample::clientID, enumRawValue(P::entityType));
    // Writing an invalid date throws EncodingError, so default-constructed dates would not get
    // through encoded().
    payload.createdAt = payload.updatedAt = sample::created;
    // The check depends on P, so for a payload without this member the branch is dropped instead
    // of failing to compile. The same holds for the two below.
    if constexpr (requires { payload.occurredAt; })
        payload.occurredAt = sample::created;
    if constexpr (requires { payload.deletedAt; })
        payload.deletedAt = sample::created;
    if constexpr (requires { payload.appliedAt; })
        payload.appliedAt = sample::created;
    return payload;
}

// The index pack runs over the alternatives of the variant, and the fold appends one payload for
// each in that order. A kind added to the variant is covered with no change here.
template <std::size_t... I>
QList<EntityPayload> minimalPayloadOfEachKind(std::index_sequence<I...>)
{
    QList<EntityPayload> payloads;
    (payloads.append(minimalPayload<std::variant_alternative_t<I, EntityPayload::Variant>>()), ...);
    return payloads;
}

} // namespace

TEST(MutationEnvelope, CarriesEachKindInTheSlotOfItsName)
{
    const QList<EntityPayload> payloads =
        minimalPayloadOfEachKind(std::make_index_sequence<std::variant_size_v<EntityPayload::Variant>>{});
    for (const EntityPayload &payload : payloads) {
        const QString key = enumRawValue(payload.entityType());
        SCOPED_TRACE(key.toStdString());
        const MutationEnvelope envelope = MutationEnvelope::forChange(payload, MutationOperation::Create, {});
        const JSONValue written = envelope.toJson();
        EXPECT_TRUE(written.asObject()->contains(key));
        // schemaVersion, entityType, entityID, operation, changedFields and the one filled slot
        // make six; empty slots are left out, not written as null.
        EXPECT_EQ(written.asObject()->size(), 6u);

        const MutationEnvelope read = MutationEnvelope::decode(envelope.encoded());
        EXPECT_EQ(read, envelope);
        EXPECT_EQ(read.payload(payload.entityType()), payload);
    }
}

TEST_P(SchemaVersion, FollowsThePayload)
{
    const SchemaRow &row = GetParam();
    const EntityPayload payload = row.payload();
    EXPECT_EQ(MutationEnvelope::schemaVersionFor(payload), row.expected);
    EXPECT_EQ(MutationEnvelope::forChange(payload, MutationOperation::Create, {}).schemaVersion, row.expected);
}

INSTANTIATE_TEST_SUITE_P(PerPayload, SchemaVersion, testing::ValuesIn(schemaRows), sample::RowName());

TEST_P(BrokenEnvelope, FailsWithTheExpectedKindOrReads)
{
    const BrokenEnvelopeRow &row = GetParam();
    // One member changes at a time. An empty object in the client slot fails although the envelope
    // names a pet, so a slot is decoded even when it does not belong to the named kind.
    const QByteArray json = JsonWriter::encode(sample::withMember(petUpdate().toJson(), row.key, row.replacement));
    EXPECT_EQ(sample::decodingFailureOf([&] { MutationEnvelope::decode(json); }), row.expected);
}

INSTANTIATE_TEST_SUITE_P(PetUpdate, BrokenEnvelope, testing::ValuesIn(brokenEnvelopeRows), sample::RowName());

TEST(MutationEnvelope, FillsOnlyTheSlotOfItsKind)
{
    const MutationEnvelope envelope = petUpdate();
    EXPECT_EQ(envelope.entityType, SyncEntityType::Pet);
    EXPECT_EQ(envelope.entityID, sample::petID);
    EXPECT_EQ(envelope.pet, sample::pet());
    for (const SyncEntityType kind : allSyncEntityTypes)
        EXPECT_EQ(envelope.payload(kind).has_value(), kind == SyncEntityType::Pet) << enumRawValue(kind).toStdString();
}

// An envelope that names a kind but has no payload decodes without error, so callers have to check
// the slot before they use it.
TEST(MutationEnvelope, ReadsWithoutAnyPayload)
{
    const MutationEnvelope read = MutationEnvelope::decode(
        R"({"schemaVersion":7,"entityType":"trashEntry","entityID":"d764931b-aaca-5323-9f26-c7233ef3330e",)"
        R"("operation":"create","changedFields":[]})");
    EXPECT_EQ(read.entityID, sample::trashEntryID);
    for (const SyncEntityType kind : allSyncEntityTypes)
        EXPECT_FALSE(read.payload(kind).has_value());
}

TEST(MutationEnvelope, RefusesDocumentsThatAreNoObject)
{
    EXPECT_EQ(sample::decodingFailureOf([] { MutationEnvelope::decode("[]"); }), MutationEnvelopeKind::TypeMismatch);
    // The brace is never closed, so the second text is not JSON at all, while [] is valid JSON of
    // the wrong type.
    EXPECT_EQ(sample::decodingFailureOf([] { MutationEnvelope::decode(R"({"schemaVersion":2)"); }), MutationEnvelopeKind::DataCorrupted);
}

TEST(MutationEnvelope, DropsFractionsOfASecond)
{
    ClientPayloadV1 client = sample::client();
    // With 999 ms added, rounding to the nearest second would give the next one. The expected
    // result is the second before it, so the fraction is cut off.
    client.updatedAt = client.updatedAt.addMSecs(999);
    const MutationEnvelope read =
        MutationEnvelope::decode(MutationEnvelope::forChange(client, MutationOperation::Update, {}).encoded());
    EXPECT_EQ(read.client->updatedAt, sample::updated);
    EXPECT_LT(read.client->updatedAt.msecsTo(client.updatedAt), 1000);
}

TEST(MutationEnvelope, RefusesToWriteAnInvalidDate)
{
    ClientPayloadV1 client = sample::client();
    client.createdAt = QDateTime();
    EXPECT_THROW(MutationEnvelope::forChange(client, MutationOperation::Create, {}).encoded(), EncodingError);
}

TEST(StoredEnvelope, RefusesSchemaVersionsOutsideOneToNine)
{
    // 0 and 10 lie just outside the range. The low 32 bits of 1 << 40 are zero, so a version
    // narrowed to 32 bits would be reported as 0 and fail the comparison below.
    for (const qint64 version : {qint64(0), qint64(-1), qint64(10), qint64(1) << 40,
                                 std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        try {
            MutationEnvelope::decodeStored(envelopeWithVersion(version));
            ADD_FAILURE() << "read version " << version;
        } catch (const MutationEnvelope::DecodingFailure &failure) {
            EXPECT_EQ(failure.kind(), MutationEnvelope::DecodingFailure::Kind::UnsupportedSchemaVersion);
            EXPECT_EQ(failure.schemaVersion(), version);
        }
    }
}

TEST(StoredEnvelope, VersionThatIsNoWholeNumberWithinSixtyFourBitsIsADecodingError)
{
    // Some of these turn into acceptable whole numbers once held as a double: 2.0000000000000001
    // rounds to 2, and -9223372036854776832 lies halfway between two doubles and rounds to -2^63,
    // the lowest qint64. Refusing them takes a look at the digits as written.
    for (const char *literal : {"9223372036854775808", "-9223372036854775809", "-9223372036854776832",
                                "-9223372036854775808.9", "1e19", "2.5", "2.0000000000000001"}) {
        QByteArray json = envelopeWithVersion(2);
        const QByteArray member = "\"schemaVersion\":" + QByteArray(literal);
        // The number is swapped in the text because a qint64 cannot hold these values. If the
        // pattern did not match, the envelope would stay valid at version 2 and the ADD_FAILURE
        // below would report it.
        json.replace("\"schemaVersion\":2", member);
        try {
            MutationEnvelope::decodeStored(json);
            ADD_FAILURE() << "read version " << literal;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), MutationEnvelopeKind::DataCorrupted) << literal;
        } catch (const MutationEnvelope::DecodingFailure &failure) {
            ADD_FAILURE() << literal << " read as unsupported version " << failure.schemaVersion();
        }
    }
}

TEST(StoredEnvelope, ReadsTheOldestAndNewestVersion)
{
    // A pet payload calls for version 2, yet 1 and 9 are accepted, so the stored version is
    // checked against the range and not against the payload.
    for (const qint64 version : {1, 9})
        EXPECT_EQ(MutationEnvelope::decodeStored(envelopeWithVersion(version)).schemaVersion, version);
}

TEST(EntityPayload, NamesKindAndIdOfItsPayload)
{
    EXPECT_EQ(EntityPayload(sample::visit()).entityType(), SyncEntityType::Visit);
    EXPECT_EQ(EntityPayload(sample::visit()).entityID(), sample::visitID);
    EXPECT_EQ(EntityPayload(sample::trashEntry()).entityType(), SyncEntityType::TrashEntry);
    EXPECT_EQ(EntityPayload(sample::trashEntry()).entityID(), sample::trashEntryID);
}
