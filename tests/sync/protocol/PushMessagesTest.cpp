/*
 * Checks the messages of a push: the operations sent out, the per-operation results that come
 * back, and the error body of the server. One sample operation serves the request tests, which
 * compare its payload, its digest and the exact bytes of the encoded request. The response tests
 * feed JSON text to the decoders and look either at the decoded value or at the kind of failure. A
 * response is read as a whole, so one bad result makes the entire batch unreadable.
 */
#include "base/json/JsonReader.h"
#include "base/text/StrictBase64.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"
#include "sync/protocol/ServerErrorBody.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Leaves expectedRevision unset, which the request tests rely on when they expect null. Payload
// and digest are both filled by setEnvelope, so they belong to the same bytes.
PushOperation samplePushOperation()
{
    PushOperation operation;
    operation.operationID = QUuid::fromString(u"11111111-2222-4333-8444-555555555555");
    operation.entityType = SyncEntityType::BookingIntake;
    operation.entityID = QUuid::fromString(u"a1b2c3d4-e5f6-4789-9abc-def012345678");
    operation.operation = MutationOperation::Update;
    operation.payloadSchemaVersion = 5;
    operation.localSequence = 42;
    operation.entityLocalVersion = 7;
    // Bytes whose Base64 needs padding and whose digest is known.
    operation.setEnvelope("abc");
    return operation;
}

TEST(PushOperation, CarriesTheEnvelopeBytesAndTheirDigest)
{
    const PushOperation operation = samplePushOperation();
    EXPECT_EQ(operation.payload, u"YWJj"_s);
    EXPECT_EQ(StrictBase64::decode(operation.payload), QByteArray("abc"));
    // The digest is SHA-256 over the raw envelope bytes, not over their Base64 text, and is
    // written as lowercase hex.
    EXPECT_EQ(operation.payloadSHA256, u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);

    // These 8 bytes are two full groups of three plus two left over, so the Base64 text has 12
    // characters and ends in one "=".
    PushOperation padded = operation;
    padded.setEnvelope(QByteArray("{\"a\":1}\n"));
    EXPECT_EQ(padded.payload, u"eyJhIjoxfQo="_s);
}

TEST(PushRequest, WritesEveryKeyWithANullExpectedRevision)
{
    const PushRequest request{.operations = {samplePushOperation()}};
    // Compares exact bytes, so key order and letter case count. Keys are sorted without regard to
    // case, which puts "payloadSchemaVersion" before "payloadSHA256", and the lowercase entity ID
    // comes out in capitals. The unset expected revision is written as null instead of being left
    // out.
    EXPECT_EQ(request.encoded(),
              R"({"operations":[{"entityID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","entityLocalVersion":7,)"
              R"("entityType":"bookingIntake","expectedRevision":null,"localSequence":42,"operation":"update",)"
              R"("operationID":"11111111-2222-4333-8444-555555555555","payload":"YWJj",)"
              R"("payloadSchemaVersion":5,"payloadSHA256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}]})");

    PushOperation second = samplePushOperation();
    second.expectedRevision = 3;
    // Base64 "///+", whose slashes the writer escapes.
    second.setEnvelope(QByteArray("\xff\xff\xfe"));
    const PushRequest two{.operations = {samplePushOperation(), second}};
    // The direct encoding and the route through the JSON tree must agree byte for byte, here with
    // two operations, a set revision and a payload full of slashes.
    EXPECT_EQ(two.encoded(), two.toJson().toJson());
}

TEST(PushOperation, ReadsBackWhatItWrote)
{
    PushOperation withRevision = samplePushOperation();
    withRevision.expectedRevision = 12;
    for (const PushOperation &operation : {samplePushOperation(), withRevision})
        EXPECT_EQ(PushOperation::fromJson(JsonObjectReader(operation.toJson().toValue())), operation);

    // Without the key, the expected revision reads as none as well.
    const JSONValue without = sample::withMember(samplePushOperation().toJson().toValue(), u"expectedRevision"_s, std::nullopt);
    // Equality with the sample shows that a missing key and a written null end in the same value.
    EXPECT_EQ(PushOperation::fromJson(JsonObjectReader(without)), samplePushOperation());
    // Builds on the tree that already lacks expectedRevision. That key was just shown to be
    // optional, so the failure can only come from localSequence.
    const JSONValue noSequence = sample::withMember(without, u"localSequence"_s, std::nullopt);
    EXPECT_EQ(sample::decodingFailureOf([&] { PushOperation::fromJson(JsonObjectReader(noSequence)); }),
              DecodingError::Kind::KeyNotFound);
}

