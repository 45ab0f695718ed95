/*
 * Checks that ListFilter counts its active conditions per list kind, matches and toggles tags,
 * survives a round trip through JSON, and compares and hashes by value. Counting and decoding are
 * table-driven: each row carries a function that alters a default filter, or the JSON object
 * written from one, and the parameterised test then compares the outcome with the row's
 * expectation. The filter from everyField, with no field at its default, feeds the counting,
 * round-trip and equality tests, so a field added to ListFilter is only covered there once it is
 * set in that helper. The fixed ids are shared by all of these tests and never change.
 */
#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "base/text/UuidText.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/SavedListView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace listFilterTests {

// Each id begins with a hex letter after the zero, so upper and lower case give different text.
// The tests on written and accepted UUID case depend on that.
const QUuid groupA(u"0A000000-0000-4000-8000-000000000001"_s);
const QUuid groupB(u"0B000000-0000-4000-8000-000000000002"_s);
const QUuid flagF(u"0F000000-0000-4000-8000-000000000003"_s);
const QUuid markerM(u"0E000000-0000-4000-8000-000000000004"_s);

// One row of the counting table: a change to a default filter and the number of active conditions
// expected for each of the three list kinds.
struct CountRow
{
    const char *name;
    // Receives a freshly built default filter, so rows can't influence one another and the counts
    // come from this change alone.
    std::function<void(ListFilter &)> change;
    int clients;
    int pets;
    int visits;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CountRow. Without it, a failing row would be reported as raw bytes instead of its name.
void PrintTo(const CountRow &row, std::ostream *out)
{
    *out << row.name;
}

// Holds no state of its own; it ties the suite to its row type so that GetParam returns a
// CountRow.
class FilterConditionCount : public testing::TestWithParam<CountRow>
{
};

// One row of the decoding table: an edit to the JSON object of a default filter, and whether
// ListFilter::fromJson still accepts the result.
struct DecodeRow
{
    const char *name;
    std::function<void(JSONValue::Object &)> change;
    /** Whether the changed text still decodes. */
    bool decodes;
};

void PrintTo(const DecodeRow &row, std::ostream *out)
{
    *out << row.name;
}

class FilterDecoding : public testing::TestWithParam<DecodeRow>
{
};

// Returns a copy of the written object, which callers may edit freely. The dereference relies on
// toJson producing a JSON object, and the copy is needed because the JSONValue is a temporary that
// dies with this statement.
JSONValue::Object objectOf(const ListFilter &filter)
{
    return *filter.toJson().asObject();
}

// Keeps order and repeats, so a caller can write a list that no set would produce. QUuid::toString
// gives lower-case text, unlike the upper case the filter writes, so decoding such an array also
// covers lower-case ids.
JSONValue uuidArray(const QList<QUuid> &ids)
{
    JSONValue::Array array;
    for (const QUuid &id : ids)
        array.append(JSONValue::fromString(id.toString(QUuid::WithoutBraces)));
    return JSONValue::fromArray(array);
}

/** Every field away from its default. */
ListFilter everyField()
{
    ListFilter filter;
    // The double space and the capitals have to come back unchanged from the stored text, and two
    // words still count as one condition.
    filter.query = u"Bello  Pudel"_s;
    filter.species = SpeciesFilter::Other;
    filter.period = PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2025, 1, 1),
                                    CalendarDate::fromYearMonthDay(2025, 3, 31));
    // Two groups, one flag and one marker add four to every count, as each selected tag counts
    // singly.
    filter.tags.groups = {groupA, groupB};
    filter.tags.flags = {flagF};
    filter.tags.markers = {markerM};
    filter.ownerGroups = {groupB};
    filter.includeInheritedFlags = true;
    filter.withoutVisits = true;
    filter.undatedOnly = true;
    filter.statuses = {u"completed"_s, u"archiviert"_s};
    filter.payments = {u"none"_s, u"cash"_s};
    filter.clientID = groupA;
    filter.petID = groupB;
    // A present false, which differs from no value: it counts as a condition and is written to the
    // JSON.
    filter.amountKnown = false;
    // Assigning a QString makes the optional present even though the text is empty; only reset()
    // would make it absent.
    filter.serviceKey = QString();
    filter.clientSort = ClientSort::FirstVisit;
    filter.petSort = PetSort::Owner;
    filter.grouping = VisitGroupingMode::None;
    return filter;
}

} // namespace listFilterTests

