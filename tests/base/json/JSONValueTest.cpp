/*
 * Pins down when two JSON values count as equal, how they are encoded, which of them survive
 * encoding and parsing, and how they are displayed.
 */
#include "base/json/JsonReader.h"
#include "base/json/JSONValue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

TEST(JSONValue, EqualityIsByCaseAndPayload)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An integer and a double are different cases, so 1 and 1.0 are unequal. Among doubles the
    // usual rules hold: NaN differs from itself, and 0.0 equals -0.0.
    EXPECT_FALSE(JSONValue::fromInt(1) == JSONValue::fromDouble(1.0));
    EXPECT_FALSE(JSONValue::fromBool(true) == JSONValue::fromInt(1));
    EXPECT_FALSE(JSONValue::fromString(u""_s) == JSONValue());
    EXPECT_FALSE(JSONValue::fromDouble(nan) == JSONValue::fromDouble(nan));
    EXPECT_EQ(JSONValue::fromDouble(0.0), JSONValue::fromDouble(-0.0));
    // The same letter, once as one code point and once as "a" with a combining diaeresis.
    // Comparing the code units would call them different.
    EXPECT_EQ(JSONValue::fromString(u"\u00e4"_s), JSONValue::fromString(u"a\u0308"_s));
    EXPECT_FALSE(JSONValue::fromArray({JSONValue::fromInt(1), JSONValue::fromInt(2)})
                 == JSONValue::fromArray({JSONValue::fromInt(2), JSONValue::fromInt(1)}));
    EXPECT_EQ(JsonReader::parse(R"({"b":1,"a":{"d":null,"c":[]}})"),
              JsonReader::parse(R"({"a":{"c":[],"d":null},"b":1})"));
    // A missing key is not the same as a key with null.
    EXPECT_FALSE(JsonReader::parse(R"({"a":1})") == JsonReader::parse(R"({"a":1,"b":null})"));
}

TEST(JSONValue, EncodesWithSortedKeysAndNoWhitespace)
{
    EXPECT_EQ(JsonReader::parse(R"({ "b": 1, "a": { "d": 2, "c": 3 } })").encoded(),
              QByteArray(R"({"a":{"c":3,"d":2},"b":1})"));
}

TEST(JSONValue, ReadsBackUnchangedUnlessItHoldsADoubleOrALoneSurrogate)
{
    // The first half of a surrogate pair without its second half, which UTF-8 cannot represent.
    const QString lone(QChar(0xD800));
    const auto inObject = [](const QString &key, JSONValue value) {
        return JSONValue::fromObject({{key, std::move(value)}});
    };
    // One double or lone surrogate is enough at any depth, and in a key as well as in a value.
    // Even 2.0 counts, although its number is whole.
    const std::pair<JSONValue, bool> rows[] = {
        {JsonReader::parse(R"({"a":[1,"x",true,null,{"b":{}}]})"), true},
        {JSONValue::fromDouble(2.0), false},
        {inObject(u"a"_s, JSONValue::fromArray({JSONValue::fromInt(1), JSONValue::fromDouble(0.5)})), false},
        {inObject(u"a"_s, JSONValue::fromString(u"x"_s + lone)), false},
        {inObject(lone, JSONValue::fromInt(1)), false},
    };
    for (const auto &[value, unchanged] : rows) {
        EXPECT_EQ(value.readsBackUnchanged(), unchanged) << value.displayText().toStdString();
        // The actual round trip is made only for values that promise to survive it.
        if (unchanged) {
            EXPECT_EQ(JsonReader::parse(value.encoded()), value);
        }
    }
}

TEST(JSONValue, DisplayTexts)
{
    // Empty string, null and empty containers each have a text of their own. Infinity has no JSON
    // number, so the array that holds it shows an ellipsis.
    const struct
    {
        JSONValue value;
        QString text;
    } rows[] = {
        {JSONValue::fromString(u""_s), u"(leer)"_s},
        {JSONValue::fromString(u"Bello"_s), u"Bello"_s},
        {JSONValue(), u"\u2013"_s},
        {JSONValue::fromBool(true), u"ja"_s},
        {JSONValue::fromBool(false), u"nein"_s},
        {JSONValue::fromDouble(2.0), u"2.0"_s},
        {JSONValue::fromDouble(0.25), u"0.25"_s},
        {JSONValue::fromInt(-5), u"-5"_s},
        {JSONValue::fromArray({}), u"[]"_s},
        {JSONValue::fromObject({}), u"{}"_s},
        {JSONValue::fromArray({JSONValue::fromDouble(std::numeric_limits<double>::infinity())}), u"\u2026"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.value.displayText(), row.text);
}
