/*
 * Checks the JSON forms of intake candidates, suggestions and decisions, along with the German
 * field labels and displayed values of a suggestion. Values are written to exact text, then read
 * back and compared, so writer and reader are held to the same format. Malformed input is decoded
 * just for the exception it has to raise. The expected texts fix alphabetical member order,
 * upper-case UUIDs and the escaped slash.
 */
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/intake/IntakeCandidates.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeSuggestion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Contains lower-case letters, so the expected texts below also prove that ids are written in
// upper case.
const QUuid first = QUuid::fromString(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
const QUuid second = QUuid::fromString(u"00000000-0000-0000-0000-00000000000a");

template <typename T>
T reread(const T &value)
{
    // The detour through bytes matters: the value passes the real serializer and parser, not just
    // an object held in memory.
    return T::fromJson(JsonObjectReader::parse(value.toJson().toJson()));
}

// Drops the decoded value and gives each type the same function signature, which lets one table
// hold readers for three types.
template <typename T>
void intakeValuesReadAs(const QByteArray &json)
{
    T::fromJson(JsonObjectReader::parse(json));
}

} // namespace

TEST(IntakeCandidates, LeavesOutAbsentListsButWritesEmptyOnes)
{
    IntakeCandidates onlyClients;
    onlyClients.client = QList<QUuid>{first, second};
    EXPECT_EQ(onlyClients.toJson().toJson(),
              QByteArray(R"({"client":["6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
                         R"("00000000-0000-0000-0000-00000000000A"]})"));
    EXPECT_EQ(reread(onlyClients), onlyClients);

    IntakeCandidates emptyPets;
    emptyPets.pet = QList<QUuid>{};
    // A list that is set but empty is written as [], whereas the unset members do not appear at
    // all.
    EXPECT_EQ(emptyPets.toJson().toJson(), QByteArray(R"({"pet":[]})"));
    EXPECT_EQ(reread(emptyPets), emptyPets);
    EXPECT_NE(emptyPets, IntakeCandidates{});

    // A null list reads as absent, and the unknown member other is skipped.
    EXPECT_EQ(IntakeCandidates::fromJson(JsonObjectReader::parse(R"({"client":null,"other":1})")),
              IntakeCandidates{});
}

TEST(IntakeSuggestion, WritesOnlyTheMembersItHolds)
{
    IntakeSuggestion suggestion;
    suggestion.id = first;
    suggestion.entity = u"pet"_s;
    suggestion.field = u"breed"_s;
    suggestion.state = u"open"_s;
    EXPECT_EQ(suggestion.toJson().toJson(),
              QByteArray(R"({"entity":"pet","field":"breed","id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
                         R"("state":"open"})"));
    EXPECT_EQ(reread(suggestion), suggestion);

    suggestion.entityID = second;
    // A null QString inside a set optional still counts as a value and is written as an empty
    // string. Reading gives back an empty string, which Qt treats as equal to the null one.
    suggestion.crmValue = QString();
    suggestion.sourceValue = u"Pudel/Mix"_s;
    EXPECT_EQ(suggestion.toJson().toJson(),
              QByteArray(R"({"crmValue":"","entity":"pet","entityID":"00000000-0000-0000-0000-00000000000A",)"
                         R"("field":"breed","id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
                         R"("sourceValue":"Pudel\/Mix","state":"open"})"));
    EXPECT_EQ(reread(suggestion), suggestion);
}

TEST(IntakeDecision, DismissWritesOnlyActionAndRequestId)
{
    IntakeDecision dismiss;
    dismiss.requestID = first;
    // The ids for client, pet, visit and suggestion stay unset here and therefore must not appear
    // in the text.
    dismiss.action = IntakeDecision::Action::Dismiss;
    EXPECT_EQ(dismiss.toJson().toJson(),
              QByteArray(R"({"action":"dismiss","requestID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"})"));
}

TEST(IntakeDecision, EveryActionTravelsAsItsName)
{
    const char *const texts[] = {"useClient", "createClient", "linkVisit", "dismiss",
                                 "retry", "acknowledge", "acceptSuggestion", "dismissSuggestion"};
    // An assertion, because the loop indexes both arrays with the same i. It also fails when an
    // action is added without its text here.
    ASSERT_EQ(std::size(texts), IntakeDecision::allActions.size());
    for (size_t i = 0; i < std::size(texts); ++i) {
        // Designated initializers have to follow the declaration order of the members. The same
        // ids are set whatever the action is, and the round trip below expects them back.
        const IntakeDecision decision{.requestID = first, .action = IntakeDecision::allActions[i],
                                      .clientID = second, .petID = second, .visitID = first,
                                      .suggestionID = second};
        EXPECT_EQ(decision.toJson().toValue().asObject()->at(u"action"_s),
                  JSONValue::fromString(QString::fromLatin1(texts[i])));
        EXPECT_EQ(reread(decision), decision);
    }
}

