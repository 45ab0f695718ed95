/*
 * Checks that payloads come back equal after being written to JSON and read again, alone and
 * inside a mutation envelope. The parameterised part covers optional keys: they are written as
 * null, and null and missing read alike. The visit fields for care products, clipper blades and
 * payment method are the exception, where a missing key and a null are two different states.
 * Smaller tests cover unknown keys, extreme numbers, equality and the trash field names and entry
 * ids. Most cases start from the samples in SamplePayloads.h and change a few fields.
 */
#include "base/json/JsonWriter.h"
#include "domain/trash/TrashIdentity.h"
#include "support/TestSupport.h"
#include "sync/fields/TrashFieldNames.h"
#include "sync/MutationEnvelope.h"

#include "SamplePayloads.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Parses from bytes, so that the round trips pass through real JSON text and not just through a
// JSONValue in memory.
JsonObjectReader objectOf(const QByteArray &json)
{
    return JsonObjectReader::parse(json);
}

// A payload's JSON object with some keys taken out.
JSONValue withoutKeys(const EntityPayload &payload, const QStringList &keys)
{
    JSONValue object = payload.toJson().toValue();
    // Each pass works on the result of the one before, so all the keys are gone at the end. A key
    // that is not in the object is passed over without an error.
    for (const QString &key : keys)
        object = sample::withMember(object, key, std::nullopt);
    return object;
}

// Pairs a payload whose optional fields are empty with the JSON keys of those fields.
struct OptionalKeysRow
{
    const char *name;
    // Each field named in optionalKeys must be empty in this payload. Otherwise its key would not
    // be written as null, and the document without the keys would not read back as equal.
    std::function<EntityPayload()> payloadWithoutOptionals;
    QStringList optionalKeys;
};

ClientPayloadV1 bareClient()
{
    ClientPayloadV1 client = sample::client();
    client.city = client.note = std::nullopt;
    return client;
}

ContactPayloadV1 bareContact()
{
    ContactPayloadV1 contact = sample::contact();
    contact.normalizedValue = contact.label = std::nullopt;
    return contact;
}

PetPayloadV1 barePet()
{
    PetPayloadV1 pet = sample::pet();
    pet.name = pet.breed = pet.note = std::nullopt;
    return pet;
}

// Clears just the optionals that sample::visit() fills. visitNote, behaviorNote, tipCents and
// sourceRecordID are empty there already, so filling one of them in the sample means clearing it
// here too.
VisitPayloadV2 bareVisit()
{
    VisitPayloadV2 visit = sample::visit();
    visit.visitDate = visit.serviceText = visit.durationSourceText = visit.sourceSystem = std::nullopt;
    // Kept apart from the texts above because a chain hands the emptied optional itself from right
    // to left, and an optional number does not convert to an optional text.
    visit.durationMinutes = visit.amountCents = std::nullopt;
    return visit;
}

TagDefinitionPayloadV4 bareTagDefinition()
{
    TagDefinitionPayloadV4 definition = sample::tagDefinition();
    definition.colorKey = std::nullopt;
    // An empty list is still a value. The scopes key is required, so it is not among the row's
    // optional keys, but the empty list has to survive the round trip.
    definition.scopes.clear();
    return definition;
}

// paymentMethod, careProducts and clipperBlades are left out of the visit row on purpose of the
// test's rule: null and missing do not read alike for them. The tag assignment and trash entry
// samples have their optionals empty already and need no bare version.
const OptionalKeysRow optionalKeysRows[] = {
    {"client", bareClient, {u"city"_s, u"note"_s}},
    {"contact", bareContact, {u"normalizedValue"_s, u"label"_s}},
    {"pet", barePet, {u"name"_s, u"breed"_s, u"note"_s}},
    {"visit", bareVisit,
     {u"visitDate"_s, u"serviceText"_s, u"visitNote"_s, u"behaviorNote"_s, u"durationMinutes"_s,
      u"durationSourceText"_s, u"amountCents"_s, u"tipCents"_s, u"sourceSystem"_s, u"sourceRecordID"_s}},
    {"tagDefinition", bareTagDefinition, {u"colorKey"_s, u"iconName"_s, u"importance"_s}},
    {"tagAssignment", sample::tagAssignment, {u"note"_s}},
    {"trashEntry", sample::trashEntry, {u"restoredAt"_s, u"purgedAt"_s}},
};

