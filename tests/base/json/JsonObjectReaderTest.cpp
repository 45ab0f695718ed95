/*
 * Tests how typed values are read from a JSON object and which error each bad input gives. Most
 * tests read the shared `document`, whose members include edge values as well as plain ones;
 * errorOf() turns a throwing read into a DecodingError that can be compared. The tables pair a
 * read, or a number literal, with its expected outcome, so a new case is one more row.
 */
#include "base/json/JsonObjectReader.h"
#include "base/text/EnumText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

enum class Operation { Create, Update };

} // namespace

// A specialization must stand in the namespace of its template, which is why the unnamed namespace
// is closed and opened again around it. It also has to come before the first
// requireEnum<Operation>().
template <>
struct EnumTexts<Operation>
{
    static constexpr std::pair<Operation, const char *> table[] = {
        {Operation::Create, "create"}, {Operation::Update, "update"}};
};

namespace {

// Several members are chosen for their form: an identifier in lower case, the largest 64-bit
// integer, a whole number written as 2.0, a null, and a second suggestion whose id is no UUID.
const QByteArray document = R"({
    "id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
    "name": "Bello",
    "note": null,
    "localVersion": 9223372036854775807,
    "sortIndex": 2.0,
    "weight": 12,
    "isDemoRecord": false,
    "createdAt": "2026-03-01T09:30:00Z",
    "operation": "update",
    "changedFields": ["name", "note"],
    "visit": {"careProducts": null, "tipCents": 150},
    "suggestions": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}, {"id": "nope"}],
    "unknownKey": [1, 2, 3]
})";

DecodingError errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const DecodingError &error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return DecodingError::dataCorrupted({});
}

} // namespace

TEST(JsonObjectReader, ReadsTypedMembers)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // The document has the id in lower case, so this also shows that case does not matter.
    EXPECT_EQ(reader.requireUuid(u"id"), QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(reader.requireString(u"name"), u"Bello"_s);
    EXPECT_EQ(reader.requireInt64(u"localVersion"), std::numeric_limits<qint64>::max());
    // Written as 2.0 and still read as an integer, while the next line reads the integer 12 as a
    // double. What counts is the value, not the notation.
    EXPECT_EQ(reader.requireInt(u"sortIndex"), 2);
    EXPECT_EQ(reader.requireDouble(u"weight"), 12.0);
    EXPECT_FALSE(reader.requireBool(u"isDemoRecord"));
    EXPECT_EQ(reader.requireDate(u"createdAt"), QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(reader.requireEnum<Operation>(u"operation"), Operation::Update);
    EXPECT_EQ(reader.requireStringArray(u"changedFields"), QStringList({u"name"_s, u"note"_s}));
    EXPECT_EQ(reader.requireObject(u"visit").requireInt64(u"tipCents"), 150);
    // The second object holds an id that is no UUID. That does no harm here, because its members
    // are not read.
    EXPECT_EQ(reader.requireObjectArray(u"suggestions").size(), 2);
    // requireValue() accepts null as a value, whereas requireString() refuses it for the same key.
    EXPECT_EQ(reader.requireValue(u"note"), JSONValue());
}

TEST(JsonObjectReader, TellsMissingKeysFromNull)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // Null and a missing key both come back as nullopt, so a caller who must tell them apart has
    // to ask contains().
    EXPECT_EQ(reader.optionalString(u"note"), std::nullopt);
    EXPECT_EQ(reader.optionalString(u"city"), std::nullopt);
    EXPECT_TRUE(reader.contains(u"note"));
    EXPECT_FALSE(reader.contains(u"city"));

    const JsonObjectReader visit = reader.requireObject(u"visit");
    EXPECT_TRUE(visit.contains(u"careProducts"));
    EXPECT_FALSE(visit.contains(u"clipperBlades"));

    EXPECT_EQ(errorOf([&] { reader.requireString(u"city"); }).kind(), DecodingError::Kind::KeyNotFound);
    EXPECT_EQ(errorOf([&] { reader.requireString(u"note"); }).kind(), DecodingError::Kind::ValueNotFound);
}

TEST(JsonObjectReader, RefusesWrongTypesAndValues)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // The kinds follow one rule: TypeMismatch when the JSON type is wrong, DataCorrupted when the
    // type fits but the value cannot be converted. A name read as a UUID is a string and so
    // corrupted; "[]" is valid JSON but no object, and "{" is no JSON at all.
    const struct
    {
        std::function<void()> read;
        DecodingError::Kind kind;
    } rows[] = {
        {[&] { reader.requireInt64(u"name"); }, DecodingError::Kind::TypeMismatch},
        {[&] { reader.optionalString(u"localVersion"); }, DecodingError::Kind::TypeMismatch},
        {[&] { reader.requireBool(u"weight"); }, DecodingError::Kind::TypeMismatch},
        {[&] { reader.requireObject(u"changedFields"); }, DecodingError::Kind::TypeMismatch},
        {[&] { reader.requireStringArray(u"unknownKey"); }, DecodingError::Kind::TypeMismatch},
        {[&] { reader.requireUuid(u"name"); }, DecodingError::Kind::DataCorrupted},
        {[&] { reader.requireDate(u"name"); }, DecodingError::Kind::DataCorrupted},
        {[&] { reader.requireEnum<Operation>(u"name"); }, DecodingError::Kind::DataCorrupted},
        {[&] { reader.requireInt(u"localVersion"); }, DecodingError::Kind::DataCorrupted},
        {[] { JsonObjectReader::parse(R"({"n":2.5})").requireInt64(u"n"); }, DecodingError::Kind::DataCorrupted},
        {[] { JsonObjectReader::parse(R"({"n":9.3e18})").requireInt64(u"n"); }, DecodingError::Kind::DataCorrupted},
        {[] { JsonObjectReader::parse("[]"); }, DecodingError::Kind::TypeMismatch},
        {[] { JsonObjectReader::parse("{"); }, DecodingError::Kind::DataCorrupted},
    };
    for (const auto &row : rows)
        EXPECT_EQ(errorOf(row.read).kind(), row.kind);
}

