/*
 * Checks the opening exchange of a sync session: the request with its client description, and the
 * server's answer. A single complete answer is the base of the response tests, which decode it
 * unchanged or replace one member in its parsed tree. One test goes a step further and hands a
 * decoded answer to the scope check, which returns a refusal reason or nothing. The request tests
 * compare encoded text exactly, so optional parts that are unset must not appear in it.
 */
#include "base/app/AppIdentity.h"
#include "base/json/JsonReader.h"
#include "domain/sync/VelmoSyncScope.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"
#include "sync/protocol/SessionRequest.h"
#include "sync/protocol/SessionResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The highWatermark is 2^53 + 1, which a double cannot hold: a reader that went through floating
// point would return a neighbouring number and fail the comparison. The key "somethingNew" stands
// for additions that must be ignored.
const QByteArray sessionAnswer = R"({
    "environment": "test", "protocolVersion": 5, "instanceID": "inst-7", "datasetID": "ds-1",
    "epoch": 3, "deviceID": "dev-9", "deviceLabel": "Empfang", "payloadSchemas": [1, 2, 5],
    "highWatermark": 9007199254740993, "features": ["trash", "changeHistory"],
    "bookingHealth": {"mode": "live", "level": "warning", "lastError": "timeout",
                      "consecutiveFailures": 2, "lastSuccessAt": null},
    "protocolRange": {"minimum": 1, "current": 5}, "somethingNew": {"a": 1}})";

JSONValue sessionAnswerTree()
{
    return JsonReader::parse(sessionAnswer);
}

// Lets a table row state an array or a nested object as text. The rows are built during static
// initialisation, so their texts are parsed before the tests run.
JSONValue sessionJson(const char *text)
{
    return JsonReader::parse(QByteArray(text));
}

TEST(SessionResponse, ReadsEveryMemberAndIgnoresUnknownKeys)
{
    // The time of the last success is not set here, so the null in the answer has to read as the
    // default.
    BookingHealth health;
    health.mode = u"live"_s;
    health.level = u"warning"_s;
    health.lastError = u"timeout"_s;
    health.consecutiveFailures = 2;
    const SessionResponse expected{
        .environment = u"test"_s,
        .protocolVersion = 5,
        .instanceID = u"inst-7"_s,
        .datasetID = u"ds-1"_s,
        .epoch = 3,
        .deviceID = u"dev-9"_s,
        .deviceLabel = u"Empfang"_s,
        .payloadSchemas = {1, 2, 5},
        .highWatermark = 9007199254740993,
        .features = QStringList{u"trash"_s, u"changeHistory"_s},
        .bookingHealth = health,
        .protocolRange = ProtocolRange{.minimum = 1, .current = 5},
    };
    EXPECT_EQ(SessionResponse::decode(sessionAnswer), expected);
}

struct SessionResponseRow
{
    const char *name;
    const char *key;
    // An empty optional removes the key and JSONValue() sets it to null, so a row can test either
    // form of absence.
    std::optional<JSONValue> replacement;
    // Records only whether the answer reads, not the kind of failure. Required members such as
    // deviceLabel fail when missing or null.
    bool readable;
};

class SessionResponseMember : public testing::TestWithParam<SessionResponseRow>
{
};

// Optional objects may be absent but not incomplete: a null bookingHealth reads, one without
// "level" does not, and the same goes for a protocolRange without "current". Integers must be
// whole and fit 64 bits, so the epoch 9223372036854775808, one above the signed maximum, is turned
// down.
TEST_P(SessionResponseMember, ReadsOrFailsAsAWhole)
{
    const SessionResponseRow &row = GetParam();
    const JSONValue answer = sample::withMember(sessionAnswerTree(), QString::fromLatin1(row.key), row.replacement);
    const auto failure = sample::decodingFailureOf([&] { SessionResponse::fromJson(JsonObjectReader(answer)); });
    EXPECT_EQ(!failure.has_value(), row.readable);
}

