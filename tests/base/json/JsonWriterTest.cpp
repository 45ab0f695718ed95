/*
 * Pins down the exact bytes of the JSON output. Setters on an object writer collect members in
 * call order, toJson() puts them out sorted by the key comparison tested first, and single values
 * go straight through JsonWriter::encode. The expected texts are compared byte for byte, so a
 * change in key order, escaping, number format or spacing fails here. Values without a JSON form,
 * such as NaN or an invalid date, must throw.
 */
#include "base/error/EncodingError.h"
#include "base/json/JsonKeyOrder.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QByteArray encode(const JSONValue &value)
{
    return JsonWriter::encode(value);
}

} // namespace

TEST(JsonKeyOrder, IgnoresCaseComparesDigitRunsByValueAndBreaksTiesByCodeUnits)
{
    // Each pair is in ascending order. Plain code units would put changeReason first, as "R"
    // (0x52) is below "d" (0x64); with case folded, "d" precedes "r". In item2 and item10 the
    // digit runs compare as 2 and 10. x01 and x1 both have the value 1, so the tie falls to "0"
    // before "1". The a_b row fixes folding to lower case: "_" (0x5F) is below "b" (0x62) but
    // above "B" (0x42).
    const std::pair<const char16_t *, const char16_t *> ascending[] = {
        {u"changedFields", u"changeReason"},
        {u"voidedAt", u"voidNote"},
        {u"item2", u"item10"},
        {u"a", u"B"},
        {u"B", u"b"},        // equal ignoring case: code units decide
        {u"x01", u"x1"},     // equal by value: code units decide
        {u"id", u"idA"},
        {u"a_b", u"ab"},     // "_" sorts before letters once case is folded
        {u"x2a", u"x10"},    // the first unit that differs is in a run of digits
        {u"Ab", u"aC"},      // ... or differs only in case
        {u"ab1c", u"ab1D"},  // ... or follows a digit
    };
    // Both directions are checked, because sorting relies on a comparison that changes sign when
    // its arguments are swapped.
    for (const auto &[first, second] : ascending) {
        EXPECT_LT(JsonKeyOrder::compare(first, second), 0) << QString::fromUtf16(first).toStdString();
        EXPECT_GT(JsonKeyOrder::compare(second, first), 0) << QString::fromUtf16(first).toStdString();
    }
    EXPECT_EQ(JsonKeyOrder::compare(u"same", u"same"), 0);
}

TEST(JsonWriter, WritesNestedObjectsCompactWithSortedKeys)
{
    JsonObjectWriter inner;
    inner.setString(u"d", u"4"_s).setString(u"c", u"3"_s);
    JsonObjectWriter outer;
    // The members are set out of order on purpose, here and in the inner object, so that sorting
    // has to happen at both levels. Array elements keep the order they were given.
    outer.setInt(u"schemaVersion", 2)
        .setStringArray(u"changedFields", {u"name"_s, u"note"_s})
        .setString(u"changeReason", u"x"_s)
        .setObject(u"pet", inner)
        .setString(u"entityType", u"pet"_s)
        .setString(u"entityID", u"A"_s)
        .setString(u"operation", u"update"_s)
        .setValue(u"empty", JSONValue::fromArray({}))
        .setValue(u"none", JSONValue::fromObject({}));

    EXPECT_EQ(outer.toJson(),
              QByteArray(R"({"changedFields":["name","note"],"changeReason":"x","empty":[],)"
                         R"("entityID":"A","entityType":"pet","none":{},"operation":"update",)"
                         R"("pet":{"c":"3","d":"4"},"schemaVersion":2})"));
}

TEST(JsonWriter, WritesOptionalValuesAsExplicitNull)
{
    JsonObjectWriter writer;
    // An empty optional still writes its key, with null as the value. The flag holds false, which
    // must come out as false and not be mistaken for an absent value.
    writer.setString(u"city", std::optional<QString>())
        .setInt(u"amountCents", std::optional<qint64>())
        .setUuid(u"visitID", std::optional<QUuid>())
        .setDate(u"voidedAt", std::optional<QDateTime>())
        .setBool(u"flag", std::optional<bool>(false));
    EXPECT_EQ(writer.toJson(),
              QByteArray(R"({"amountCents":null,"city":null,"flag":false,"visitID":null,"voidedAt":null})"));
}