using namespace listFilterTests;

// Asks the same filter for all three list kinds, because a field may count for one kind and be
// ignored by another.
TEST_P(FilterConditionCount, Table)
{
    ListFilter filter;
    GetParam().change(filter);
    EXPECT_EQ(filter.activeConditionCount(ListKind::Clients), GetParam().clients);
    EXPECT_EQ(filter.activeConditionCount(ListKind::Pets), GetParam().pets);
    EXPECT_EQ(filter.activeConditionCount(ListKind::Visits), GetParam().visits);
}

// Query, species and period add at most one each for every kind, and each selected tag adds one.
// Visit-less records count for clients and pets, owner groups for pets only, and the undated,
// status, payment, client, pet, amount and service conditions for visits only. The last row adds
// these up for everyField: 8 for clients, 11 for pets and 17 for visits.
INSTANTIATE_TEST_SUITE_P(
    Rows, FilterConditionCount,
    testing::Values(
        CountRow{"default", [](ListFilter &) {}, 0, 0, 0},
        CountRow{"blank query", [](ListFilter &f) { f.query = u" \t\n \r\n"_s; }, 0, 0, 0},
        CountRow{"one letter", [](ListFilter &f) { f.query = u"  b  "_s; }, 1, 1, 1},
        CountRow{"two words", [](ListFilter &f) { f.query = u"anna bonn"_s; }, 1, 1, 1},
        CountRow{"species", [](ListFilter &f) { f.species = SpeciesFilter::Cat; }, 1, 1, 1},
        CountRow{"period preset",
                 [](ListFilter &f) { f.period = PeriodSelection(PeriodPreset::Week); }, 1, 1, 1},
        CountRow{"custom period without bounds",
                 [](ListFilter &f) { f.period = PeriodSelection(PeriodPreset::Custom); }, 1, 1, 1},
        CountRow{"each tag counts",
                 [](ListFilter &f) { f.tags = {{groupA, groupB}, {flagF}, {markerM}}; }, 4, 4, 4},
        CountRow{"without visits", [](ListFilter &f) { f.withoutVisits = true; }, 1, 1, 0},
        CountRow{"owner groups", [](ListFilter &f) { f.ownerGroups = {groupA, groupB}; }, 0, 2, 0},
        CountRow{"inherited flags without a flag",
                 [](ListFilter &f) {
                     // With no flag selected the switch has nothing to widen and adds nothing, so
                     // the single group gives 1 for every kind.
                     f.includeInheritedFlags = true;
                     f.tags.groups = {groupA};
                 },
                 1, 1, 1},
        CountRow{"inherited flags with a flag",
                 [](ListFilter &f) {
                     // Once a flag is selected, the switch adds one for pets and visits, giving 2.
                     // Clients stay at 1, from the flag itself.
                     f.includeInheritedFlags = true;
                     f.tags.flags = {flagF};
                 },
                 1, 2, 2},
        CountRow{"undated only", [](ListFilter &f) { f.undatedOnly = true; }, 0, 0, 1},
        CountRow{"statuses and payments",
                 [](ListFilter &f) {
                     // Members are counted, not fields: two statuses and one payment make 3.
                     f.statuses = {u"completed"_s, u"noShow"_s};
                     f.payments = {u"none"_s};
                 },
                 0, 0, 3},
        CountRow{"client and pet", [](ListFilter &f) { f.clientID = groupA; f.petID = groupB; }, 0,
                 0, 2},
        CountRow{"amount known false", [](ListFilter &f) { f.amountKnown = false; }, 0, 0, 1},
        CountRow{"amount known true", [](ListFilter &f) { f.amountKnown = true; }, 0, 0, 1},
        CountRow{"empty service key", [](ListFilter &f) { f.serviceKey = QString(); }, 0, 0, 1},
        CountRow{"orders and grouping never count",
                 [](ListFilter &f) {
                     // Sorting and grouping arrange a list without narrowing it, so values other
                     // than the defaults leave the count at 0.
                     f.clientSort = ClientSort::CreatedAt;
                     f.petSort = PetSort::LastVisit;
                     f.grouping = VisitGroupingMode::Pets;
                 },
                 0, 0, 0},
        CountRow{"every field", [](ListFilter &f) { f = everyField(); }, 1 + 1 + 1 + 4 + 1,
                 1 + 1 + 1 + 4 + 1 + 1 + 1, 1 + 1 + 1 + 4 + 1 + 1 + 4 + 2 + 2}));