class OptionalKeys : public testing::TestWithParam<OptionalKeysRow>
{
};

} // namespace

TEST(PayloadRoundTrip, EveryPayloadReadsBackEqual)
{
    for (const EntityPayload &payload : sample::all()) {
        // Names the entity type in a failure message, which would otherwise not tell which round
        // of the loop failed.
        SCOPED_TRACE(enumRawValue(payload.entityType()).toStdString());
        const QByteArray json = payload.toJson().toJson();
        EXPECT_EQ(EntityPayload::fromJson(payload.entityType(), objectOf(json)), payload);

        const MutationEnvelope envelope = MutationEnvelope::forChange(payload, MutationOperation::Update, {u"a"_s});
        EXPECT_EQ(MutationEnvelope::decode(envelope.encoded()), envelope);
    }
}

TEST(PayloadRoundTrip, ExtremeNumbersAndEmptyTextsSurvive)
{
    VisitPayloadV2 visit = sample::visit();
    // The two ends of the 64-bit range show that numbers do not pass through a double. That type
    // has 53 bits of precision and would turn the maximum 9223372036854775807 into
    // 9223372036854775808.
    visit.amountCents = std::numeric_limits<qint64>::min();
    // Zero has to stay a tip of nothing and must not turn into an absent tip.
    visit.tipCents = 0;
    visit.localVersion = std::numeric_limits<qint64>::max();
    visit.status = QString();
    visit.careProducts = CareProductsPayloadField::value(QString());
    const EntityPayload payload = visit;
    EXPECT_EQ(EntityPayload::fromJson(SyncEntityType::Visit, objectOf(payload.toJson().toJson())), payload);
}

TEST_P(OptionalKeys, AreWrittenAsNullAndReadAsAbsentWhenNullOrMissing)
{
    const OptionalKeysRow &row = GetParam();
    const EntityPayload payload = row.payloadWithoutOptionals();
    const JSONValue written = payload.toJson().toValue();
    for (const QString &key : row.optionalKeys) {
        const auto member = written.asObject()->find(key);
        // An ASSERT, not an EXPECT: it leaves the test when the key is missing, so the next line
        // does not dereference the end iterator.
        ASSERT_NE(member, written.asObject()->end()) << key.toStdString();
        EXPECT_TRUE(member->second.isNull()) << key.toStdString();
    }
    EXPECT_EQ(EntityPayload::fromJson(payload.entityType(), JsonObjectReader(written)), payload);
    // Removes all the optional keys at once, where the line above reads them all as null.
    EXPECT_EQ(EntityPayload::fromJson(payload.entityType(), JsonObjectReader(withoutKeys(payload, row.optionalKeys))),
              payload);
}

INSTANTIATE_TEST_SUITE_P(PerPayload, OptionalKeys, testing::ValuesIn(optionalKeysRows), sample::RowName());

TEST(PayloadRoundTrip, UnknownKeysAreIgnored)
{
    const EntityPayload payload = sample::pet();
    // Copies the members out, since the object belongs to a temporary that is gone after this
    // statement.
    JSONValue::Object members = *payload.toJson().toValue().asObject();
    members[u"serverRevision"_s] = JSONValue::fromInt(12);
    members[u"futureField"_s] = JSONValue::fromArray({JSONValue()});
    EXPECT_EQ(EntityPayload::fromJson(SyncEntityType::Pet, JsonObjectReader(JSONValue::fromObject(members))), payload);
}