TEST(JsonObjectReader, ReadsIntegersExactlyWithinSixtyFourBits)
{
    // The rows sit where a detour through double would go wrong. 922337203685477580.7e1 moves the
    // point one place and is exactly the maximum. As doubles, 2.0000000000000001 would become 2,
    // 1e-400 would become 0, and -9223372036854776832 would round to the minimum; all three must
    // be refused.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // No value: data corrupted.
    const struct
    {
        // Kept as text, so the parser gets the very digits; a number in the source would already
        // be rounded by the compiler.
        const char *literal;
        std::optional<qint64> expected;
    } rows[] = {
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"-9223372036854775808.0", min},
        {"922337203685477580.7e1", max},
        {"9007199254740993.0", 9007199254740993}, // no double holds it
        {"2.0", 2},
        {"1e3", 1000},
        {"1250E-1", 125},
        {"0.00e5", 0},
        {"-0.0", 0},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-9223372036854776832", std::nullopt},
        {"-9223372036854775808.9", std::nullopt},
        {"9223372036854775807.5", std::nullopt},
        {"100000000000000000000000", std::nullopt},
        {"1e19", std::nullopt},
        {"-9.3e18", std::nullopt},
        {"2.5", std::nullopt},
        {"2.0000000000000001", std::nullopt},
        {"1e-1", std::nullopt},
        {"1e-400", std::nullopt},
    };
    for (const auto &row : rows) {
        const QByteArray json = "{\"n\":" + QByteArray(row.literal) + '}';
        // Used for both outcomes: its value is compared when one is expected, and errorOf()
        // ignores the value and keeps the error.
        const auto read = [&] { return JsonObjectReader::parse(json).requireInt64(u"n"); };
        if (row.expected)
            EXPECT_EQ(read(), *row.expected) << row.literal;
        else
            EXPECT_EQ(errorOf(read).kind(), DecodingError::Kind::DataCorrupted) << row.literal;
    }

    // A double made in code stands for its own value.
    const auto fromDouble = [](double number) {
        // Builds the reader from a value and not from text, so there are no digits to go by, only
        // the double itself.
        return JsonObjectReader(JSONValue::fromObject({{u"n"_s, JSONValue::fromDouble(number)}}));
    };
    EXPECT_EQ(fromDouble(2.0).requireInt64(u"n"), 2);
    // The minimum is a power of two and fits a double exactly. The same number without the sign is
    // one above the maximum, so it is among the refused ones below.
    EXPECT_EQ(fromDouble(-9223372036854775808.0).requireInt64(u"n"), min);
    for (const double number : {9223372036854775808.0, 0.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(errorOf([&] { fromDouble(number).requireInt64(u"n"); }).kind(), DecodingError::Kind::DataCorrupted);
}

TEST(JsonObjectReader, ErrorsNameTheMemberPath)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // The path must grow with each nested read: through an object, to a missing key, and into an
    // array with the index counted from 0. In the last row the array itself is fine, and its first
    // element is named because it is no object.
    const struct
    {
        std::function<void()> read;
        QString path;
    } rows[] = {
        {[&] { reader.requireObject(u"visit").requireString(u"careProducts"); }, u"\"visit.careProducts\""_s},
        {[&] { reader.requireObject(u"visit").requireBool(u"clipperBlades"); }, u"\"visit.clipperBlades\""_s},
        {[&] { reader.requireObjectArray(u"suggestions")[1].requireUuid(u"id"); }, u"\"suggestions[1].id\""_s},
        {[&] { reader.requireObjectArray(u"unknownKey"); }, u"\"unknownKey[0]\""_s},
    };
    for (const auto &row : rows) {
        const QString description = errorOf(row.read).description();
        // The quotation marks are part of the expected text, so a path with something before or
        // after it would not match.
        EXPECT_TRUE(description.contains(row.path)) << description.toStdString();
    }
}

TEST(JsonObjectReader, ReadsArraysOfUuidsAndObjects)
{
    const JsonObjectReader reader = JsonObjectReader::parse(R"({
        "client": ["e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "00000000-0000-0000-0000-000000000001"],
        "pet": null,
        "visit": ["00000000-0000-0000-0000-000000000001", "nope"],
        "lines": [{"n": 1}, {"n": 2}]
    })");
    EXPECT_EQ(reader.requireUuidArray(u"client"),
              QList<QUuid>({QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                            QUuid::fromString(u"00000000-0000-0000-0000-000000000001")}));
    // For arrays too, null and a missing key both give nullopt; neither is an empty list nor an
    // error.
    EXPECT_EQ(reader.optionalUuidArray(u"pet"), std::nullopt);
    EXPECT_EQ(reader.optionalObjectArray(u"missing"), std::nullopt);
    EXPECT_EQ(reader.optionalObjectArray(u"lines")->at(1).requireInt(u"n"), 2);

    // An optional read forgives absence, not bad content: the first id is valid, the second is
    // not, and the error names it as visit[1].
    const DecodingError badElement = errorOf([&] { reader.optionalUuidArray(u"visit"); });
    EXPECT_EQ(badElement.kind(), DecodingError::Kind::DataCorrupted);
    EXPECT_TRUE(badElement.description().contains(u"visit[1]"_s));
    // These elements are strings where objects are wanted, so the type is wrong and not just the
    // value.
    EXPECT_EQ(errorOf([&] { reader.optionalObjectArray(u"client"); }).kind(),
              DecodingError::Kind::TypeMismatch);
}