// A toggle adds a missing id and removes a present one, touching only the set that belongs to the
// given kind.
TEST(TagFilterToggle, FlipsTheSetOfTheKindAndIgnoresUnknownKinds)
{
    TagFilter filter;
    filter.toggle(groupA, TagKindValue::Group);
    filter.toggle(flagF, TagKindValue::Flag);
    filter.toggle(markerM, TagKindValue::Marker);
    EXPECT_EQ(filter, (TagFilter{{groupA}, {flagF}, {markerM}}));

    // Two toggles of the same id cancel out, leaving groupA alone in the set.
    filter.toggle(groupB, TagKindValue::Group);
    filter.toggle(groupB, TagKindValue::Group);
    EXPECT_EQ(filter.groups, QSet<QUuid>{groupA});

    const TagFilter before = filter;
    // Both directions are tried with a kind outside the three: groupB is not selected and must not
    // be added, groupA is selected and must not be removed.
    filter.toggle(groupB, TagKind::fromRawValue(u"badge"_s));
    filter.toggle(groupA, TagKind::fromRawValue(u"badge"_s));
    EXPECT_EQ(filter, before);

    filter.toggle(markerM, TagKindValue::Marker);
    EXPECT_TRUE(filter.markers.isEmpty());
}

// The first argument of matches holds a record's own tag ids, the second the inherited ones.
// Within a kind one hit is enough, every kind with a selection needs its own hit, and a kind
// without a selection asks for nothing.
TEST(TagFilterMatching, AnyWithinAKindEveryKindWithASelection)
{
    // An empty selection lets everything through, including a record with no tags at all.
    const TagFilter none;
    EXPECT_TRUE(none.matches({}, {}));
    EXPECT_TRUE(none.matches({groupA}, {flagF}));

    const TagFilter groups{{groupA, groupB}, {}, {}};
    EXPECT_TRUE(groups.matches({groupA}, {}));
    EXPECT_TRUE(groups.matches({groupB, markerM}, {}));
    EXPECT_FALSE(groups.matches({markerM}, {}));
    EXPECT_FALSE(groups.matches({}, {groupA})); // inherited ids count for flags only

    // A flag is satisfied from either list, own or inherited, but an id that isn't selected helps
    // in neither.
    const TagFilter flag{{}, {flagF}, {}};
    EXPECT_TRUE(flag.matches({flagF}, {}));
    EXPECT_TRUE(flag.matches({}, {flagF}));
    EXPECT_FALSE(flag.matches({groupA}, {groupA}));

    // Each kind alone falls short, and in the last case the marker is only inherited, which
    // doesn't count for markers.
    const TagFilter groupAndMarker{{groupA}, {}, {markerM}};
    EXPECT_TRUE(groupAndMarker.matches({groupA, markerM}, {}));
    EXPECT_FALSE(groupAndMarker.matches({groupA}, {}));
    EXPECT_FALSE(groupAndMarker.matches({markerM}, {}));
    EXPECT_FALSE(groupAndMarker.matches({groupA}, {markerM}));

    // The flag may come from the inherited list while group and marker come from the record
    // itself; without the flag the other two hits don't suffice.
    const TagFilter all{{groupA}, {flagF}, {markerM}};
    EXPECT_TRUE(all.matches({groupA, markerM}, {flagF}));
    EXPECT_FALSE(all.matches({groupA, markerM}, {}));
}

