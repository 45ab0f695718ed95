/*
 * Feeds literal documents to the JSON parser and checks the type and value it returns, the
 * DecodingError it throws and the nesting depth it accepts. Tables put the input text in the
 * failure message, so a failing row can be told from its neighbours. The round trip sends parsed
 * values through the writer and back, so a change to the output format can fail here too. The last
 * test parses documents in sequence to show that one call does not affect the next.
 */
#include "base/error/DecodingError.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

TEST(JsonReader, ReadsEachCaseInItsOwnType)
{
    // A number without fraction or exponent stays an integer while it fits qint64 and becomes a
    // double beyond that. Doubles just below -2^63 lie 2048 apart, so -9223372036854775809 rounds
    // to -9223372036854775808.0. Underflow gives zero: 1e-400 reads as 0.0, whereas the
    // overflowing 1e400 is refused in the next test.
    const struct
    {
        QByteArray json;
        JSONValue expected;
    } rows[] = {
        {"null", JSONValue()},
        {"true", JSONValue::fromBool(true)},
        {"1", JSONValue::fromInt(1)},
        {"-0", JSONValue::fromInt(0)},
        {"9223372036854775807", JSONValue::fromInt(std::numeric_limits<qint64>::max())},
        {"-9223372036854775808", JSONValue::fromInt(std::numeric_limits<qint64>::min())},
        {"9223372036854775808", JSONValue::fromDouble(9223372036854775808.0)},
        {"-9223372036854775809", JSONValue::fromDouble(-9223372036854775808.0)},
        {"-9223372036854775808.0", JSONValue::fromDouble(-9223372036854775808.0)},
        {"1.5", JSONValue::fromDouble(1.5)},
        {"1.0", JSONValue::fromDouble(1.0)},
        {"1e3", JSONValue::fromDouble(1000.0)},
        {"-2.5E-3", JSONValue::fromDouble(-0.0025)},
        {"1e-400", JSONValue::fromDouble(0.0)},
        {R"("true")", JSONValue::fromString(u"true"_s)},
        {R"("a\/b\"\\\b\f\n\r\t\u00e4\ud83d\udc15")", JSONValue::fromString(u"a/b\"\\\b\f\n\r\t\u00e4🐕"_s)},
        {"\xEF\xBB\xBF [ ]\r\n", JSONValue::fromArray({})},
        {"{}", JSONValue::fromObject({})},
    };
    for (const auto &row : rows) {
        const JSONValue value = JsonReader::parse(row.json);
        // The type is compared on its own, so 1.0 has to come back as a double and 1 as an
        // integer, whatever equality makes of the two.
        EXPECT_EQ(value.type(), row.expected.type()) << row.json.toStdString();
        EXPECT_EQ(value, row.expected) << row.json.toStdString();
    }
}

TEST(JsonReader, RefusesMalformedInput)
{
    // One leading byte order mark is accepted above, but a second one is an error here.
    const QByteArray rows[] = {
        "",
        "   ",
        "{\"a\":1} x",
        "[1,]",
        "[1 2]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1,\"a\":2}",   // duplicate key
        "'text'",
        "\"unterminated",
        "\"tab\there\"",       // raw control character
        R"("\x")",             // unknown escape
        R"("\u12")",
        R"("\ud800")",         // lone high surrogate
        R"("\udc00")",         // lone low surrogate
        R"("\ud800\u0041")",
        "01",
        "+1",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "1e400",               // beyond the range of a double
        "NaN",
        "Infinity",
        "tru",
        "nulls",
        "True",
        "\xC3\x28",            // invalid UTF-8
        "\"\xED\xA0\x80\"",    // an encoded surrogate
        "\"\xC0\xAF\"",        // overlong form
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "[" "]" "]",
        "{\"a\":1}}",
    };
    for (const QByteArray &json : rows) {
        try {
            JsonReader::parse(json);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted " << json.toStdString();
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::DataCorrupted) << json.toStdString();
        }
    }
}

TEST(JsonReader, ReportsTheOffsetOfTheFault)
{
    try {
        // The offset counts from zero: the closing brace is the fourteenth character, at 13, where
        // the comma calls for another element.
        JsonReader::parse("{\"a\": [1, 2, }");
        ADD_FAILURE();
    } catch (const DecodingError &error) {
        EXPECT_TRUE(error.description().contains(u"character 13"_s)) << error.description().toStdString();
    }
}

TEST(JsonReader, CapsTheNestingDepth)
{
    const auto nested = [](int depth) -> QByteArray { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // The limit is inclusive: maxDepth brackets pass and one more throws.
    EXPECT_NO_THROW(JsonReader::parse(nested(JsonReader::maxDepth)));
    EXPECT_THROW(JsonReader::parse(nested(JsonReader::maxDepth + 1)), DecodingError);
    // These brackets are not closed either; what matters is that very deep input ends in an
    // exception and not in an exhausted stack.
    EXPECT_THROW(JsonReader::parse(QByteArray(100000, '[')), DecodingError);
}

TEST(JsonReader, RoundTripsThroughTheWriter)
{
    const QByteArray documents[] = {
        R"({"a":[1,-2.5,"x\/y",true,false,null,{}],"b":{"c":9223372036854775807,"d":7.0}})",
        R"([[],[[]],"Gr\u00fc\u00dfe",0.1,-0.0,1e+20])",
    };
    for (const QByteArray &json : documents) {
        const JSONValue value = JsonReader::parse(json);
        const QByteArray written = JsonWriter::encode(value);
        EXPECT_EQ(JsonReader::parse(written), value) << json.toStdString();
        // Writing must settle after one pass: text the writer produced comes out unchanged when
        // read and written again.
        EXPECT_EQ(JsonWriter::encode(JsonReader::parse(written)), written);
    }
    EXPECT_EQ(JsonWriter::encode(JsonReader::parse(documents[0])), documents[0]);
}

TEST(JsonReader, ReadsDocumentsOneAfterAnotherWhateverTheirSize)
{
    // Keys repeat, once with an escape; the large text goes past what the reader keeps.
    const QString large(1'200'000, u'x');
    const QByteArray documents[] = {
        R"([{"id":1,"name":"a"},{"id":2,"name":""},{"i\u0064":3,"name":"c\"d"}])",
        "{\"text\":\"" + large.toLatin1() + "\"}",
        R"({"id":4})",
    };
    const JSONValue expected[] = {
        JSONValue::fromArray({
            JSONValue::fromObject({{u"id"_s, JSONValue::fromInt(1)}, {u"name"_s, JSONValue::fromString(u"a"_s)}}),
            JSONValue::fromObject({{u"id"_s, JSONValue::fromInt(2)}, {u"name"_s, JSONValue::fromString(u""_s)}}),
            JSONValue::fromObject({{u"id"_s, JSONValue::fromInt(3)}, {u"name"_s, JSONValue::fromString(u"c\"d"_s)}}),
        }),
        JSONValue::fromObject({{u"text"_s, JSONValue::fromString(large)}}),
        JSONValue::fromObject({{u"id"_s, JSONValue::fromInt(4)}}),
    };
    // The second round starts again after the large text and the last small object, so leftovers
    // from earlier documents would show as wrong values.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(documents); ++i)
            EXPECT_EQ(JsonReader::parse(documents[i]), expected[i]) << i;
    }
}
