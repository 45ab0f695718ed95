/*
 * Checks typed access to the members of a JSON object. The tests parse one shared document, which
 * they do not change, and ask for members by key; a failed request throws a JsonError with a code
 * for the kind of trouble and a path to the member. A small enumeration with its own text table
 * shows how requireEnum is taught a new type.
 */
#include "domain/EnumText.h"
#include "domain/JsonObjectReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

enum class Operation { Create, Update };

} // namespace

// A specialization must be declared in a namespace that encloses its template, here the global
// one, so the unnamed namespace is closed before it and opened again after it. It also has to come
// before the first use of requireEnum<Operation>.
template <>
struct EnumTexts<Operation>
{
    // Pairs each value with its JSON text; a value without an entry here has no text to be read
    // from.
    static constexpr std::pair<Operation, const char *> table[] = {
        {Operation::Create, "create"}, {Operation::Update, "update"}};
};

namespace {

// Several members are borderline cases. localVersion is the largest qint64, which a double cannot
// hold exactly; sortIndex is a whole number written with a fraction; note is null while other keys
// are absent; and the second suggestion has an id that is no UUID.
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

// Runs the call and hands its JsonError back by value, so that code and path can be checked. Other
// exceptions pass through and fail the test. If nothing is thrown, the failure is recorded first,
// so the substitute error cannot make a row expecting Malformed pass.
JsonError errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const JsonError &error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return JsonError(JsonError::Code::Malformed, {});
}

} // namespace

TEST(JsonObjectReader, ReadsTypedMembers)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // Upper and lower case do not matter in a UUID; the document has it in lower case.
    EXPECT_EQ(reader.requireUuid(u"id"), QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(reader.requireString(u"name"), u"Bello"_s);
    // Going through a double would round this number up to 2^63, one more than a qint64 can hold.
    EXPECT_EQ(reader.requireInt64(u"localVersion"), std::numeric_limits<qint64>::max());
    // 2.0 counts as an integer because its fraction is zero.
    EXPECT_EQ(reader.requireInt(u"sortIndex"), 2);
    EXPECT_EQ(reader.requireDouble(u"weight"), 12.0);
    EXPECT_FALSE(reader.requireBool(u"isDemoRecord"));
    EXPECT_EQ(reader.requireDate(u"createdAt"), QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(reader.requireEnum<Operation>(u"operation"), Operation::Update);
    EXPECT_EQ(reader.requireStringArray(u"changedFields"), QStringList({u"name"_s, u"note"_s}));
    EXPECT_EQ(reader.requireObject(u"visit").requireInt64(u"tipCents"), 150);
    // Only the elements' being objects is checked here. The unusable id in the second one shows up
    // when it is read.
    EXPECT_EQ(reader.requireObjectArray(u"suggestions").size(), 2);
    // requireValue accepts null, whereas requireString refuses it.
    EXPECT_EQ(reader.requireValue(u"note"), JSONValue());
}

TEST(JsonObjectReader, TellsMissingKeysFromNull)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // The optional getter gives the same answer for null and for an absent key; contains is what
    // tells them apart.
    EXPECT_EQ(reader.optionalString(u"note"), std::nullopt);
    EXPECT_EQ(reader.optionalString(u"city"), std::nullopt);
    EXPECT_TRUE(reader.contains(u"note"));
    EXPECT_FALSE(reader.contains(u"city"));

    const JsonObjectReader visit = reader.requireObject(u"visit");
    EXPECT_TRUE(visit.contains(u"careProducts"));
    EXPECT_FALSE(visit.contains(u"clipperBlades"));

    EXPECT_EQ(errorOf([&] { reader.requireString(u"city"); }).errorCode(), JsonError::Code::MissingKey);
    EXPECT_EQ(errorOf([&] { reader.requireString(u"note"); }).errorCode(), JsonError::Code::WrongType);
}

TEST(JsonObjectReader, RefusesWrongTypesAndValues)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // WrongType means that the JSON type does not fit; InvalidValue means that the type fits but
    // the content does not. "Bello" is a string but no UUID, localVersion is a number too large
    // for an int, and 9.3e18 exceeds the qint64 limit of about 9.22e18. An optional getter still
    // refuses a present value of the wrong type. Text that cannot be parsed is Malformed, while a
    // valid array at the top is WrongType.
    const struct
    {
        std::function<void()> read;
        JsonError::Code code;
    } rows[] = {
        {[&] { reader.requireInt64(u"name"); }, JsonError::Code::WrongType},
        {[&] { reader.optionalString(u"localVersion"); }, JsonError::Code::WrongType},
        {[&] { reader.requireBool(u"weight"); }, JsonError::Code::WrongType},
        {[&] { reader.requireObject(u"changedFields"); }, JsonError::Code::WrongType},
        {[&] { reader.requireStringArray(u"unknownKey"); }, JsonError::Code::WrongType},
        {[&] { reader.requireUuid(u"name"); }, JsonError::Code::InvalidValue},
        {[&] { reader.requireDate(u"name"); }, JsonError::Code::InvalidValue},
        {[&] { reader.requireEnum<Operation>(u"name"); }, JsonError::Code::InvalidValue},
        {[&] { reader.requireInt(u"localVersion"); }, JsonError::Code::InvalidValue},
        {[] { JsonObjectReader::parse(R"({"n":2.5})").requireInt64(u"n"); }, JsonError::Code::InvalidValue},
        {[] { JsonObjectReader::parse(R"({"n":9.3e18})").requireInt64(u"n"); }, JsonError::Code::InvalidValue},
        {[] { JsonObjectReader::parse("[]"); }, JsonError::Code::WrongType},
        {[] { JsonObjectReader::parse("{"); }, JsonError::Code::Malformed},
    };
    for (const auto &row : rows)
        EXPECT_EQ(errorOf(row.read).errorCode(), row.code);
}

TEST(JsonObjectReader, ErrorsNameTheMemberPath)
{
    const JsonObjectReader reader = JsonObjectReader::parse(document);
    // A nested reader carries the path of its parent, so the error names the member from the root
    // of the document.
    EXPECT_EQ(errorOf([&] { reader.requireObject(u"visit").requireString(u"careProducts"); }).path(),
              u"visit.careProducts"_s);
    EXPECT_EQ(errorOf([&] { reader.requireObjectArray(u"suggestions")[1].requireUuid(u"id"); }).path(),
              u"suggestions[1].id"_s);
    // The array's first element is the number 1, so reading stops there and the path ends in its
    // zero-based index.
    EXPECT_EQ(errorOf([&] { reader.requireObjectArray(u"unknownKey"); }).path(), u"unknownKey[0]"_s);
}