TEST(TagFilterKnownOnly, DropsIdsWithoutDefinition)
{
    QHash<QUuid, TagDefinitionRecord> definitions;
    // An entry under the id is enough to keep groupA, even with a default record. groupB and flagF
    // have no entry and are cut from their sets.
    definitions.insert(groupA, {});
    const TagFilter cut = TagFilter{{groupA, groupB}, {flagF}, {}}.knownOnly(definitions);
    EXPECT_EQ(cut, (TagFilter{{groupA}, {}, {}}));
}

// Thirteen keys are written even when nothing is set, and fromJson refuses text that lacks one of
// them. clientID, petID, amountKnown and serviceKey are absent here because they hold no value.
TEST(ListFilterCoding, DefaultFilterWritesEveryRequiredKey)
{
    const JSONValue::Object object = objectOf(ListFilter());
    QStringList keys;
    for (const auto &[key, value] : object)
        keys.append(key);
    // Sorting makes the comparison independent of the order in which the object yields its keys.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"clientSort"_s, u"grouping"_s, u"includeInheritedFlags"_s,
                                 u"ownerGroups"_s, u"payments"_s, u"period"_s, u"petSort"_s,
                                 u"query"_s, u"species"_s, u"statuses"_s, u"tags"_s,
                                 u"undatedOnly"_s, u"withoutVisits"_s}));
    EXPECT_EQ(object.at(u"query"_s), JSONValue::fromString(QString()));
    EXPECT_EQ(object.at(u"species"_s), JSONValue::fromString(u"all"_s));
    // Compares exact bytes, so an additional key, such as an empty bound, would fail as well.
    EXPECT_EQ(object.at(u"period"_s).encoded(), QByteArray(R"({"preset":"all"})"));
    EXPECT_EQ(object.at(u"tags"_s).encoded(), QByteArray(R"({"flags":[],"groups":[],"markers":[]})"));
    for (const char *array : {"ownerGroups", "statuses", "payments"})
        EXPECT_EQ(object.at(QString::fromLatin1(array)), JSONValue::fromArray({})) << array;
    for (const char *flag : {"includeInheritedFlags", "withoutVisits", "undatedOnly"})
        EXPECT_EQ(object.at(QString::fromLatin1(flag)), JSONValue::fromBool(false)) << flag;
    EXPECT_EQ(object.at(u"clientSort"_s), JSONValue::fromString(u"nameAscending"_s));
    EXPECT_EQ(object.at(u"petSort"_s), JSONValue::fromString(u"name"_s));
    EXPECT_EQ(object.at(u"grouping"_s), JSONValue::fromString(u"date"_s));
}

// Goes through encoded bytes and the parser, not just toJson and fromJson, so escaping and number
// or text forms are covered too. The default filter is sent the same way to show that absent
// optionals come back absent.
TEST(ListFilterCoding, EveryFieldSurvivesTheStoredText)
{
    const ListFilter filter = everyField();
    const QByteArray text = JsonWriter::encode(filter.toJson());
    EXPECT_EQ(ListFilter::fromJson(JsonReader::parse(text)), filter);
    EXPECT_EQ(ListFilter::fromJson(JsonReader::parse(JsonWriter::encode(ListFilter().toJson()))),
              ListFilter());

    // Optional values are written only when present; UUIDs in upper case.
    const JSONValue::Object object = objectOf(filter);
    EXPECT_EQ(object.at(u"clientID"_s), JSONValue::fromString(uuidUpperText(groupA)));
    EXPECT_EQ(object.at(u"amountKnown"_s), JSONValue::fromBool(false));
    EXPECT_EQ(object.at(u"serviceKey"_s), JSONValue::fromString(QString()));
    // Searches the whole text, so an id in lower case would be noticed in the tag groups as well
    // as in clientID.
    EXPECT_TRUE(text.contains("0A000000-0000-4000-8000-000000000001"));
    EXPECT_FALSE(text.contains("0a000000"));
}

