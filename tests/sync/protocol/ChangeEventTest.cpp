/*
 * Checks how a page of change events is read from JSON, how a single event is written back, and
 * how two events for one entity are folded together. The reading tests start from one valid page
 * text, and the parameterised ones swap a single member of its event before decoding the page
 * again. The writing and merging tests skip the page and build events through a helper that fixes
 * the members they do not vary. Merging takes the earlier event first and the later one second,
 * and the expected results depend on that order.
 */
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonReader.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"
#include "sync/protocol/ChangesResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has to stay decodable: the table further down changes one member of this event at a time, so a
// failure there can be put down to that member alone. The unknown key "extra" is part of the base
// and must not stop the page from reading.
const QByteArray changesPage = R"({"highWatermark": 120, "nextCursor": 101, "hasMore": true, "events": [
    {"cursor": 101, "entityType": "hoofCare", "entityID": "abc-1", "revision": 3, "operation": "update",
     "operationID": "op-1", "originDeviceID": "dev-2", "changedFields": ["name"], "payloadSchemaVersion": 9,
     "recordedAt": "2026-03-01T09:30:00.5Z", "entity": null, "backfillScope": "fields",
     "backfillFields": ["name"], "extra": true}]})";

// Events built here share one entity and differ only in the arguments, so a merge result can be
// traced back to them. The entity is JSON text: "null" gives a JSON null, which is still a value,
// whereas an omitted scope or field list is an empty optional.
ChangeEvent changeEvent(const char *entity, QStringList changedFields,
                        std::optional<QString> scope = std::nullopt,
                        std::optional<QStringList> backfillFields = std::nullopt)
{
    return {
        .cursor = 1,
        .entityType = u"pet"_s,
        .entityID = u"p-1"_s,
        .revision = 1,
        .operation = u"update"_s,
        .operationID = u"op"_s,
        .originDeviceID = u"dev"_s,
        .changedFields = std::move(changedFields),
        .payloadSchemaVersion = 1,
        .recordedAt = u"2026-03-01T09:30:00Z"_s,
        .entity = JsonReader::parse(entity),
        .backfillScope = std::move(scope),
        .backfillFields = std::move(backfillFields),
    };
}

TEST(ChangesResponse, KeepsUnknownKindsAndTextsAsReceived)
{
    const ChangesResponse page = ChangesResponse::decode(changesPage);
    EXPECT_EQ(page.highWatermark, 120);
    EXPECT_EQ(page.nextCursor, 101);
    EXPECT_TRUE(page.hasMore);
    // Stops the test on a wrong count, because first() below needs an element.
    ASSERT_EQ(page.events.size(), 1);
    const ChangeEvent &event = page.events.first();
    EXPECT_EQ(event.entityType, u"hoofCare"_s);
    EXPECT_EQ(event.entityID, u"abc-1"_s);
    // The time stays text, so the fraction ".5" survives exactly as sent.
    EXPECT_EQ(event.recordedAt, u"2026-03-01T09:30:00.5Z"_s);
    EXPECT_TRUE(event.entity.isNull());
    EXPECT_EQ(event.backfillFields, QStringList{u"name"_s});
}

TEST(ChangesResponse, AnEmptyLastPageReads)
{
    const ChangesResponse page =
        ChangesResponse::decode(R"({"highWatermark": 5, "nextCursor": 5, "hasMore": false, "events": []})");
    EXPECT_FALSE(page.hasMore);
    EXPECT_TRUE(page.events.isEmpty());
}

struct ChangeEventRow
{
    const char *name;
    const char *key;
    // An empty optional takes the key out, while a default JSONValue() leaves it with a JSON null.
    // The two fail differently: a missing "entity" is KeyNotFound, a null "recordedAt" is
    // ValueNotFound.
    std::optional<JSONValue> replacement;
    // Empty means the page must still read, as it does for an entity that is a text: decoding does
    // not insist on an object there.
    std::optional<DecodingError::Kind> failure;
};

class ChangeEventMember : public testing::TestWithParam<ChangeEventRow>
{
};

TEST_P(ChangeEventMember, ReadsOrFailsTheWholePage)
{
    const ChangeEventRow &row = GetParam();
    const JSONValue page = JsonReader::parse(changesPage);
    const JSONValue event = sample::withMember(page.asObject()->at(u"events"_s).asArray()->first(),
                                               QString::fromLatin1(row.key), row.replacement);
    // The changed event goes back as the only one in an otherwise valid page, so its error has to
    // reach the caller through the page's own decoding.
    const JSONValue broken = sample::withMember(page, u"events"_s, JSONValue::fromArray({event}));
    EXPECT_EQ(sample::decodingFailureOf([&] { ChangesResponse::fromJson(JsonObjectReader(broken)); }), row.failure);
}

