/*
 * Checks how a page of change history is decoded from JSON, from a page with every member down to
 * the smallest one. One full page serves as the base: the first test reads it member by member,
 * the others replace a piece of its text and decode the result. Optional members may be missing or
 * null, while a fault in a required or wrongly typed one, however deep, makes the whole page fail
 * with a DecodingError.
 */
#include "base/error/DecodingError.h"
#include "domain/history/ChangeHistoryPage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One of every member; the bad cases below each break one spot of it.
const QByteArray historyFullPage = R"({
  "highWatermark": 9000000000, "hasMore": true, "nextBefore": 41, "later": [1],
  "events": [{
    "cursor": 42, "recordedAt": "2025-03-01T09:30:00.123Z", "changedAt": "2025-03-01T09:29:00Z",
    "deviceID": "dev-a", "entityType": "pet", "entityID": "p-1", "revision": 3,
    "operation": "update", "action": "update", "unknown": {"x": null},
    "fields": [
      {"name": "note", "new": "neu", "old": null, "oldKnown": true, "oldTruncated": false},
      {"name": "tags", "new": [null, 1], "hidden": false, "newTruncated": true}],
    "context": {"clientID": "c-1", "petID": "p-1", "visitID": "v-1", "tagID": "t-1",
                "rootType": "pet", "booking": 7}}],
  "cards": {
    "clients": {"c-1": {"state": "active", "name": "Anna"}},
    "pets": {"p-1": {"state": "trashed", "name": "Bello", "breed": "Pudel", "species": "dog",
                     "clientID": "c-1"}},
    "visits": {"v-1": {"state": "active", "date": "2025-03-01", "clientID": "c-1", "petID": "p-1"}},
    "tags": {"t-1": {"state": "active", "name": "VIP", "kind": "flag", "deleted": false}}},
  "devices": {"DEV-A": {"kind": "device", "label": "Empfang", "platform": "linux"}}
})";

TEST(ChangeHistoryPage, DecodesEveryMember)
{
    const ChangeHistoryPage page = ChangeHistoryPage::decode(historyFullPage);
    // Larger than 32 bits can hold, so a narrower type would show here.
    EXPECT_EQ(page.highWatermark, 9000000000);
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(page.nextBefore, 41);
    // Guards the access to the first event below.
    ASSERT_EQ(page.events.size(), 1);
    const ChangeHistoryEvent &event = page.events.at(0);
    EXPECT_EQ(event.cursor, 42);
    // Times stay the text that was sent, fraction included; decoding does not turn them into
    // instants.
    EXPECT_EQ(event.recordedAt, u"2025-03-01T09:30:00.123Z");
    EXPECT_EQ(event.changedAt, u"2025-03-01T09:29:00Z"_s);
    EXPECT_EQ(event.deviceID, u"dev-a");
    EXPECT_EQ(event.entityType, u"pet");
    EXPECT_EQ(event.entityID, u"p-1");
    EXPECT_EQ(event.revision, 3);
    EXPECT_EQ(event.operation, u"update");
    EXPECT_EQ(event.action, u"update");
    // "old": null is absent; a null inside an array stays.
    const ChangeHistoryField note{u"note"_s, JSONValue::fromString(u"neu"_s), std::nullopt, true,
                                  std::nullopt, std::nullopt, false};
    // A flag that was not sent stays empty and is not the same as false: "hidden" is false here
    // because the page says so, but empty in the note above.
    const ChangeHistoryField tags{u"tags"_s,
                                  JSONValue::fromArray({JSONValue(), JSONValue::fromInt(1)}),
                                  std::nullopt, std::nullopt, false, true, std::nullopt};
    EXPECT_EQ(event.fields, (QList<ChangeHistoryField>{note, tags}));
    EXPECT_EQ(event.context, (ChangeHistoryContext{u"c-1"_s, u"p-1"_s, u"v-1"_s, u"t-1"_s,
                                                   u"pet"_s, 7}));
    // Clients, pets, visits and tags share one card type, so a pet's card leaves the members of
    // the other kinds empty.
    EXPECT_EQ(page.cards.pets.value(u"p-1"_s),
              (ChangeHistoryCards::Card{u"trashed"_s, u"Bello"_s, u"Pudel"_s, u"dog"_s,
                                        std::nullopt, std::nullopt, std::nullopt, u"c-1"_s,
                                        std::nullopt}));
    EXPECT_EQ(page.cards.visits.value(u"v-1"_s).date, u"2025-03-01"_s);
    EXPECT_EQ(page.cards.tags.value(u"t-1"_s).kind, u"flag"_s);
    EXPECT_EQ(page.cards.tags.value(u"t-1"_s).deleted, false);
    EXPECT_EQ(page.cards.clients.value(u"c-1"_s).name, u"Anna"_s);
    // Keys keep their case: the device is found under "DEV-A" although the event names "dev-a", so
    // a lookup by the event's ID has to allow for that.
    EXPECT_EQ(page.devices.value(u"DEV-A"_s),
              (ChangeHistoryDevice{u"device"_s, u"Empfang"_s, u"linux"_s}));
}

