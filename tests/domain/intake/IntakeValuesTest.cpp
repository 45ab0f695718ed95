#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/intake/IntakeCandidates.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeSuggestion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid first = QUuid::fromString(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
const QUuid second = QUuid::fromString(u"00000000-0000-0000-0000-00000000000a");

template <typename T>
T reread(const T &value)
{
    return T::fromJson(JsonObjectReader::parse(value.toJson().toJson()));
}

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
    EXPECT_EQ(emptyPets.toJson().toJson(), QByteArray(R"({"pet":[]})"));
    EXPECT_EQ(reread(emptyPets), emptyPets);
    EXPECT_NE(emptyPets, IntakeCandidates{});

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
    dismiss.action = IntakeDecision::Action::Dismiss;
    EXPECT_EQ(dismiss.toJson().toJson(),
              QByteArray(R"({"action":"dismiss","requestID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"})"));
}

TEST(IntakeDecision, EveryActionTravelsAsItsName)
{
    const char *const texts[] = {"useClient", "createClient", "linkVisit", "dismiss",
                                 "retry", "acknowledge", "acceptSuggestion", "dismissSuggestion"};
    ASSERT_EQ(std::size(texts), IntakeDecision::allActions.size());
    for (size_t i = 0; i < std::size(texts); ++i) {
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
    };
    for (const auto &row : rows)
        EXPECT_THROW(row.read(row.json), DecodingError) << row.name;
}