struct PushResponseRow
{
    const char *name;
    const char *json;
    // Empty means the text must decode. Optional members are still checked when present: a
    // revision of 2.5 or an operationID of "op-1" gives DataCorrupted.
    std::optional<DecodingError::Kind> failure;
};

class PushResponseDocument : public testing::TestWithParam<PushResponseRow>
{
};

// Status texts are matched exactly, so "Applied" fails although "applied" reads. An unknown status
// such as "skipped" also discards the valid result before it, so a caller never gets half a batch.
TEST_P(PushResponseDocument, ReadsOrFailsAsAWhole)
{
    const PushResponseRow &row = GetParam();
    EXPECT_EQ(sample::decodingFailureOf([&] { PushResponse::decode(row.json); }), row.failure);
}

// clang-format off
const PushResponseRow pushResponseRows[] = {
    {"allStatuses", R"({"results": [{"status": "applied"}, {"status": "replayed"}, {"status": "conflict"}, {"status": "rejected"},
        {"status": "dependency_missing"}, {"status": "error"}, {"status": "not_processed"}]})", std::nullopt},
    {"unknownStatusFailsTheBatch", R"({"results": [{"status": "applied"}, {"status": "skipped"}]})", DecodingError::Kind::DataCorrupted},
    {"statusInOtherCase", R"({"results": [{"status": "Applied"}]})", DecodingError::Kind::DataCorrupted},
    {"statusMissing", R"({"results": [{"operationID": "11111111-2222-4333-8444-555555555555"}]})", DecodingError::Kind::KeyNotFound},
    {"operationIdNotAUuid", R"({"results": [{"status": "applied", "operationID": "op-1"}]})", DecodingError::Kind::DataCorrupted},
    {"revisionWithFraction", R"({"results": [{"status": "applied", "revision": 2.5}]})", DecodingError::Kind::DataCorrupted},
    {"resultsMissing", R"({"result": []})", DecodingError::Kind::KeyNotFound},
    {"emptyResults", R"({"results": []})", std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, PushResponseDocument, testing::ValuesIn(pushResponseRows), sample::RowName());

TEST(PushResponse, ReadsOptionalMembersAsNoneWhenAbsentOrNull)
{
    const PushResponse response = PushResponse::decode(R"({"results": [
        {"status": "conflict", "operationID": "11111111-2222-4333-8444-555555555555", "revision": 4,
         "cursor": 90, "code": "stale", "field": "name", "serverRevision": 5, "serverEntity": {"name": "Bello"}},
        {"status": "dependency_missing", "serverEntity": null, "code": null}]})");
    // The size must be certain before results[0] and results[1] are used.
    ASSERT_EQ(response.results.size(), 2);
    PushResult conflict;
    conflict.operationID = QUuid::fromString(u"11111111-2222-4333-8444-555555555555");
    conflict.status = PushResult::Status::Conflict;
    conflict.revision = 4;
    conflict.cursor = 90;
    conflict.code = u"stale"_s;
    conflict.field = u"name"_s;
    conflict.serverRevision = 5;
    conflict.serverEntity = JsonReader::parse(R"({"name": "Bello"})");
    EXPECT_EQ(response.results[0], conflict);
    // Only the status is set. The second result carries explicit nulls for serverEntity and code
    // and leaves the other members out, and both forms must equal the untouched defaults.
    PushResult missing;
    missing.status = PushResult::Status::DependencyMissing;
    EXPECT_EQ(response.results[1], missing);
}

// The code sits one level down, inside "error". An empty inner object lacks the key, while a bare
// text in place of the object is a type mismatch, even if that text looks like a code.
TEST(ServerErrorBody, NeedsTheInnerCode)
{
    EXPECT_EQ(ServerErrorBody::decode(R"({"error": {"code": "device_revoked", "message": "x"}})").error.code,
              u"device_revoked"_s);
    EXPECT_EQ(sample::decodingFailureOf([] { ServerErrorBody::decode(R"({"error": {}})"); }),
              DecodingError::Kind::KeyNotFound);
    EXPECT_EQ(sample::decodingFailureOf([] { ServerErrorBody::decode(R"({"error": "device_revoked"})"); }),
              DecodingError::Kind::TypeMismatch);
}

} // namespace