TEST(JsonWriter, EscapesStrings)
{
    const struct
    {
        QString text;
        QByteArray json;
    } rows[] = {
        {u"say \"hi\""_s, R"("say \"hi\"")"},
        {u"C:\\temp"_s, R"("C:\\temp")"},
        {u"a/b"_s, R"("a\/b")"},
        {u"\b\f\n\r\t"_s, R"("\b\f\n\r\t")"},
        {QString(QChar(0)) + QChar(0x1F) + QChar(0x7F), "\"\\u0000\\u001f\x7f\""},
        {u"Grüße 🐕"_s, "\"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x90\x95\""},
        {QString(QChar(0xD800)) + u'x', "\"\xEF\xBF\xBDx\""}, // a lone surrogate becomes U+FFFD
    };
    for (const auto &row : rows)
        EXPECT_EQ(encode(JSONValue::fromString(row.text)), row.json);
}

TEST(JsonWriter, WritesIntegersExactlyAndDoublesSoTheyStayDoubles)
{
    // A whole double keeps its ".0", so 7.0 is read back as a double and not as an integer.
    // Negative zero keeps its sign, and 5e-324, the smallest positive double, is written with just
    // enough digits to identify it.
    const struct
    {
        JSONValue value;
        QByteArray json;
    } rows[] = {
        {JSONValue::fromInt(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {JSONValue::fromInt(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {JSONValue::fromInt(0), "0"},
        {JSONValue::fromDouble(7.0), "7.0"},
        {JSONValue::fromDouble(-0.0), "-0.0"},
        {JSONValue::fromDouble(0.1), "0.1"},
        {JSONValue::fromDouble(1.5e300), "1.5e+300"},
        {JSONValue::fromDouble(1e20), "1e+20"},
        {JSONValue::fromDouble(5e-324), "5e-324"},
        {JSONValue::fromBool(true), "true"},
        {JSONValue(), "null"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(encode(row.value), row.json);
}

TEST(JsonWriter, RefusesNonFiniteDoubles)
{
    for (const double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Building the value is outside the EXPECT_THROW: a non-finite double can be held, and the
        // error comes when it is written, even from inside an array.
        const JSONValue nested = JSONValue::fromArray({JSONValue::fromDouble(number)});
        EXPECT_THROW(encode(nested), EncodingError);
    }
}

TEST(JsonWriter, WritesUuidsUpperCaseAndDatesInWholeUtcSeconds)
{
    const QUuid id = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    // Berlin is one hour ahead of UTC on this date, so 10:30:00.999 becomes 09:30:00Z. The 999
    // milliseconds are cut off, not rounded up to the next second.
    const QDateTime berlin = QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0, 999), QTimeZone("Europe/Berlin"));
    JsonObjectWriter writer;
    writer.setUuid(u"id", id).setDate(u"createdAt", berlin);
    EXPECT_EQ(writer.toJson(),
              QByteArray(R"({"createdAt":"2026-03-01T09:30:00Z","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})"));

    // An invalid date throws in the setter itself, before toJson(), unlike the empty optional,
    // which gives null.
    EXPECT_THROW(writer.setDate(u"updatedAt", QDateTime()), EncodingError);
}

TEST(JsonWriter, WritesArraysOfUuidsAndObjectsInListOrder)
{
    JsonObjectWriter first;
    first.setInt(u"n", 2);
    JsonObjectWriter second;
    second.setInt(u"n", 1);
    JsonObjectWriter writer;
    // A null QUuid in a list is written as its zero digits, not as null, and an empty list gives
    // [].
    writer.setUuidArray(u"pet", {QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), QUuid()})
        .setUuidArray(u"client", {})
        .setObjectArray(u"lines", {first, second});
    // The lines stay as n 2 before n 1: sorting applies to keys, not to list elements.
    EXPECT_EQ(writer.toJson(),
              QByteArray(R"({"client":[],"lines":[{"n":2},{"n":1}],)"
                         R"("pet":["E621E1F8-C36C-495A-93FC-0C247A3E6E5F","00000000-0000-0000-0000-000000000000"]})"));

    // A list lent is left as it was; one handed over gives the same text.
    const QList<JsonObjectWriter> lent{first, second};
    QList<JsonObjectWriter> handedOver{first, second};
    // The lent list is written here and again after the moved one; the same text both times shows
    // that the first call took nothing out of it.
    const QByteArray fromLent = JsonObjectWriter().setObjectArray(u"lines", lent).toJson();
    EXPECT_EQ(JsonObjectWriter().setObjectArray(u"lines", std::move(handedOver)).toJson(), fromLent);
    EXPECT_EQ(JsonObjectWriter().setObjectArray(u"lines", lent).toJson(), fromLent);
    EXPECT_EQ(fromLent, QByteArray(R"({"lines":[{"n":2},{"n":1}]})"));
}
