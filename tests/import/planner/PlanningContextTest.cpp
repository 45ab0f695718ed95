/*
 * Exercises the planner's working state step by step, without a whole planning run. A scenario is
 * filled with records, and where needed with stored decisions or store rows, before prepare() is
 * called; after that the tests call the context and read back its disputes, groups, prepared
 * records or summary. Records are addressed by their index in the export throughout. The helpers
 * for common values and context text are static and need no scenario, and neither does the species
 * suggestion at the end.
 */
#include "PlannerScenario.h"

#include "domain/legacy/LegacyValues.h"
#include "domain/visits/VisitFields.h"
#include "import/planner/ImportPlanner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Fields = QMap<LegacyField, QString>;

// "separate" is absent, which makes it the stored answer that is no longer offered in the test
// below.
const QList<ImportDispute::Option> frameOptions{{u"merge"_s, u"Zusammenführen"_s}, {u"defer"_s, u"Zurückstellen"_s}};

} // namespace

// A stored choice counts if its id is among the offered options; otherwise the suggestion is used.
// A stale "separate" therefore gives "defer".
TEST(PlanningContext, AnswerInForceIsAStoredOfferedOptionElseTheSuggestion)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        QString chosen;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, u"defer"_s},
        {"stored option", u"merge"_s, u"merge"_s},
        {"option no longer offered", u"separate"_s, u"defer"_s},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        // Two records, so that the dispute can name index 1 and leave index 0 as the control.
        s.exportData.records = {PlannerFixture::record(u"p1"_s, {}), PlannerFixture::record(u"p2"_s, {})};
        // Without a stored value the key is missing from the map altogether, rather than present
        // with an empty text.
        if (c.stored)
            s.decisions.choices.insert(u"owners|x"_s, *c.stored);
        s.prepare();
        const QString answer = s.context.addDispute(u"owners|x"_s, ImportDispute::Kind::OwnerMerge, {u"d"_s},
                                                    frameOptions, u"defer"_s, {1});
        EXPECT_EQ(answer, c.chosen) << c.name;
        ASSERT_EQ(s.context.disputes.size(), 1) << c.name;
        EXPECT_EQ(s.context.disputes[0].chosen, c.chosen) << c.name;
        // The suggestion is kept beside the choice, even where a stored answer overrides it.
        EXPECT_EQ(s.context.disputes[0].suggested, u"defer"_s) << c.name;
        // The dispute's key is noted on the records it lists, here index 1, and on no other.
        EXPECT_TRUE(s.context.prepared[0].decisionKeys.isEmpty()) << c.name;
        EXPECT_EQ(s.context.prepared[1].decisionKeys, QStringList{u"owners|x"_s}) << c.name;
    }
}

// Runs the kinds of answer one after another on the same context. Groups are appended to the list,
// so the indices checked at the end depend on the order of these calls.
TEST(PlanningContext, ApplyAssignsSeparatesOrDefers)
{
    PlannerScenario s;
    // The dates run against the record order: by date the indices are 1, 2, 0.
    s.exportData.records = {
        PlannerFixture::record(u"p1"_s, {{LegacyField::Date, u"3. März 2023"_s}}),
        PlannerFixture::record(u"p2"_s, {{LegacyField::Date, u"1. März 2023"_s}}),
        PlannerFixture::record(u"p3"_s, {{LegacyField::Date, u"2. März 2023"_s}}),
    };
    s.prepare();
    // The list of groups and the targets passed to apply share this object, so a change made by
    // apply is visible through the pointer.
    auto target = std::make_shared<OwnerGroup>(OwnerGroup{u"page:p1"_s, std::nullopt, {0}, std::nullopt});
    s.context.groups = {target};

    // The text after "assign:" is the ref of the target and may contain a colon itself. Indices 2
    // and 1 join 0, and the members end up sorted by date: 1 March, 2 March, 3 March.
    s.context.apply(u"assign:page:p1"_s, {2, 1}, {target}, u"Grund"_s);
    EXPECT_EQ(target->members, (QList<int>{1, 2, 0}));

    // No target has this ref, so the record is deferred with the reason passed in.
    s.context.apply(u"assign:page:nobody"_s, {1}, {target}, u"Grund"_s);
    EXPECT_EQ(s.context.prepared[1].deferReason, u"Grund"_s);

    // "separate" makes one group of all the indices, keeps their order and takes its ref from the
    // first: index 2 gives "page:p3". "separateEach" makes one group for each index. With the
    // target that is 1 + 1 + 2 = 4 groups.
    s.context.apply(u"separate"_s, {2, 0}, {}, u"Grund"_s);
    s.context.apply(u"separateEach"_s, {1, 2}, {}, u"Grund"_s);
    ASSERT_EQ(s.context.groups.size(), 4);
    EXPECT_EQ(s.context.groups[1]->ref, u"page:p3"_s);
    EXPECT_EQ(s.context.groups[1]->members, (QList<int>{2, 0}));
    EXPECT_EQ(s.context.groups[2]->ref, u"page:p2"_s);
    // Index 2 is now in groups 1 and 3: apply does not take a record out of a group it joined
    // earlier.
    EXPECT_EQ(s.context.groups[3]->members, QList<int>{2});
    // The reason passed along is used for deferring; a record that was assigned or separated does
    // not get it.
    EXPECT_FALSE(s.context.prepared[2].deferReason);
}

