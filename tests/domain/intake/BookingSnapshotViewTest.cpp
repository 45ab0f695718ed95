/*
 * Checks how a stored booking snapshot is read for display. A view exists only for a JSON object;
 * text() then turns one value into text or nothing, and the rabies answer and the add-ons are
 * checked against similar mixes of values. snapshotOf() builds a view from JSON, while addonOf()
 * builds the expected add-ons by hand.
 */
#include "base/json/JsonReader.h"
#include "domain/intake/BookingSnapshotView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

BookingSnapshotView::Addon addonOf(std::optional<QString> name, std::optional<QString> code,
                                   std::optional<QString> durationMin)
{
    BookingSnapshotView::Addon addon;
    addon.name = std::move(name);
    addon.code = std::move(code);
    addon.durationMin = std::move(durationMin);
    return addon;
}

BookingSnapshotView snapshotOf(const QByteArray &json)
{
    // The JSON given here must be an object: of() returns no view for an array, a string or null,
    // and the result is dereferenced without a check.
    return *BookingSnapshotView::of(JsonReader::parse(json));
}

} // namespace

TEST(BookingSnapshotView, ShowsScalarsAndNonBlankTextsAsStored)
{
    // 1 << 20 is 1,048,576 characters, which shows that text of this length is not shortened.
    const QString huge = QString(1 << 20, u'x');
    // Booleans become 1 and 0, and the whole double 30.0 keeps its .0. Very small and large
    // doubles use an exponent: 0.0001 stays plain while 0.00001 gives 1e-05. Text is blank if it
    // holds only white space, including U+2028 and the no-break space; a lone control character is
    // not blank, and text with content keeps its outer spaces.
    const struct
    {
        const char *name;
        JSONValue value;
        std::optional<QString> text;
    } rows[] = {
        {"true", JSONValue::fromBool(true), u"1"_s},
        {"false", JSONValue::fromBool(false), u"0"_s},
        {"negative integer", JSONValue::fromInt(-42), u"-42"_s},
        {"fraction", JSONValue::fromDouble(2.5), u"2.5"_s},
        {"whole double", JSONValue::fromDouble(30.0), u"30.0"_s},
        {"small double", JSONValue::fromDouble(0.0001), u"0.0001"_s},
        {"tiny double", JSONValue::fromDouble(0.00001), u"1e-05"_s},
        {"large double", JSONValue::fromDouble(1e20), u"1e+20"_s},
        {"spaces kept", JSONValue::fromString(u" Bello "_s), u" Bello "_s},
        {"three spaces", JSONValue::fromString(u"   "_s), std::nullopt},
        {"empty", JSONValue::fromString(QString()), std::nullopt},
        {"line breaks and tabs", JSONValue::fromString(u"\n\t\r\n\u2028\u00A0"_s), std::nullopt},
        {"markup stays literal", JSONValue::fromString(u"<b>Bello</b> &amp; <a href=x>"_s),
         u"<b>Bello</b> &amp; <a href=x>"_s},
        {"control characters kept", JSONValue::fromString(u"Bel\u0000lo\u001B[31m"_s), u"Bel\u0000lo\u001B[31m"_s},
        {"a lone control character", JSONValue::fromString(u"\u0007"_s), u"\u0007"_s},
        {"huge text", JSONValue::fromString(huge), huge},
        {"array", JSONValue::fromArray({JSONValue::fromString(u"a"_s)}), std::nullopt},
        {"object", JSONValue::fromObject({{u"a"_s, JSONValue::fromInt(1)}}), std::nullopt},
        {"null", JSONValue(), std::nullopt},
    };
    for (const auto &row : rows) {
        const BookingSnapshotView snapshot({{u"value"_s, row.value}});
        EXPECT_EQ(snapshot.text(u"value"_s), row.text) << row.name;
        // Keys are matched with their case, so Value does not find value.
        EXPECT_EQ(snapshot.text(u"Value"_s), std::nullopt) << row.name;
    }
    EXPECT_EQ(BookingSnapshotView({}).text(u"value"_s), std::nullopt);
}

TEST(BookingSnapshotView, ReadsOnlySnapshotsThatAreObjects)
{
    EXPECT_EQ(BookingSnapshotView::of(std::nullopt), std::nullopt);
    EXPECT_EQ(BookingSnapshotView::of(JSONValue()), std::nullopt);
    EXPECT_EQ(BookingSnapshotView::of(JsonReader::parse(R"([{"customerName":"A"}])")), std::nullopt);
    EXPECT_EQ(BookingSnapshotView::of(JSONValue::fromString(u"{}"_s)), std::nullopt);
    EXPECT_EQ(snapshotOf(R"({"customerName":"Anna"})").text(u"customerName"_s), u"Anna"_s);
}

TEST(BookingSnapshotView, RabiesAnswerInGerman)
{
    // true, 1 and the string 1 share the text form 1 and give Ja. The number 1.0 reads as 1.0, so
    // it is shown in quotes like the unknown answer ja, while blank, null and missing values count
    // as not given.
    const struct
    {
        QByteArray json;
        QString display;
    } rows[] = {
        {R"({"rabiesVaccinated":true})", u"Ja"_s},
        {R"({"rabiesVaccinated":1})", u"Ja"_s},
        {R"({"rabiesVaccinated":"1"})", u"Ja"_s},
        {R"({"rabiesVaccinated":false})", u"Nein"_s},
        {R"({"rabiesVaccinated":"0"})", u"Nein"_s},
        {R"({"rabiesVaccinated":"ja"})", u"„ja“"_s},
        {R"({"rabiesVaccinated":1.0})", u"„1.0“"_s},
        {R"({"rabiesVaccinated":"  "})", u"Nicht angegeben"_s},
        {R"({"rabiesVaccinated":null})", u"Nicht angegeben"_s},
        {R"({})", u"Nicht angegeben"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(snapshotOf(row.json).rabiesDisplay(), row.display) << row.json.toStdString();
}

TEST(BookingSnapshotView, AddonsAreTheObjectElementsInOrder)
{
    using Addon = BookingSnapshotView::Addon;
    // Elements that are not objects are skipped, and a nested array is not searched. An empty
    // object still counts as an add-on without values, a blank name reads as missing, and the
    // number 15 becomes text. If addons is not an array, the list is empty.
    const struct
    {
        QByteArray json;
        QList<Addon> addons;
    } rows[] = {
        {R"({"addons":[3,{"name":"Krallen"},{}]})", {addonOf(u"Krallen"_s, {}, {}), addonOf({}, {}, {})}},
        {R"({"addons":[{"code":"K1","durationMin":15,"name":" ","extra":true},"x",null,[{}]]})",
         {addonOf({}, u"K1"_s, u"15"_s)}},
        {R"({"addons":{"name":"Krallen"}})", {}},
        {R"({"addons":"Krallen"})", {}},
        {R"({})", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(snapshotOf(row.json).addons(), row.addons) << row.json.toStdString();
}