// The filter is nested inside the view's own JSON; id, name and list kind are compared along with
// it.
TEST(ListFilterCoding, SavedViewKeepsItsFilter)
{
    const SavedListView view{groupA, u"Katzen ohne Besuch"_s, ListKind::Pets, everyField()};
    EXPECT_EQ(SavedListView::fromJson(JsonReader::parse(JsonWriter::encode(view.toJson()))), view);
}

// Starts from the written form of a default filter, so the row's edit is the only possible cause
// of a refusal.
TEST_P(FilterDecoding, Table)
{
    JSONValue::Object object = objectOf(ListFilter());
    GetParam().change(object);
    const JSONValue value = JSONValue::fromObject(object);
    // Holds the DecodingError if one was thrown and is empty after a successful decode, hence the
    // negation below. Its description is printed when a row expected to decode is refused.
    const auto failure = thrownBy<DecodingError>([&] { ListFilter::fromJson(value); });
    EXPECT_EQ(!failure.has_value(), GetParam().decodes)
        << (failure ? failure->description().toStdString() : std::string());
}

namespace listFilterTests {

// The returned function runs long after this call and captures only the pointer, so key must be a
// string literal or live as long. The same holds for with and withTags.
std::function<void(JSONValue::Object &)> withoutKey(const char *key)
{
    return [key](JSONValue::Object &object) { object.erase(QString::fromLatin1(key)); };
}

// Replaces the value under key or adds the key if it is missing, which lets one helper serve both
// unknown keys and wrong values.
std::function<void(JSONValue::Object &)> with(const char *key, JSONValue value)
{
    return [key, value](JSONValue::Object &object) { object[QString::fromLatin1(key)] = value; };
}

// Edits one key inside the nested tags object. The pair of "-" and a null value is a special form
// that removes groups; with any other key, null is written as the value, so withTags("flags",
// JSONValue()) yields "flags": null.
std::function<void(JSONValue::Object &)> withTags(const char *key, JSONValue value)
{
    return [key, value](JSONValue::Object &object) {
        // Works on a copy, which takes effect only when it is put back under tags at the end.
        JSONValue::Object tags = *object.at(u"tags"_s).asObject();
        // Wrapping key in a QByteArray compares the characters; a bare == would compare two
        // pointers.
        if (value.isNull() && QByteArray(key) == "-")
            tags.erase(u"groups"_s);
        else
            tags[QString::fromLatin1(key)] = value;
        object[u"tags"_s] = JSONValue::fromObject(tags);
    };
}

JSONValue text(const char *value)
{
    return JSONValue::fromString(QString::fromUtf8(value));
}

// Leaves out the from key when no start is given, and never writes an end. The custom period row
// therefore shows that a start alone is accepted.
JSONValue periodObject(const char *preset, const char *from = nullptr)
{
    JSONValue::Object period{{u"preset"_s, text(preset)}};
    if (from)
        period[u"from"_s] = text(from);
    return JSONValue::fromObject(period);
}

} // namespace listFilterTests