TEST(ChangeHistoryPage, TheSmallestPageAndNullsReadAsAbsent)
{
    // The card groups and the devices are there but empty, while nextBefore is left out
    // altogether; the result equals a default page.
    const ChangeHistoryPage empty = ChangeHistoryPage::decode(
        R"({"highWatermark": 0, "hasMore": false, "events": [],
            "cards": {"clients": {}, "pets": {}, "visits": {}, "tags": {}}, "devices": {}})");
    EXPECT_EQ(empty, ChangeHistoryPage());

    QByteArray nulls = historyFullPage;
    nulls.replace(R"("nextBefore": 41)", R"("nextBefore": null)");
    // The searched text must match the page down to its line break and indent. If it did not,
    // replace() would change nothing and the check of the context below would fail.
    nulls.replace(R"("context": {"clientID": "c-1", "petID": "p-1", "visitID": "v-1", "tagID": "t-1",
                "rootType": "pet", "booking": 7})",
                  R"("context": {})");
    const ChangeHistoryPage page = ChangeHistoryPage::decode(nulls);
    EXPECT_EQ(page.nextBefore, std::nullopt);
    // An empty context is accepted, but an event without one is refused, as a case below shows.
    EXPECT_EQ(page.events.at(0).context, ChangeHistoryContext());
}

struct HistoryBadPage
{
    const char *name;
    // Must occur in the full page exactly as written, white space included. Every occurrence is
    // replaced, so it should be long enough to hit one spot only.
    const char *from;
    // Must leave well-formed JSON behind, so that the failure comes from the member and not from
    // the syntax.
    const char *to;
};

class ChangeHistoryBadPage : public testing::TestWithParam<HistoryBadPage>
{
};

TEST_P(ChangeHistoryBadPage, FailsAsAWhole)
{
    QByteArray text = historyFullPage;
    // Names the cause when the full page was edited and a case no longer finds its spot; otherwise
    // the intact page would decode and the failure would look like a fault of the decoder.
    ASSERT_TRUE(text.contains(GetParam().from));
    text.replace(GetParam().from, GetParam().to);
    EXPECT_TRUE(thrownBy<DecodingError>([&] { ChangeHistoryPage::decode(text); }));
}

// The two large numbers lie one step outside the signed 64-bit range, above 9223372036854775807
// and below −9223372036854775808. Some rows rename a member instead of removing it, which works
// because unknown names are ignored: "ctx" leaves the event without a context. Where a value
// changes its type, the old content moves to a new name, as with "p-1" becoming an array and its
// card going to "p-2", so only the type is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeHistoryBadPage,
    testing::Values(
        HistoryBadPage{"MissingHasMore", R"("hasMore": true,)", ""},
        HistoryBadPage{"HighWatermarkBeyond64Bits", "9000000000", "9223372036854775808"},
        HistoryBadPage{"CursorWithAFraction", R"("cursor": 42)", R"("cursor": 42.5)"},
        HistoryBadPage{"CursorAsText", R"("cursor": 42)", R"("cursor": "42")"},
        HistoryBadPage{"BookingBelow64Bits", R"("booking": 7)", R"("booking": -9223372036854775809)"},
        HistoryBadPage{"NextBeforeAsText", R"("nextBefore": 41)", R"("nextBefore": "41")"},
        HistoryBadPage{"EventWithoutContext", R"(,
    "context": {)", R"(, "ctx": {)"},
        HistoryBadPage{"FieldWithoutName", R"({"name": "note", )", "{"},
        HistoryBadPage{"FieldsAsObject", R"("fields": [)", R"("fields": {"a": 1}, "f": [)"},
        HistoryBadPage{"HiddenAsText", R"("hidden": false)", R"("hidden": "no")"},
        HistoryBadPage{"RecordedAtNull", R"("recordedAt": "2025-03-01T09:30:00.123Z")", R"("recordedAt": null)"},
        HistoryBadPage{"CardsWithoutTags", R"("tags": {"t-1")", R"("labels": {"t-1")"},
        HistoryBadPage{"CardWithoutState", R"("c-1": {"state": "active", )", R"("c-1": {)"},
        HistoryBadPage{"CardAsArray", R"("p-1": {)", R"("p-1": [], "p-2": {)"},
        HistoryBadPage{"DeviceWithoutKind", R"("kind": "device", )", ""},
        HistoryBadPage{"DevicesMissing", R"("devices")", R"("machines")"}),
    [](const testing::TestParamInfo<HistoryBadPage> &row) { return row.param.name; });

} // namespace