TEST(VisitPayloadFields, MissingKeyIsNotInSchemaAndNullIsAValueWithoutText)
{
    // sample::visit() has neither careProducts nor clipperBlades in its schema. Giving only the
    // second one a value without text puts both states side by side in one document.
    const VisitPayloadV2 schema9 = [] {
        VisitPayloadV2 visit = sample::visit();
        visit.clipperBlades = CareProductsPayloadField::value(std::nullopt);
        return visit;
    }();
    const JSONValue written = schema9.toJson().toValue();
    // A field that is not in the schema leaves no key behind, while a value without text writes
    // the key as null. Reading relies on exactly this difference.
    EXPECT_FALSE(written.asObject()->contains(u"careProducts"_s));
    ASSERT_TRUE(written.asObject()->contains(u"clipperBlades"_s));
    EXPECT_TRUE(written.asObject()->at(u"clipperBlades"_s).isNull());

    const VisitPayloadV2 read = VisitPayloadV2::fromJson(JsonObjectReader(written));
    EXPECT_EQ(read.careProducts, CareProductsPayloadField::notInSchema());
    EXPECT_EQ(read.clipperBlades, CareProductsPayloadField::value(std::nullopt));
    EXPECT_EQ(read.paymentMethod, PaymentMethodPayloadField::value(std::nullopt));

    // Taking paymentMethod out of the same document changes what is read from "value without text"
    // to "not in schema".
    const VisitPayloadV2 withoutMethod = VisitPayloadV2::fromJson(JsonObjectReader(withoutKeys(schema9, {u"paymentMethod"_s})));
    EXPECT_EQ(withoutMethod.paymentMethod, PaymentMethodPayloadField::notInSchema());
}

// Keeps three states apart: not in the schema, in the schema without text, and in the schema with
// a text, even an empty one. text() gives nothing for a field outside the schema, so code that
// needs the difference has to compare the fields themselves.
TEST(VisitPayloadFields, NotInSchemaDiffersFromAValueWithoutText)
{
    VisitPayloadV2 carried = sample::visit();
    carried.careProducts = CareProductsPayloadField::value(std::nullopt);
    EXPECT_NE(carried, sample::visit());
    EXPECT_NE(CareProductsPayloadField::value(std::nullopt), CareProductsPayloadField::value(QString()));
    EXPECT_EQ(CareProductsPayloadField::value(u"Öl"_s), CareProductsPayloadField::value(u"Öl"_s));
    EXPECT_EQ(CareProductsPayloadField::notInSchema().text(), std::nullopt);
}

// Because localVersion counts towards equality, the round-trip comparisons in this file also prove
// that the version is carried over.
TEST(PayloadEquality, PayloadsDifferingOnlyInLocalVersionAreUnequal)
{
    TagDefinitionPayloadV4 definition = sample::tagDefinition();
    definition.localVersion += 1;
    EXPECT_NE(definition, sample::tagDefinition());
    TagAssignmentPayloadV4 assignment = sample::tagAssignment();
    assignment.localVersion += 1;
    EXPECT_NE(assignment, sample::tagAssignment());
}

TEST(TrashFieldNames, UpdatableFieldsLeavePurgeToTheServer)
{
    // Compares the whole set, so adding a field to the updatable ones fails here until the
    // expectation is changed as well.
    EXPECT_EQ(TrashFieldNames::updatable(), (QSet<QString>{u"state"_s, u"deletedAt"_s, u"restoredAt"_s}));
    EXPECT_FALSE(TrashFieldNames::updatable().contains(u"purgedAt"_s));
}

TEST(TrashEntryPayload, CarriesTheDerivedEntryIdAndUnknownTextsUnchanged)
{
    // Ties the literal id in the sample to the derivation from root type and root id. A change in
    // how entry ids are derived shows up here.
    EXPECT_EQ(sample::trashEntry().id, TrashIdentity::entryID(TrashRootType::Pet, sample::trashedPetID));

    TrashEntryPayloadV7 entry = sample::trashEntry();
    entry.rootType = u"shopSale"_s;
    entry.state = u"archived"_s;
    EXPECT_EQ(TrashEntryPayloadV7::fromJson(JsonObjectReader(entry.toJson().toValue())), entry);
}
