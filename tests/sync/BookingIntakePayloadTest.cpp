/*
 * Checks the JSON coding of BookingIntakePayloadV5 both ways: the exact bytes that encoding
 * writes, and what decoding accepts, keeps or refuses. Two samples carry the tests, one with a
 * value for each member and one with just the required ones, and each has its JSON text beside it.
 * Some tests compare these pairs as they are; others swap single members of the JSON and look at
 * the value or the error that comes out. A change to a sample therefore has to be made in its JSON
 * text as well.
 */
#include "sync/fields/BookingFieldNames.h"
#include "sync/payloads/BookingIntakePayloadV5.h"
#include "sync/payloads/WirePayload.h"

#include "PayloadTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Stops the build, not just a test, once the payload no longer satisfies WirePayload.
static_assert(WirePayload<BookingIntakePayloadV5>);

namespace {

// A QUuid holds the value and not its spelling, so the samples can use lower case while the
// expected JSON has upper case.
QUuid uuid(const char *text)
{
    return QUuid::fromString(QLatin1StringView(text));
}

// Gives all 27 members a value, so no top-level null appears in the matching JSON. The nested
// values are filled unevenly, which shows how each of them writes what it lacks.
BookingIntakePayloadV5 fullIntake()
{
    IntakeCandidates candidates;
    candidates.client = QList<QUuid>{uuid("00000000-0000-0000-0000-0000000000c2")};
    // Set but empty, which has to come out as "pet":[] and not vanish.
    candidates.pet = QList<QUuid>{};

    IntakeSuggestion city;
    city.id = uuid("00000000-0000-0000-0000-0000000000e1");
    city.entity = u"client"_s;
    city.entityID = uuid("00000000-0000-0000-0000-0000000000c2");
    city.field = u"city"_s;
    city.crmValue = u"Berlin"_s;
    city.sourceValue = u"Potsdam"_s;
    city.state = u"open"_s;
    // Has no entityID, crmValue or sourceValue. The expected JSON leaves these three keys out,
    // whereas an absent member of the payload itself is written as null.
    IntakeSuggestion sex;
    sex.id = uuid("00000000-0000-0000-0000-0000000000e2");
    sex.entity = u"pet"_s;
    sex.field = u"sex"_s;
    sex.state = u"accepted"_s;

    IntakeDecision decision;
    decision.requestID = uuid("00000000-0000-0000-0000-0000000000d1");
    decision.action = IntakeDecision::Action::UseClient;
    // The one optional id this decision carries; clientID, visitID and suggestionID stay unset and
    // get no key in the JSON.
    decision.petID = uuid("00000000-0000-0000-0000-0000000000c3");

    // Mixes text, a fraction, an integer, null and an array. The expected JSON sorts the keys
    // whatever the order of insertion here, keeps "notes" with its null, writes 45.5 and 2 as they
    // are and turns "a/b" into "a\/b".
    JSONValue::Object snapshot;
    snapshot.emplace(u"customerName"_s, JSONValue::fromString(u"Anna Müller"_s));
    snapshot.emplace(u"animalName"_s, JSONValue::fromString(u"Bello"_s));
    snapshot.emplace(u"animalType"_s, JSONValue::fromString(u"dog"_s));
    snapshot.emplace(u"price"_s, JSONValue::fromDouble(45.5));
    snapshot.emplace(u"visits"_s, JSONValue::fromInt(2));
    snapshot.emplace(u"notes"_s, JSONValue());
    snapshot.emplace(u"tags"_s, JSONValue::fromArray({JSONValue::fromString(u"a/b"_s)}));

    return {
        .id = uuid("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"),
        .connectorID = uuid("00000000-0000-0000-0000-0000000000c1"),
        .sourceBookingID = 4711,
        .state = u"needs_match"_s,
        .reasonCode = u"ambiguous_client"_s,
        .privacy = u"salon"_s,
        .sourceStatus = u"confirmed"_s,
        .sourcePresence = u"present"_s,
        .snapshot = JSONValue::fromObject(snapshot),
        .visitDate = u"2025-05-03"_s,
        .startAt = utc(2025, 5, 3, 7, 30),
        .endAt = utc(2025, 5, 3, 9, 0),
        .clientID = uuid("00000000-0000-0000-0000-0000000000c2"),
        .petID = uuid("00000000-0000-0000-0000-0000000000c3"),
        .visitID = uuid("00000000-0000-0000-0000-0000000000c4"),
        .sectionID = uuid("00000000-0000-0000-0000-0000000000c5"),
        .linkKind = u"auto"_s,
        .candidates = candidates,
        .suggestions = QList<IntakeSuggestion>{city, sex},
        .sourceChanged = true,
        .changeReason = u"time_changed"_s,
        .changedFields = QStringList{u"startAt"_s, u"endAt"_s},
        .decision = decision,
        .decisionResult = u"rejected:client_missing"_s,
        .createdAt = utc(2025, 5, 1, 8, 0),
        .updatedAt = utc(2025, 5, 3, 10, 15, 30),
        .localVersion = 3,
    };
}

// Compared byte for byte, so key order and escapes count. Keys are sorted without regard to case:
// changedFields comes before changeReason because d precedes r, although plain byte order would
// put the capital R first. UUIDs are in upper case, times are UTC with a Z, and "ü" stands
// unescaped.
const QByteArray fullIntakeJson =
    R"({"candidates":{"client":["00000000-0000-0000-0000-0000000000C2"],"pet":[]},)"
    R"("changedFields":["startAt","endAt"],"changeReason":"time_changed",)"
    R"("clientID":"00000000-0000-0000-0000-0000000000C2","connectorID":"00000000-0000-0000-0000-0000000000C1",)"
    R"("createdAt":"2025-05-01T08:00:00Z",)"
    R"("decision":{"action":"useClient","petID":"00000000-0000-0000-0000-0000000000C3",)"
    R"("requestID":"00000000-0000-0000-0000-0000000000D1"},)"
    R"("decisionResult":"rejected:client_missing","endAt":"2025-05-03T09:00:00Z",)"
    R"("id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","linkKind":"auto","localVersion":3,)"
    R"("petID":"00000000-0000-0000-0000-0000000000C3","privacy":"salon","reasonCode":"ambiguous_client",)"
    R"("sectionID":"00000000-0000-0000-0000-0000000000C5",)"
    R"("snapshot":{"animalName":"Bello","animalType":"dog","customerName":"Anna Müller","notes":null,)"
    R"("price":45.5,"tags":["a\/b"],"visits":2},)"
    R"("sourceBookingID":4711,"sourceChanged":true,"sourcePresence":"present","sourceStatus":"confirmed",)"
    R"("startAt":"2025-05-03T07:30:00Z","state":"needs_match",)"
    R"("suggestions":[{"crmValue":"Berlin","entity":"client","entityID":"00000000-0000-0000-0000-0000000000C2",)"
    R"("field":"city","id":"00000000-0000-0000-0000-0000000000E1","sourceValue":"Potsdam","state":"open"},)"
    R"({"entity":"pet","field":"sex","id":"00000000-0000-0000-0000-0000000000E2","state":"accepted"}],)"
    R"("updatedAt":"2025-05-03T10:15:30Z","visitDate":"2025-05-03",)"
    R"("visitID":"00000000-0000-0000-0000-0000000000C4"})";

// Sets eight of the ten required members. The other two, sourceChanged and localVersion, keep
// their defaults, which appear as false and 0 in the JSON. The 17 optional members stay absent.
BookingIntakePayloadV5 bareIntake()
{
    BookingIntakePayloadV5 intake;
    intake.id = uuid("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
    intake.connectorID = uuid("00000000-0000-0000-0000-0000000000c1");
    intake.sourceBookingID = 1;
    intake.state = u"captured"_s;
    intake.privacy = u"private"_s;
    intake.sourcePresence = u"missing"_s;
    intake.createdAt = utc(2025, 5, 1, 8, 0);
    intake.updatedAt = utc(2025, 5, 1, 8, 0);
    return intake;
}

// Holds all 27 keys, the 17 optional ones as null. Later tests also use it as the base in which
// they swap one member, so a change here reaches further than the comparison with bareIntake().
const QByteArray bareIntakeJson =
    R"({"candidates":null,"changedFields":null,"changeReason":null,"clientID":null,)"
    R"("connectorID":"00000000-0000-0000-0000-0000000000C1","createdAt":"2025-05-01T08:00:00Z",)"
    R"("decision":null,"decisionResult":null,"endAt":null,"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
    R"("linkKind":null,"localVersion":0,"petID":null,"privacy":"private","reasonCode":null,"sectionID":null,)"
    R"("snapshot":null,"sourceBookingID":1,"sourceChanged":false,"sourcePresence":"missing",)"
    R"("sourceStatus":null,"startAt":null,"state":"captured","suggestions":null,)"
    R"("updatedAt":"2025-05-01T08:00:00Z","visitDate":null,"visitID":null})";

} // namespace

// Writing and reading are each held against the fixed text. A plain round trip would miss a
// mistake made the same way in both directions, such as a misspelled key.
TEST(BookingIntakePayload, WritesEveryKeyWithNestedValuesInTheirOwnCoding)
{
    EXPECT_EQ(encoded(fullIntake()), fullIntakeJson);
    EXPECT_EQ(decoded<BookingIntakePayloadV5>(fullIntakeJson), fullIntake());
}

TEST(BookingIntakePayload, WritesAbsentValuesAsNull)
{
    EXPECT_EQ(encoded(bareIntake()), bareIntakeJson);
    EXPECT_EQ(decoded<BookingIntakePayloadV5>(bareIntakeJson), bareIntake());
    // Ten required and 17 optional keys. A new member changes this number along with both JSON
    // texts.
    EXPECT_EQ(bareIntake().toJson().toValue().asObject()->size(), 27u);
}

// An absent clientID occurs at two levels here: the payload writes it as null, the decision writes
// no key for it. Both forms have to read back as absent.
TEST(BookingIntakePayload, DecisionLeavesOutIdsThePayloadWritesAsNull)
{
    BookingIntakePayloadV5 intake = bareIntake();
    intake.decision = IntakeDecision{.requestID = uuid("00000000-0000-0000-0000-0000000000d2"),
                                     .action = IntakeDecision::Action::Dismiss,
                                     .clientID = std::nullopt,
                                     .petID = std::nullopt,
                                     .visitID = std::nullopt,
                                     .suggestionID = std::nullopt};
    const QByteArray json = encoded(intake);
    EXPECT_TRUE(json.contains(R"("clientID":null,)"));
    // The closing brace right after requestID is part of the searched text, so a further key
    // behind it, even one with null, would fail the test.
    EXPECT_TRUE(json.contains(
        R"("decision":{"action":"dismiss","requestID":"00000000-0000-0000-0000-0000000000D2"},)"));
    EXPECT_EQ(decoded<BookingIntakePayloadV5>(json), intake);
}

TEST(BookingIntakePayload, OptionalKeysMayBeMissingOrNull)
{
    // These 17 names are the members that bareIntake() leaves absent. A member that becomes
    // required has to leave this list.
    expectEachReadsAs(bareIntakeJson,
                      {"reasonCode", "sourceStatus", "snapshot", "visitDate", "startAt", "endAt", "clientID",
                       "petID", "visitID", "sectionID", "linkKind", "candidates", "suggestions", "changeReason",
                       "changedFields", "decision", "decisionResult"},
                      bareIntake());
    // Carries the ten required keys in unsorted order, so reading may not depend on key order.
    // serverRevision and isDemoRecord are no keys of this payload and must be skipped without an
    // error.
    const QByteArray requiredOnly =
        R"({"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","connectorID":"00000000-0000-0000-0000-0000000000C1",)"
        R"("sourceBookingID":1,"state":"captured","privacy":"private","sourcePresence":"missing",)"
        R"("sourceChanged":false,"createdAt":"2025-05-01T08:00:00Z","updatedAt":"2025-05-01T08:00:00Z",)"
        R"("localVersion":0,"serverRevision":17,"isDemoRecord":true})";
    EXPECT_EQ(decoded<BookingIntakePayloadV5>(requiredOnly), bareIntake());
}

TEST(BookingIntakePayload, KeepsServerTextsAndSnapshotsAsTheyCame)
{
    // Takes raw JSON text as the value, so a string has to bring its own quotes, as in
    // R"("archived")".
    const auto read = [](const char *key, const char *value) {
        return decoded<BookingIntakePayloadV5>(withMember(bareIntakeJson, key, value));
    };
    // The base has null for these members. An empty object, an empty list or a bare 0 is a value
    // of its own and must arrive as one.
    EXPECT_EQ(read("snapshot", "{}").snapshot, JSONValue::fromObject({}));
    EXPECT_EQ(read("snapshot", "0").snapshot, JSONValue::fromInt(0));
    EXPECT_EQ(read("suggestions", "[]").suggestions, QList<IntakeSuggestion>());
    EXPECT_EQ(read("changedFields", "[]").changedFields, QStringList());
    EXPECT_EQ(read("candidates", "{}").candidates, IntakeCandidates());
    // 09:30 at an offset of +02:00 is two hours earlier in UTC, hence 07:30.
    EXPECT_EQ(read("startAt", R"("2025-05-03T09:30:00+02:00")").startAt, utc(2025, 5, 3, 7, 30));

    // The state travels as plain text: other letter case, an unfamiliar word and even an empty
    // string come back unchanged. Checking it against a fixed list while decoding would break
    // this.
    for (const char *text : {R"("Needs_Match")", R"("archived")", R"("")"}) {
        const QByteArray json = withMember(bareIntakeJson, "state", text);
        EXPECT_EQ(encoded(decoded<BookingIntakePayloadV5>(json)), json);
    }
    // There is no 30 February, yet visitDate is kept as text and returns as it came. startAt and
    // createdAt are parsed, and malformed text in them is refused below.
    const QByteArray impossibleDay = withMember(bareIntakeJson, "visitDate", R"("2025-02-30")");
    EXPECT_EQ(encoded(decoded<BookingIntakePayloadV5>(impossibleDay)), impossibleDay);
}

TEST(BookingIntakePayload, RefusesBrokenMembersAsAWhole)
{
    using Kind = DecodingError::Kind;
    // Each row replaces one member of the full JSON, nullptr standing for a missing key, and names
    // the expected error. A required member gives KeyNotFound when missing and ValueNotFound when
    // null. The wrong JSON type gives TypeMismatch, as the quoted "4711" does; the right type with
    // unusable content gives DataCorrupted, as 47.5 does for an integer. Optional members are no
    // exception: an empty clientID text does not count as absent. One bad nested entry is enough,
    // so the 3 after a complete suggestion refuses the whole payload.
    expectEachRefused<BookingIntakePayloadV5>(
        fullIntakeJson,
        {
            {"id", nullptr, Kind::KeyNotFound},
            {"connectorID", R"("not-a-uuid")", Kind::DataCorrupted},
            {"sourceBookingID", R"("4711")", Kind::TypeMismatch},
            {"sourceBookingID", "47.5", Kind::DataCorrupted},
            {"state", "null", Kind::ValueNotFound},
            {"privacy", nullptr, Kind::KeyNotFound},
            {"sourcePresence", "1", Kind::TypeMismatch},
            {"sourceChanged", nullptr, Kind::KeyNotFound},
            {"sourceChanged", R"("true")", Kind::TypeMismatch},
            {"createdAt", R"("2025-05-01 08:00:00")", Kind::DataCorrupted},
            {"updatedAt", nullptr, Kind::KeyNotFound},
            {"localVersion", "null", Kind::ValueNotFound},
            {"reasonCode", "5", Kind::TypeMismatch},
            {"startAt", R"("2025-05-03T07:30")", Kind::DataCorrupted},
            {"clientID", R"("")", Kind::DataCorrupted},
            {"candidates", "[]", Kind::TypeMismatch},
            {"candidates", R"({"client":["x"]})", Kind::DataCorrupted},
            {"suggestions", "{}", Kind::TypeMismatch},
            {"suggestions", R"([{"id":"00000000-0000-0000-0000-0000000000E1","entity":"pet","state":"open"}])",
             Kind::KeyNotFound},
            {"suggestions", R"([{"id":"00000000-0000-0000-0000-0000000000E1","entity":"pet","field":"x",)"
                            R"("state":"open"},3])",
             Kind::TypeMismatch},
            {"changedFields", "[1]", Kind::TypeMismatch},
            {"decision", R"({"action":"archive","requestID":"00000000-0000-0000-0000-0000000000D1"})",
             Kind::DataCorrupted},
            {"decision", R"({"action":"dismiss"})", Kind::KeyNotFound},
            {"decisionResult", "false", Kind::TypeMismatch},
        });
}

TEST(BookingIntakePayload, FractionsOfASecondDoNotTravel)
{
    BookingIntakePayloadV5 intake = bareIntake();
    // The last argument adds 250 milliseconds. They are dropped in writing, so 07:30:00.250
    // becomes 07:30:00Z, and the payload read back no longer equals the one written.
    intake.startAt = utc(2025, 5, 3, 7, 30, 0, 250);
    const QByteArray json = encoded(intake);
    EXPECT_TRUE(json.contains(R"("startAt":"2025-05-03T07:30:00Z")"));
    const BookingIntakePayloadV5 read = decoded<BookingIntakePayloadV5>(json);
    EXPECT_EQ(read.startAt, utc(2025, 5, 3, 7, 30));
    EXPECT_NE(read, intake);
}

TEST(BookingFieldNames, NameRealPayloadKeys)
{
    // The bare sample is enough here, since absent members are written with their keys too.
    const JSONValue::Object keys = *bareIntake().toJson().toValue().asObject();
    for (const QString &name : BookingFieldNames::intakeUpdatable())
        EXPECT_TRUE(keys.contains(name)) << name.toStdString();
    // The loop alone would also pass for an empty set; this fixes the content to the single name
    // decision.
    EXPECT_EQ(BookingFieldNames::intakeUpdatable(), QSet<QString>{u"decision"_s});
}