TEST(IntakeValues, RefuseObjectsWithoutRequiredMembersOrWithUnknownActions)
{
    const struct
    {
        const char *name;
        void (*read)(const QByteArray &);
        QByteArray json;
    } rows[] = {
        {"decision without request id", intakeValuesReadAs<IntakeDecision>, R"({"action":"dismiss"})"},
        {"unknown action", intakeValuesReadAs<IntakeDecision>,
         R"({"action":"ignore","requestID":"00000000-0000-0000-0000-00000000000A"})"},
        {"action in other case", intakeValuesReadAs<IntakeDecision>,
         R"({"action":"Dismiss","requestID":"00000000-0000-0000-0000-00000000000A"})"},
        {"suggestion without state", intakeValuesReadAs<IntakeSuggestion>,
         R"({"id":"00000000-0000-0000-0000-00000000000A","entity":"pet","field":"x"})"},
        {"suggestion with null field", intakeValuesReadAs<IntakeSuggestion>,
         R"({"id":"00000000-0000-0000-0000-00000000000A","entity":"pet","field":null,"state":"open"})"},
        {"suggestion with numeric entity id", intakeValuesReadAs<IntakeSuggestion>,
         R"({"id":"00000000-0000-0000-0000-00000000000A","entity":"pet","entityID":7,"field":"x","state":"open"})"},
        {"candidate that is no UUID", intakeValuesReadAs<IntakeCandidates>,
         R"({"visit":["00000000-0000-0000-0000-00000000000A","x"]})"},
        {"candidates as a string", intakeValuesReadAs<IntakeCandidates>, R"({"pet":"00000000-0000-0000-0000-00000000000A"})"},
        {"decision as an array", intakeValuesReadAs<IntakeDecision>,
         R"([{"action":"dismiss","requestID":"00000000-0000-0000-0000-00000000000A"}])"},
        {"decision with null action", intakeValuesReadAs<IntakeDecision>,
         R"({"action":null,"requestID":"00000000-0000-0000-0000-00000000000A"})"},
        {"request id in braces", intakeValuesReadAs<IntakeDecision>,
         R"({"action":"retry","requestID":"{00000000-0000-0000-0000-00000000000A}"})"},
        {"client id as markup", intakeValuesReadAs<IntakeDecision>,
         R"({"action":"useClient","clientID":"<b>x</b>","requestID":"00000000-0000-0000-0000-00000000000A"})"},
        {"suggestion state as a number", intakeValuesReadAs<IntakeSuggestion>,
         R"({"id":"00000000-0000-0000-0000-00000000000A","entity":"pet","field":"x","state":1})"},
        {"truncated text", intakeValuesReadAs<IntakeSuggestion>,
         R"({"id":"00000000-0000-0000-0000-00000000000A","entity":"pet","fi)"},
    };
    // Optional members are checked too: entityID may be missing, but a number in its place is
    // refused. Braces around a request id are refused although QUuid::fromString would accept
    // them, and one bad entry makes the whole candidate list fail.
    for (const auto &row : rows)
        EXPECT_THROW(row.read(row.json), DecodingError) << row.name;
}

TEST(IntakeSuggestion, KeepsMarkupControlCharactersAndHugeValuesAsSent)
{
    const QString values[] = {u"<script>alert(1)</script>"_s, u"Mi\u0000a\u001B\r\n"_s,
                              QString(1 << 20, u'z'), u"\u202Eessulb"_s};
    for (const QString &value : values) {
        IntakeSuggestion suggestion;
        suggestion.id = first;
        suggestion.entity = u"client"_s;
        suggestion.field = u"city"_s;
        suggestion.crmValue = value;
        suggestion.sourceValue = value;
        suggestion.state = u"open"_s;
        EXPECT_EQ(reread(suggestion), suggestion);
        // No shortening or cleaning happens at this stage, so even the value of 1048576 characters
        // comes back as it is.
        EXPECT_EQ(IntakeSuggestion::display(value, suggestion.field), value);
    }
}

TEST(IntakeSuggestion, NamesItsFieldInGerman)
{
    // The label depends on entity and field together: city means Wohnort for a client but stays
    // city for a pet. Pairs without a label return the field name.
    const std::tuple<QString, QString, QString> rows[] = {
        {u"client"_s, u"city"_s, u"Wohnort"_s},
        {u"client"_s, u"displayName"_s, u"Name des Kunden"_s},
        {u"client"_s, u"phone"_s, u"Telefon (neu)"_s},
        {u"client"_s, u"email"_s, u"E-Mail (neu)"_s},
        {u"pet"_s, u"name"_s, u"Name des Tieres"_s},
        {u"pet"_s, u"breed"_s, u"Rasse"_s},
        {u"pet"_s, u"sex"_s, u"Geschlecht"_s},
        {u"pet"_s, u"city"_s, u"city"_s},
        {u"Client"_s, u"city"_s, u"city"_s},
        {u"visit"_s, u"note"_s, u"note"_s},
    };
    for (const auto &[entity, field, label] : rows) {
        IntakeSuggestion suggestion;
        suggestion.entity = entity;
        suggestion.field = field;
        EXPECT_EQ(suggestion.germanFieldLabel(), label) << entity.toStdString() << "." << field.toStdString();
    }
}

TEST(IntakeSuggestion, ShowsValuesWithDashForNothingAndSexesInGerman)
{
    // The dash stands for an absent or empty value, even for sex; a single space is a value and
    // stays. Translation applies to the field sex, so female under name is shown as stored.
    const std::tuple<std::optional<QString>, QString, QString> rows[] = {
        {std::nullopt, u"city"_s, u"–"_s},
        {QString(), u"sex"_s, u"–"_s},
        {u" "_s, u"city"_s, u" "_s},
        {u"female"_s, u"sex"_s, u"Weiblich"_s},
        {u"male"_s, u"sex"_s, u"Männlich"_s},
        {u"unknown"_s, u"sex"_s, u"Unbekannt"_s},
        {u"Hündin"_s, u"sex"_s, u"Unbekannter Wert (Hündin)"_s},
        {u"female"_s, u"name"_s, u"female"_s},
    };
    for (const auto &[value, field, shown] : rows)
        EXPECT_EQ(IntakeSuggestion::display(value, field), shown) << field.toStdString();
}