// The four optional values may be null, while a required key may be neither missing nor null. Enum
// texts are case-sensitive and belong to one enum: "name" is a pet sort but no client sort, and
// "nameAscending" the reverse. Ids are read in either case but not in braces, and a date must
// exist, so 2025-02-30 is refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, FilterDecoding,
    testing::Values(
        DecodeRow{"as written", [](JSONValue::Object &) {}, true},
        DecodeRow{"unknown keys are ignored", with("sortOrder", text("x")), true},
        DecodeRow{"client id null", with("clientID", JSONValue()), true},
        DecodeRow{"pet id null", with("petID", JSONValue()), true},
        DecodeRow{"amount known null", with("amountKnown", JSONValue()), true},
        DecodeRow{"service key null", with("serviceKey", JSONValue()), true},
        DecodeRow{"lower-case id", with("clientID", text("0a000000-0000-4000-8000-000000000001")), true},
        DecodeRow{"repeated members", with("statuses", JSONValue::fromArray({text("a"), text("a")})), true},
        DecodeRow{"custom period", with("period", periodObject("custom", "2025-02-01")), true},
        DecodeRow{"without grouping", withoutKey("grouping"), false},
        DecodeRow{"without query", withoutKey("query"), false},
        DecodeRow{"without species", withoutKey("species"), false},
        DecodeRow{"without period", withoutKey("period"), false},
        DecodeRow{"without tags", withoutKey("tags"), false},
        DecodeRow{"without owner groups", withoutKey("ownerGroups"), false},
        DecodeRow{"without inherited flags", withoutKey("includeInheritedFlags"), false},
        DecodeRow{"without without visits", withoutKey("withoutVisits"), false},
        DecodeRow{"without undated only", withoutKey("undatedOnly"), false},
        DecodeRow{"without statuses", withoutKey("statuses"), false},
        DecodeRow{"without payments", withoutKey("payments"), false},
        DecodeRow{"without client sort", withoutKey("clientSort"), false},
        DecodeRow{"without pet sort", withoutKey("petSort"), false},
        DecodeRow{"query null", with("query", JSONValue()), false},
        DecodeRow{"query a number", with("query", JSONValue::fromInt(1)), false},
        DecodeRow{"species of no case", with("species", text("bird")), false},
        DecodeRow{"species upper case", with("species", text("Dog")), false},
        DecodeRow{"client sort of no case", with("clientSort", text("name")), false},
        DecodeRow{"pet sort of no case", with("petSort", text("nameAscending")), false},
        DecodeRow{"grouping of no case", with("grouping", text("month")), false},
        DecodeRow{"period preset of no case", with("period", periodObject("decade")), false},
        DecodeRow{"period bound not a day", with("period", periodObject("custom", "2025-02-30")), false},
        DecodeRow{"period a text", with("period", text("all")), false},
        DecodeRow{"boolean as text", with("withoutVisits", text("false")), false},
        DecodeRow{"statuses a text", with("statuses", text("completed")), false},
        DecodeRow{"status not a text", with("statuses", JSONValue::fromArray({JSONValue::fromInt(1)})), false},
        DecodeRow{"owner group not a UUID", with("ownerGroups", JSONValue::fromArray({text("A")})), false},
        DecodeRow{"owner group with braces",
                  with("ownerGroups", JSONValue::fromArray({text("{0a000000-0000-4000-8000-000000000001}")})),
                  false},
        DecodeRow{"client id not a UUID", with("clientID", text("client")), false},
        DecodeRow{"amount known as text", with("amountKnown", text("true")), false},
        DecodeRow{"service key a number", with("serviceKey", JSONValue::fromInt(3)), false},
        DecodeRow{"tags without groups", withTags("-", JSONValue()), false},
        DecodeRow{"tag flags null", withTags("flags", JSONValue()), false},
        DecodeRow{"tag marker not a UUID", withTags("markers", JSONValue::fromArray({text("rot")})), false},
        DecodeRow{"tag groups as ids", withTags("groups", uuidArray({groupA})), true}));

// Three array entries with one repeat become a set of two, without an error, for ids and for texts
// alike.
TEST(ListFilterCoding, SetsReadInAnyOrderAndCollapse)
{
    JSONValue::Object object = objectOf(ListFilter());
    object[u"ownerGroups"_s] = uuidArray({groupB, groupA, groupB});
    object[u"payments"_s] = JSONValue::fromArray({text("none"), text("cash"), text("none")});
    const ListFilter filter = ListFilter::fromJson(JSONValue::fromObject(object));
    EXPECT_EQ(filter.ownerGroups, (QSet<QUuid>{groupA, groupB}));
    EXPECT_EQ(filter.payments, (QSet<QString>{u"cash"_s, u"none"_s}));
    EXPECT_FALSE(filter.clientID.has_value());
}