// clang-format off
const ChangeEventRow changeEventRows[] = {
    {"entityMissing", "entity", std::nullopt, DecodingError::Kind::KeyNotFound},
    {"entityAText", "entity", JSONValue::fromString(u"x"_s), std::nullopt},
    {"cursorWithFraction", "cursor", JSONValue::fromDouble(101.5), DecodingError::Kind::DataCorrupted},
    {"revisionAsText", "revision", JSONValue::fromString(u"3"_s), DecodingError::Kind::TypeMismatch},
    {"entityIdANumber", "entityID", JSONValue::fromInt(1), DecodingError::Kind::TypeMismatch},
    {"changedFieldsMissing", "changedFields", std::nullopt, DecodingError::Kind::KeyNotFound},
    {"recordedAtNull", "recordedAt", JSONValue(), DecodingError::Kind::ValueNotFound},
    {"backfillScopeMissing", "backfillScope", std::nullopt, std::nullopt},
    {"backfillFieldsANumber", "backfillFields", JSONValue::fromInt(1), DecodingError::Kind::TypeMismatch},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, ChangeEventMember, testing::ValuesIn(changeEventRows), sample::RowName());

TEST(ChangeEventJson, WritesEveryMemberAndTheBackfillKeysOnlyWhenPresent)
{
    const ChangeEvent full = changeEvent(R"({"name": "A", "weight": 2.5})", {u"name"_s});
    const ChangeEvent backfill = changeEvent("null", {}, u"fields"_s, QStringList{u"name"_s});
    for (const ChangeEvent &event : {full, backfill}) {
        const JSONValue written = event.toJson().toValue();
        // Eleven keys are written in both cases, with a null entity counted among them. A backfill
        // adds backfillScope and backfillFields, which makes 13.
        EXPECT_EQ(written.asObject()->size(), event.backfillScope ? 13u : 11u);
        EXPECT_EQ(ChangeEvent::fromJson(JsonObjectReader::parse(event.toJson().toJson())), event);
    }
}

TEST(ChangeEventMerging, LaterMembersWinInAnObject)
{
    const ChangeEvent parked = changeEvent(R"({"name": "A", "age": 3})", {u"b"_s, u"a"_s});
    ChangeEvent later = changeEvent(R"({"name": "B"})", {u"a"_s, u"c"_s});
    later.cursor = 7;
    later.revision = 4;
    later.recordedAt = u"2026-03-02T10:00:00Z"_s;

    const ChangeEvent merged = ChangeEvent::merging(parked, later);
    // "age" is only in the parked event and survives with 3; "name" is in both, so the later "B"
    // replaces "A".
    EXPECT_EQ(merged.entity, JsonReader::parse(R"({"age": 3, "name": "B"})"));
    // The lists b, a and a, c become a, b, c: a union without the duplicate "a", sorted rather
    // than in order of arrival.
    EXPECT_EQ(merged.changedFields, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(merged.cursor, 7);
    EXPECT_EQ(merged.revision, 4);
    EXPECT_EQ(merged.recordedAt, later.recordedAt);
}

// A side that is not an object counts as one without members. A null therefore leaves the other
// side's members as they are, and an array merged with a text gives {}.
TEST(ChangeEventMerging, EntityIsAlwaysAnObject)
{
    const std::tuple<const char *, const char *, const char *> rows[] = {
        {"null", R"({"name": "B"})", R"({"name": "B"})"},
        {R"({"name": "A"})", "null", R"({"name": "A"})"},
        {"[1]", "\"x\"", "{}"},
    };
    for (const auto &[earlier, later, expected] : rows) {
        const ChangeEvent merged = ChangeEvent::merging(changeEvent(earlier, {}), changeEvent(later, {}));
        EXPECT_EQ(merged.entity, JsonReader::parse(expected)) << earlier << " + " << later;
    }
}

TEST(ChangeEventMerging, FieldsBackfillSurvivesOnlyWhenBothAreOne)
{
    const QString fields = u"fields"_s;
    const ChangeEvent withX = changeEvent("{}", {}, fields, QStringList{u"x"_s});
    const ChangeEvent withoutList = changeEvent("{}", {}, fields);
    const ChangeEvent plain = changeEvent("{}", {});
    const ChangeEvent wholeBackfill = changeEvent("{}", {}, u"entity"_s, QStringList{u"y"_s});

    // Both sides have the scope "fields", so it is kept, and the side without a list does not wipe
    // out the "x" of the other.
    const ChangeEvent both = ChangeEvent::merging(withX, withoutList);
    EXPECT_EQ(both.backfillScope, fields);
    EXPECT_EQ(both.backfillFields, QStringList{u"x"_s});

    // A plain event on either side, or a backfill of scope "entity", clears both members together.
    // No list may remain without its scope, so neither "x" nor "y" is carried over.
    for (const auto &[a, b] : {std::pair(withX, plain), std::pair(plain, withX), std::pair(withX, wholeBackfill)}) {
        const ChangeEvent merged = ChangeEvent::merging(a, b);
        EXPECT_EQ(merged.backfillScope, std::nullopt);
        EXPECT_EQ(merged.backfillFields, std::nullopt);
    }
}

} // namespace