TEST(PlanningContext, DescribesRecordsInOneLine)
{
    struct Case
    {
        Fields cells;
        QString expected;
    };
    // Missing owner, name and date have placeholders, while a missing phone is simply left out. A
    // phone cell without a number, such as "per Mail", is quoted as it stands, and breed and sex
    // share one pair of brackets.
    const Case cases[] = {
        {{}, u"(kein Besitzer) · (ohne Namen) · ohne Datum"_s},
        {{{LegacyField::Owner, u"Frau Meier"_s},
          {LegacyField::Phone, u"0171 1234567, 030 9876543"_s},
          {LegacyField::Name, u"Bello"_s},
          {LegacyField::Breed, u"Pudel"_s},
          {LegacyField::Sex, u"w"_s},
          {LegacyField::Date, u"5. März 2023"_s}},
         u"Frau Meier · 0171 1234567, 030 9876543 · Bello (Pudel, Weiblich) · 05.03.2023"_s},
        {{{LegacyField::Phone, u"per Mail"_s}, {LegacyField::Name, u"Mia"_s}, {LegacyField::Sex, u"m"_s}},
         u"(kein Besitzer) · Tel: „per Mail“ · Mia (Männlich) · ohne Datum"_s},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.exportData.records = {PlannerFixture::record(u"p1"_s, c.cells)};
        s.prepare();
        EXPECT_EQ(s.context.describe(0), c.expected);
    }
}

TEST(PlanningContext, DescribesGroupsWithOrWithoutAnExistingClient)
{
    PlannerScenario s;
    const QUuid clientID = PlannerFixture::id(7);
    // The stored client has a different number and a different pet from the records, so the
    // expected texts show which side each part comes from.
    s.baseline.crmClients = {{clientID, u"Anna Meier"_s, {u"0171 1111111"_s}}};
    s.baseline.crmPets = {{PlannerFixture::id(8), clientID, u"Rex"_s, u"dog"_s}};
    s.exportData.records = {
        PlannerFixture::record(u"p1"_s, {{LegacyField::Owner, u"Meier"_s},
                                         {LegacyField::Phone, u"0171 2222222"_s},
                                         {LegacyField::Name, u"Bello"_s},
                                         {LegacyField::Date, u"2. März 2023"_s}}),
        PlannerFixture::record(u"p2"_s, {{LegacyField::Owner, u"A. Meier"_s}, {LegacyField::Date, u"1. März 2023"_s}}),
    };
    s.prepare();

    struct Case
    {
        OwnerGroup group;
        QString expected;
    };
    // Values from the records come first, followed by those of the store. The member order {0, 1}
    // does not decide the text: p2's owner is listed before p1's, and its missing pet name gets
    // the placeholder. Without members, the client's stored name is used and the visit count is
    // dropped.
    const Case cases[] = {
        {{u"page:p1"_s, std::nullopt, {0}, std::nullopt}, u"Meier · 0171 2222222 · Bello · 1 Besuch"_s},
        {{u"page:p1"_s, std::nullopt, {0, 1}, std::nullopt},
         u"A. Meier / Meier · 0171 2222222 · (ohne Namen), Bello · 2 Besuche"_s},
        {{u"client:x"_s, clientID, {0}, std::nullopt},
         u"Meier [vorhandener Kunde] · 0171 2222222, 0171 1111111 · Bello, Rex (Hund) · 1 neue Besuche"_s},
        {{u"client:x"_s, clientID, {}, std::nullopt},
         u"Anna Meier [vorhandener Kunde] · 0171 1111111 · Rex (Hund)"_s},
    };
    // The groups are not in the context's own list; describeGroup takes what it needs from the
    // argument, the prepared records and the baseline.
    for (const Case &c : cases)
        EXPECT_EQ(s.context.describeGroup(c.group), c.expected);
}