// Every entry in the table changes one field of everyField and must make the filter unequal. An
// entry has to pick a value that differs from the one everyField sets, or it would compare equal.
TEST(ListFilterEquality, EveryFieldTakesPart)
{
    EXPECT_EQ(ListFilter(), ListFilter());
    EXPECT_EQ(everyField(), everyField());
    // Equal filters need equal hashes to work as hash keys. The reverse isn't demanded, so no test
    // expects different hashes.
    EXPECT_EQ(qHash(everyField()), qHash(everyField()));

    const std::function<void(ListFilter &)> changes[] = {
        [](ListFilter &f) { f.query = u"bello "_s; },
        [](ListFilter &f) { f.species = SpeciesFilter::Dog; },
        [](ListFilter &f) { f.period = PeriodSelection(PeriodPreset::Custom); },
        [](ListFilter &f) { f.tags.markers.insert(groupA); },
        [](ListFilter &f) { f.ownerGroups.clear(); },
        [](ListFilter &f) { f.includeInheritedFlags = false; },
        [](ListFilter &f) { f.withoutVisits = false; },
        [](ListFilter &f) { f.undatedOnly = false; },
        [](ListFilter &f) { f.statuses.remove(u"archiviert"_s); },
        [](ListFilter &f) { f.payments.insert(u"card"_s); },
        [](ListFilter &f) { f.clientID.reset(); },
        [](ListFilter &f) { f.petID = groupA; },
        [](ListFilter &f) { f.amountKnown = true; },
        [](ListFilter &f) { f.amountKnown.reset(); },
        [](ListFilter &f) { f.serviceKey.reset(); },
        [](ListFilter &f) { f.clientSort = ClientSort::NameAscending; },
        [](ListFilter &f) { f.petSort = PetSort::Name; },
        [](ListFilter &f) { f.grouping = VisitGroupingMode::Date; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Built anew for each entry, so changes don't pile up and hide a field that comparison
        // ignores.
        ListFilter changed = everyField();
        changes[i](changed);
        EXPECT_NE(changed, everyField()) << "change " << i;
    }

    // Equality takes the query as typed: letter case and a trailing space make two filters
    // different.
    ListFilter named;
    named.query = u"Bello"_s;
    ListFilter lower;
    lower.query = u"bello "_s;
    EXPECT_NE(named, lower);

    ListFilter petSorted;
    petSorted.petSort = PetSort::Owner;
    EXPECT_NE(petSorted, ListFilter());

    // Sets compare as sets, whatever order their members went in.
    ListFilter first;
    first.statuses = {u"a"_s, u"b"_s, u"c"_s};
    ListFilter second;
    // Inserts the members in another order than the list above. The hash must not depend on a
    // set's iteration order, or equal filters could hash differently.
    for (const QString &status : {u"c"_s, u"a"_s, u"b"_s})
        second.statuses.insert(status);
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
}

// Raw texts are stored in saved JSON, so renaming one would make existing text unreadable. The
// lookup is case-sensitive and gives an empty result for unknown text.
TEST(ListKindText, RawValuesNameTheCases)
{
    EXPECT_EQ(enumRawValue(ListKind::Visits), u"visits"_s);
    EXPECT_EQ(enumFromRawValue<ListKind>(u"pets"), ListKind::Pets);
    EXPECT_FALSE(enumFromRawValue<ListKind>(u"Pets").has_value());
    EXPECT_FALSE(enumFromRawValue<ClientSort>(u"name").has_value());
    EXPECT_EQ(enumFromRawValue<PetSort>(u"owner"), PetSort::Owner);
    EXPECT_EQ(enumFromRawValue<VisitGroupingMode>(u"none"), VisitGroupingMode::None);
    // Pins chosen positions in the lists of cases, so reordering them there is noticed.
    EXPECT_EQ(allClientSorts.front(), ClientSort::NameAscending);
    EXPECT_EQ(allPetSorts.back(), PetSort::CreatedAt);
    EXPECT_EQ(allVisitGroupingModes[1], VisitGroupingMode::Pets);
}
