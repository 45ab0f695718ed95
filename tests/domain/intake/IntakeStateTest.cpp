/*
 * Turns raw state texts into IntakeState and checks three views of each: the known value, the
 * German label and the unchanged raw text. A text that matches no value stays usable, since it
 * keeps its spelling and shows it in the label. The second test puts states into a set, which
 * exercises equality and hashing together.
 */
#include "domain/intake/IntakeState.h"

#include "support/TestSupport.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IntakeState, LabelsEveryStateAndKeepsUnknownTexts)
{
    const std::tuple<QString, std::optional<IntakeStateValue>, QString> rows[] = {
        {u"captured"_s, IntakeStateValue::Captured, u"Wird automatisch zugeordnet"_s},
        {u"linked"_s, IntakeStateValue::Linked, u"Übernommen"_s},
        {u"needs_match"_s, IntakeStateValue::NeedsMatch, u"Zuordnung wählen"_s},
        {u"needs_review"_s, IntakeStateValue::NeedsReview, u"Prüfung nötig"_s},
        {u"ignored_private"_s, IntakeStateValue::IgnoredPrivate,
         u"Privater Termin (nicht übernommen)"_s},
        {u"out_of_range"_s, IntakeStateValue::OutOfRange, u"Vor dem freigegebenen Zeitraum"_s},
        {u"withdrawn"_s, IntakeStateValue::Withdrawn, u"Im Kalender nicht mehr bestätigt"_s},
        {u"error"_s, IntakeStateValue::Error, u"Fehler bei der Übernahme"_s},
        {u"id_reused"_s, IntakeStateValue::IdReused, u"Buchungsnummer neu vergeben"_s},
        {u"dismissed"_s, IntakeStateValue::Dismissed, u"Kein Salonbesuch"_s},
        {u"Needs_Match"_s, std::nullopt, u"Unbekannter Zustand (Needs_Match)"_s},
        {u"needsMatch"_s, std::nullopt, u"Unbekannter Zustand (needsMatch)"_s},
    };
    // Matching is exact in case and underscores: Needs_Match and needsMatch have no known value,
    // and their labels carry the text as received.
    for (const auto &[raw, known, label] : rows) {
        const auto state = IntakeState::fromRawValue(raw);
        EXPECT_EQ(state.known(), known) << raw.toStdString();
        EXPECT_EQ(state.germanLabel(), label);
        EXPECT_EQ(state.rawValue(), raw);
    }
}

TEST(IntakeState, ComparesUnknownStatesByTheirText)
{
    const QSet<IntakeState> states = {
        IntakeStateValue::Linked,
        IntakeState::fromRawValue(u"linked"_s),
        IntakeState::fromRawValue(u"archived"_s),
        IntakeState::fromRawValue(u"archived"_s),
        IntakeState::fromRawValue(u"Archived"_s),
    };
    // Linked from the enum and from its text are one entry, the two archived texts are another,
    // and Archived with a capital is the third.
    EXPECT_EQ(states.size(), 3);
}