// clang-format off
const SessionResponseRow sessionResponseRows[] = {
    {"featuresWithANumber", "features", sessionJson(R"(["trash", 1])"), false},
    {"deviceLabelMissing", "deviceLabel", std::nullopt, false},
    {"deviceLabelNull", "deviceLabel", JSONValue(), false},
    {"epochWithFraction", "epoch", JSONValue::fromDouble(1.5), false},
    {"epochBeyond64Bits", "epoch", sessionJson("[9223372036854775808]").asArray()->first(), false},
    {"epochAsText", "epoch", JSONValue::fromString(u"3"_s), false},
    {"protocolVersionAsBool", "protocolVersion", JSONValue::fromBool(true), false},
    {"schemaWithFraction", "payloadSchemas", sessionJson("[1, 2.5]"), false},
    {"schemasAnObject", "payloadSchemas", sessionJson("{}"), false},
    {"healthWithoutLevel", "bookingHealth", sessionJson(R"({"mode": "off"})"), false},
    {"healthFailuresWithFraction", "bookingHealth", sessionJson(R"({"mode": "off", "level": "ok", "consecutiveFailures": 0.5})"), false},
    {"healthNull", "bookingHealth", JSONValue(), true},
    {"rangeWithoutCurrent", "protocolRange", sessionJson(R"({"minimum": 1})"), false},
    {"rangeMissing", "protocolRange", std::nullopt, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SessionResponseMember, testing::ValuesIn(sessionResponseRows), sample::RowName());

TEST(SessionResponse, AbsentAndNullFeaturesReadAsNone)
{
    // The first value removes the key, the second sets it to null. Both must give an empty
    // optional and not an empty list.
    for (const std::optional<JSONValue> &features : {std::optional<JSONValue>(), std::optional(JSONValue())}) {
        const JSONValue answer = sample::withMember(sessionAnswerTree(), u"features"_s, features);
        EXPECT_EQ(SessionResponse::fromJson(JsonObjectReader(answer)).features, std::nullopt);
    }
}

// The first text is valid JSON of the wrong shape, the second breaks off in the middle. Any
// failure passes, since the kind is not compared.
TEST(SessionResponse, RefusesADocumentThatIsNoObject)
{
    EXPECT_TRUE(sample::decodingFailureOf([] { SessionResponse::decode("[]"); }));
    EXPECT_TRUE(sample::decodingFailureOf([] { SessionResponse::decode("{\"environment\": "); }));
}

TEST(SessionResponse, AnswerWithoutFeaturesIsCheckedOnProtocolAndSchemas)
{
    SessionResponse answer = SessionResponse::decode(sessionAnswer);
    // Features are dropped first so that the check has only protocol version and schemas to go by.
    // Version 5 with schemas 1, 2 and 5 is then accepted.
    answer.features.reset();
    EXPECT_EQ(VelmoSyncScope::refusal(answer), std::nullopt);
    answer.protocolVersion = 3;
    answer.payloadSchemas = {1, 6};
    // Both values were changed, to version 3 and schemas 1 and 6, yet a single reason comes back,
    // and it is the one about the schemas.
    EXPECT_EQ(VelmoSyncScope::refusal(answer), u"shop_schema_offered"_s);
}

TEST(SessionRequest, WritesOnlyWhatItHas)
{
    SessionRequest request{
        .protocolVersion = 5,
        .localStoreID = QUuid::fromString(u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"),
        .payloadSchemas = {1, 2},
        .capabilities = std::nullopt,
        .client = std::nullopt,
    };
    // Unset capabilities and client leave no key behind, not even a null. The remaining keys are
    // in alphabetical order, and the store ID is written in capitals without braces.
    EXPECT_EQ(request.encoded(),
              R"({"localStoreID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C","payloadSchemas":[1,2],"protocolVersion":5})");

    request.capabilities = QStringList{u"tags"_s};
    request.client = SessionClientInfo{.app = u"1.2"_s, .build = u"77"_s, .platform = u"Linux"_s};
    EXPECT_EQ(request.encoded(),
              R"({"capabilities":["tags"],"client":{"app":"1.2","build":"77","platform":"Linux"},)"
              R"("localStoreID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C","payloadSchemas":[1,2],"protocolVersion":5})");
}

TEST(SessionClientInfo, DescribesThisBuildWithQuestionMarksForWhatItLacks)
{
    // Missing version and build each turn into "?", so the three texts are still filled in. The
    // platform is not an argument.
    EXPECT_EQ(SessionClientInfo::describing({}, {}),
              (SessionClientInfo{.app = u"?"_s, .build = u"?"_s, .platform = u"Linux"_s}));
    // The build always sets the release version; the build number may be missing.
    const SessionClientInfo current = SessionClientInfo::current();
    EXPECT_EQ(current.app, AppIdentity::marketingVersion());
    // Only checked for being non-empty, because a real build number and the "?" substitute are
    // both valid here.
    EXPECT_FALSE(current.build.isEmpty());
    EXPECT_EQ(current.platform, u"Linux"_s);
}

TEST(SessionClientInfo, ReadingNeedsAllThreeTexts)
{
    const auto read = [](const char *text) {
        return sample::decodingFailureOf([&] { SessionClientInfo::fromJson(JsonObjectReader::parse(text)); });
    };
    EXPECT_EQ(read(R"({"app": "1", "build": "2", "platform": "Linux", "extra": 1})"), std::nullopt);
    EXPECT_EQ(read(R"({"app": "1", "build": "2"})"), DecodingError::Kind::KeyNotFound);
    // A build of 2 is not converted to text; it has to arrive as a string.
    EXPECT_EQ(read(R"({"app": "1", "build": 2, "platform": "Linux"})"), DecodingError::Kind::TypeMismatch);
}

} // namespace
