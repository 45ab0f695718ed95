/*
 * Checks how booking records become the texts of the changes section, without a store or widgets.
 * Records are built in memory and passed to calendarChange() or blocks(), and the results are
 * compared with the exact German wording. blocks() gets the current value of a fact through a
 * function from the caller, so each test decides what the pet's card already holds.
 */
#include "features/intake/IntakeChangesContent.h"

#include "domain/intake/IntakeOverview.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Open unless the test says otherwise, because blocks() leaves out suggestions in the state
// "accepted". The fresh id lets a test recognise its suggestion in the result.
IntakeSuggestion changesContentSuggestion(const QString &field, std::optional<QString> crmValue,
                                          std::optional<QString> sourceValue, const QString &state = u"open"_s)
{
    IntakeSuggestion suggestion;
    suggestion.id = QUuid::createUuid();
    suggestion.entity = u"pet"_s;
    suggestion.field = field;
    suggestion.crmValue = std::move(crmValue);
    suggestion.sourceValue = std::move(sourceValue);
    suggestion.state = state;
    return suggestion;
}

// Proposed and current answers use the same pet, kind and date, so they differ only in answer,
// source and id.
PetFactRecord changesContentRabies(const QString &answer, PetFactSource source)
{
    PetFactRecord fact;
    fact.id = QUuid::createUuid();
    fact.petID = QUuid(u"bbbbbbbb-0000-4000-8000-000000000001"_s);
    fact.kind = PetFactKindValue::Rabies;
    fact.textValue = answer;
    fact.source = source;
    fact.observedOn = CalendarDate::fromYearMonthDay(2026, 3, 1);
    return fact;
}

TEST(IntakeChangesContentTest, CalendarChange)
{
    struct Case
    {
        const char *name;
        bool sourceChanged;
        std::optional<QString> changeReason;
        QStringList changedFields;
        std::optional<IntakeChangesContent::CalendarChange> expected;
    };
    // The flag decides first: with sourceChanged false there is no block, even with a reason and
    // fields present. Without a reason the general headline appears, the same as for "changed",
    // while an unknown code becomes the headline itself. Fields keep their order: startAtUtc,
    // serviceName, mystery gives "Termin, Leistung, mystery". With no fields the second line is
    // absent, not empty.
    const std::vector<Case> cases{
        {"unchanged", false, u"changed"_s, {u"status"_s}, std::nullopt},
        {"no reason, no fields", true, std::nullopt, {},
         IntakeChangesContent::CalendarChange{u"Termin im Kalender geändert"_s, std::nullopt}},
        {"fields in their order, unknown ones unchanged", true, u"changed"_s,
         {u"startAtUtc"_s, u"serviceName"_s, u"mystery"_s},
         IntakeChangesContent::CalendarChange{u"Termin im Kalender geändert"_s,
                                              u"Geändert: Termin, Leistung, mystery"_s}},
        {"unknown reason code shown as it is", true, u"moved_by_robot"_s, {},
         IntakeChangesContent::CalendarChange{u"moved_by_robot"_s, std::nullopt}},
    };
    for (const Case &c : cases) {
        BookingIntakeRecord record;
        record.sourceChanged = c.sourceChanged;
        record.changeReason = c.changeReason;
        record.changedFields = c.changedFields;
        EXPECT_EQ(IntakeChangesContent::calendarChange(record), c.expected) << c.name;
    }
}

TEST(IntakeChangesContentTest, OpenSuggestionsWithBothValues)
{
    IntakeListItem item;
    const IntakeSuggestion sex = changesContentSuggestion(u"sex"_s, u"male"_s, u"female"_s);
    // Both edge cases in one: an empty value on the card becomes a dash, and 300 characters from
    // the booking are cut and end in an ellipsis.
    const IntakeSuggestion breed = changesContentSuggestion(u"breed"_s, u""_s, QString(300, u'x'));
    // The accepted suggestion stands between two open ones, so the result must skip it and still
    // keep the order of the others.
    item.record.suggestions = {sex, changesContentSuggestion(u"breed"_s, u"Pudel"_s, u"Mops"_s, u"accepted"_s),
                               breed};

    const IntakeChangesContent::Blocks blocks =
        IntakeChangesContent::blocks(item, [](const QUuid &) { return std::nullopt; });
    ASSERT_EQ(blocks.suggestions.size(), 2);
    EXPECT_EQ(blocks.suggestions[0],
              (IntakeChangesContent::Suggestion{sex.id, u"Geschlecht"_s, u"Männlich"_s, u"Weiblich"_s}));
    EXPECT_EQ(blocks.suggestions[1].id, breed.id);
    EXPECT_EQ(blocks.suggestions[1].crmValue, u"–"_s);
    // A public booking form can send any length; the block stays one readable line.
    EXPECT_LT(blocks.suggestions[1].sourceValue.size(), 300);
    EXPECT_TRUE(blocks.suggestions[1].sourceValue.endsWith(u"…"_s));
    EXPECT_EQ(blocks.calendarChange, std::nullopt);
}

TEST(IntakeChangesContentTest, ProposedFactsWithTheCurrentValueWhenThereIsOne)
{
    IntakeListItem item;
    const PetFactRecord proposed = changesContentRabies(u"yes"_s, PetFactSourceValue::Booking);
    // The opposite answer and no date, so the text has to say "ohne Datum" instead of naming a
    // day.
    PetFactRecord second = changesContentRabies(u"no"_s, PetFactSourceValue::Booking);
    second.observedOn.reset();
    item.proposedFacts = {proposed, second};
    const PetFactRecord current = changesContentRabies(u"no"_s, PetFactSourceValue::Manual);

    // The function is asked with the id of the proposed fact, not of the pet. Only the first fact
    // gets a current value; the second must come out with none.
    const IntakeChangesContent::Blocks blocks =
        IntakeChangesContent::blocks(item, [&](const QUuid &id) -> std::optional<PetFactRecord> {
            if (id == proposed.id)
                return current;
            return std::nullopt;
        });
    ASSERT_EQ(blocks.facts.size(), 2);
    // Traced for the first fact: the stored "no" from the manual source gives "Nein (manuell,
    // Stand 01.03.2026)", the booked "yes" gives "Ja" with the appointment's date. The same date
    // is worded differently depending on the source.
    EXPECT_EQ(blocks.facts[0], (IntakeChangesContent::Fact{proposed.id, u"Tollwutimpfung – Abweichung prüfen"_s,
                                                           u"Nein (manuell, Stand 01.03.2026)"_s,
                                                           u"Ja (laut Buchung zum Termin 01.03.2026)"_s}));
    EXPECT_EQ(blocks.facts[1].current, std::nullopt);
    EXPECT_EQ(blocks.facts[1].booked, u"Nein (laut Buchung (ohne Datum))"_s);
}

} // namespace