// Lists are read from oldest to newest. Two against two goes to the value that comes last,
// "Mayer"; two against one goes to the majority, although the other value is later.
TEST(PlanningContext, MostCommonValueAndSexFavourTheLatest)
{
    EXPECT_EQ(PlanningContext::mostCommon({u"Meier"_s, u"Mayer"_s, u"Meier"_s, u"Mayer"_s}), u"Mayer"_s);
    EXPECT_EQ(PlanningContext::mostCommon({u"Meier"_s, u"Meier"_s, u"Mayer"_s}), u"Meier"_s);
    EXPECT_EQ(PlanningContext::mostCommon({}), std::nullopt);

    const PetSex male = PetSexValue::Male;
    const PetSex female = PetSexValue::Female;
    const PetSex unknown = PetSexValue::Unknown;
    struct Case
    {
        QList<PetSex> values;
        PetSex expected;
    };
    // Unknown does not compete with a known sex: male followed by unknown stays male. It is the
    // result when nothing else is there.
    const Case cases[] = {
        {{male, female}, female}, {{male, unknown}, male}, {{unknown}, unknown},
        {{}, unknown},            {{female, male, female}, female},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanningContext::mostCommonSex(c.values), c.expected);
}

TEST(PlanningContext, ContextFragmentNamesSourceStatusServiceAmountAndShortNote)
{
    const QString longNote = QString(200, u'x');
    struct Case
    {
        Fields cells;
        QString expected;
    };
    // The fragment brings its own leading separator so that it can be appended to a line, and is
    // empty when there is nothing to tell. Character stands in when there are no notes. Line
    // breaks become spaces, and a note of 200 characters is cut to 140 plus an ellipsis.
    const Case cases[] = {
        {{}, QString()},
        {{{LegacyField::SourceStatus, u" Abgesagt "_s},
          {LegacyField::Service, u"Schneiden"_s},
          {LegacyField::Amount, u"45 €"_s},
          {LegacyField::Character, u"lieb"_s}},
         u" · Status (Quelle): Abgesagt · Tätigkeit: „Schneiden“ · Betrag: „45 €“ · Charakter: „lieb“"_s},
        {{{LegacyField::Notes, u"erst\nzweit"_s}, {LegacyField::Character, u"lieb"_s}},
         u" · Notizen: „erst zweit“"_s},
        {{{LegacyField::Notes, longNote}}, u" · Notizen: „"_s + longNote.left(140) + u"…“"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanningContext::contextFragment(LegacyValues::fromFields(c.cells, LegacyFields::required())),
                  c.expected);
}

// Each call has to add one to either side of every pair of counters, so one full and one nearly
// empty visit give ones throughout.
TEST(PlanningContext, CountsEachVisitOnceInEveryCounterGroup)
{
    PlannerScenario s;
    s.exportData.records = {PlannerFixture::record(u"p1"_s, {{LegacyField::Breed, u"Pudel 8 kg"_s}})};
    s.prepare();
    VisitFields exact;
    exact.amountCents = 4500;
    exact.paymentMethod = PaymentMethod(PaymentMethodValue::Card);
    // A tip of zero is a known amount and counts as exact; the unset tip of the second visit
    // counts as unknown.
    exact.tipCents = 0;
    exact.durationMinutes = 60;
    exact.status = VisitStatusValue::Completed;
    VisitFields unknown;
    // NoShow ends up in the needs-review counter.
    unknown.status = VisitStatusValue::NoShow;
    s.context.countVisit(exact, s.context.prepared[0]);
    s.context.countVisit(unknown, s.context.prepared[0]);

    const ImportSummary &sum = s.context.summary;
    // Weights reach 2 because they are counted from the prepared record, whose breed cell contains
    // "8 kg", and that record is passed with both visits.
    EXPECT_EQ((std::array{sum.amountsExact, sum.amountsUnknown, sum.paymentCard, sum.paymentUnknown, sum.tipsExact,
                          sum.tipsUnknown, sum.durationsExact, sum.durationsNotExact, sum.statusCompleted,
                          sum.statusNeedsReview, sum.weightsSeparated}),
              (std::array{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
}

// Case and surrounding white space are ignored. Other titles give "unknown", even "Hunde": the
// title is not taken as evidence for dogs.
TEST(ImportPlanner, SuggestsCatsOnlyForACatCollection)
{
    EXPECT_EQ(ImportPlanner::suggestedSpecies(u" Katzen \n"_s), u"cat"_s);
    EXPECT_EQ(ImportPlanner::suggestedSpecies(u"KATZE"_s), u"cat"_s);
    EXPECT_EQ(ImportPlanner::suggestedSpecies(u"Hunde"_s), u"unknown"_s);
    EXPECT_EQ(ImportPlanner::suggestedSpecies(QString()), u"unknown"_s);
}
