/*
 * Checks the German wording and the counts that a backfill of legacy facts shows, without any
 * widget. The first group feeds single items, statuses and numbers to LegacyBackfillTexts; the
 * second hands whole plans to LegacyBackfillDetails and compares the rows and lines that come
 * back. Items start from the fixture's backfillWeight() and are altered field by field, so an
 * expectation depends on the assignments above it in the same test. No test leaves state behind
 * for another.
 */
#include "BackfillScreenFixture.h"

#include "features/backfill/LegacyBackfillDetails.h"
#include "features/backfill/LegacyBackfillTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FactKind = LegacyFactOutcome::Kind;

// Only 1 takes the singular, and zero counts as plural: 0 gives "0 Angaben", 1 gives "1 Angabe".
// In the waiting text the verb changes along with the noun. The second number of the summary
// stands without a noun and needs no second form.
TEST(LegacyBackfillTexts, CountsChooseSingularAndPlural)
{
    EXPECT_EQ(LegacyBackfillTexts::waitingText(1), u"1 Eintrag wartet auf Ihre Entscheidung"_s);
    EXPECT_EQ(LegacyBackfillTexts::waitingText(2), u"2 Einträge warten auf Ihre Entscheidung"_s);
    EXPECT_EQ(LegacyBackfillTexts::summaryText(0, 3), u"0 Angaben übernommen · 3 nicht übernommen"_s);
    EXPECT_EQ(LegacyBackfillTexts::summaryText(1, 0), u"1 Angabe übernommen · 0 nicht übernommen"_s);
    EXPECT_EQ(LegacyBackfillTexts::summaryText(2, 1), u"2 Angaben übernommen · 1 nicht übernommen"_s);
}

TEST(LegacyBackfillTexts, ReviewLinesNameTheQualifierOrThatNothingWasRead)
{
    LegacyFactItem item = backfillWeight(u"a"_s, FactKind::NeedsReview);
    // Name and date are cleared together to show that each half of the title has its own
    // placeholder; neither half is dropped.
    item.petName.reset();
    item.observedOn.reset();
    EXPECT_EQ(LegacyBackfillTexts::rowTitle(item), u"Tier ohne Namen · Besuch ohne Datum"_s);
    EXPECT_EQ(LegacyBackfillTexts::reviewWeightLine(item), u"Gewicht „12,5 kg“ → 12,5 kg (genau)"_s);
    // From here only the parsed value changes while the raw cell stays "12,5 kg". The left side of
    // the arrow must therefore quote the cell and the right side must come from the weight. The
    // bounds are in grams: 8000 and 8000 give "8 kg", 8000 and 10000 give "8–10 kg", and the word
    // in brackets follows the qualifier.
    item.weight = WeightValue{WeightQualifier::Approx, 8000, 8000};
    EXPECT_EQ(LegacyBackfillTexts::reviewWeightLine(item), u"Gewicht „12,5 kg“ → ca. 8 kg (ungefähr)"_s);
    item.weight = WeightValue{WeightQualifier::Range, 8000, 10000};
    EXPECT_EQ(LegacyBackfillTexts::reviewWeightLine(item), u"Gewicht „12,5 kg“ → 8–10 kg (Bereich)"_s);
    // Without a parsed weight the review line says so after the arrow, while the done line shows
    // just the quoted cell, as there is no value left to add.
    item.weight.reset();
    item.raw = u"schwer"_s;
    EXPECT_EQ(LegacyBackfillTexts::reviewWeightLine(item), u"Gewicht „schwer“ → nicht erkannt"_s);
    EXPECT_EQ(LegacyBackfillTexts::doneWeightLine(item), u"Gewicht „schwer“"_s);
}

TEST(LegacyBackfillTexts, DoneBadgeFollowsTheStoredFact)
{
    struct Row
    {
        std::optional<PetFactStatus> status;
        LegacyBackfillTexts::Badge badge;
    };
    // An empty status means that no fact's status is at hand and gets its own badge. Rejected and
    // Withdrawn share one look. A raw value the enum does not know, here "archived", is shown like
    // an active fact instead of being turned down.
    const Row rows[] = {
        {PetFactStatus(PetFactStatusValue::Proposed),
         {u"als Vorschlag übernommen"_s, u"exclamationmark"_s, StatusTone::Attention}},
        {PetFactStatus(PetFactStatusValue::Rejected), {u"nicht übernommen"_s, u"xmark"_s, StatusTone::Neutral}},
        {PetFactStatus(PetFactStatusValue::Withdrawn), {u"nicht übernommen"_s, u"xmark"_s, StatusTone::Neutral}},
        {std::nullopt, {u"bereits vorhanden"_s, u"equal"_s, StatusTone::Neutral}},
        {PetFactStatus(PetFactStatusValue::Active), {u"übernommen"_s, u"checkmark"_s, StatusTone::Ok}},
        {PetFactStatus::fromRawValue(u"archived"_s), {u"übernommen"_s, u"checkmark"_s, StatusTone::Ok}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(LegacyBackfillTexts::doneBadge(row.status), row.badge);
}

// What the page says after an apply, before it and under the done items must hold: a transfer
// only where a server exists, rejections recorded only where they were written.
TEST(LegacyBackfillTexts, SentencesClaimOnlyWhatHappens)
{
    // The first number is the sum of the next two: 5 taken over, 3 of them active and 2 proposed.
    // The fourth counts recorded rejections and, at 0, leaves no trace in the sentence.
    const LegacyBackfillApplyResult written{5, 3, 2, 0, {}};
    EXPECT_EQ(LegacyBackfillTexts::resultText(written, true),
              u"5 Angaben übernommen (3 gültig, 2 als Vorschlag). Sie werden mit dem nächsten "
              u"Abgleich übertragen."_s);
    EXPECT_EQ(LegacyBackfillTexts::resultText(written, false),
              u"5 Angaben übernommen (3 gültig, 2 als Vorschlag)."_s);
    const LegacyBackfillApplyResult withRejections{1, 1, 0, 2, {}};
    EXPECT_EQ(LegacyBackfillTexts::resultText(withRejections, false),
              u"1 Angaben übernommen (1 gültig, 0 als Vorschlag), 2× „nicht übernehmen“ festgehalten."_s);

    // Opening and ending are the same in all rows, so the table below varies only the middle: the
    // transfer to the server and the fate of the rejections.
    const QString start = u"Es werden nur datierte Angaben zu bestehenden Tieren angelegt (Quelle „aus Altdaten“)"_s;
    const QString end = u" Keine neuen Kunden, Tiere, Besuche oder Beträge."_s;
    struct Row
    {
        bool server;
        int recordable;
        int local;
        QString text;
    };
    // The server flag decides about the transfer clause. A recordable rejection is announced as a
    // stored fact, "für alle Geräte" only with a server; a local one is said to stay on this
    // device. With both counts at 0 the text does not mention rejections.
    const Row rows[] = {
        {true, 2, 0,
         start + u" und an den Server übertragen. „Nicht übernehmen“ wird als verworfene Angabe für alle Geräte festgehalten."_s + end},
        {true, 0, 0, start + u" und an den Server übertragen."_s + end},
        {true, 0, 3,
         start + u" und an den Server übertragen. „Nicht übernehmen“ bleibt vorerst nur auf diesem Gerät gespeichert."_s + end},
        {false, 1, 0, start + u". „Nicht übernehmen“ wird als verworfene Angabe festgehalten."_s + end},
        {false, 0, 0, start + u"."_s + end},
    };
    for (const Row &row : rows)
        EXPECT_EQ(LegacyBackfillTexts::confirmMessage(row.server, row.recordable, row.local), row.text);

    // The first flag separates "already matched with the server" from "goes with the next sync";
    // the second says whether there is a server at all. With the second one false the word
    // "Server" must not appear, even when the first is true.
    EXPECT_TRUE(LegacyBackfillTexts::doneFooter(true, true).startsWith(
        u"Erledigt gilt auf allen Geräten: übernommene und nicht übernommene Einträge sind mit dem Server abgeglichen."_s));
    EXPECT_FALSE(LegacyBackfillTexts::doneFooter(false, true).contains(u"abgeglichen"_s));
    EXPECT_TRUE(LegacyBackfillTexts::doneFooter(false, true).contains(u"mit dem nächsten Abgleich"_s));
    EXPECT_FALSE(LegacyBackfillTexts::doneFooter(true, false).contains(u"Server"_s));
    // These sentences speak of devices in general, so no kind of computer may be named. The
    // failing text is printed, because the loop alone would not tell which of the three it was.
    for (const QString &text : {LegacyBackfillTexts::doneFooter(true, true), LegacyBackfillTexts::localOnlyRejectionsNote(),
                                LegacyBackfillTexts::confirmMessage(true, 1, 0)})
        EXPECT_FALSE(text.contains(u"Mac"_s)) << text.toStdString();
}

TEST(LegacyBackfillTexts, ConfirmTitleJoinsItsParts)
{
    // A part with count 0 is left out together with the separator. With both at 0 only the bare
    // verb remains, so the title is never empty.
    EXPECT_EQ(LegacyBackfillTexts::confirmTitle(0, 0), u"Übernehmen"_s);
    EXPECT_EQ(LegacyBackfillTexts::confirmTitle(4, 0), u"4 Angaben übernehmen"_s);
    EXPECT_EQ(LegacyBackfillTexts::confirmTitle(0, 2), u"2× „nicht übernehmen“ festhalten"_s);
    EXPECT_EQ(LegacyBackfillTexts::confirmTitle(4, 2),
              u"4 Angaben übernehmen · 2× „nicht übernehmen“ festhalten"_s);
}

TEST(LegacyBackfillDetails, AnEmptyPlanCountsNothing)
{
    const LegacyBackfillPlan plan;
    // The three count rows stay even when there is nothing to count, whereas the line lists below
    // are empty. The list comparison also fixes their order: weight, age, behaviour.
    const QList<LegacyBackfillDetails::Row> counts{
        {u"Gewicht"_s, u"0 neu"_s},
        {u"Alter (am Tag des Besuchs)"_s, u"0 neu"_s},
        {u"Verhalten beim Termin (Katzen)"_s, u"0 neu"_s}};
    EXPECT_EQ(LegacyBackfillDetails::countRows(plan), counts);
    EXPECT_EQ(LegacyBackfillDetails::alreadyTakenRow(plan).value, u"0"_s);
    EXPECT_EQ(LegacyBackfillDetails::deviationRow(plan).value, u"0"_s);
    EXPECT_TRUE(LegacyBackfillDetails::unreadableLines(plan).isEmpty());
    EXPECT_TRUE(LegacyBackfillDetails::ageLines(plan).isEmpty());
    EXPECT_TRUE(LegacyBackfillDetails::proposalLines(plan).isEmpty());
    EXPECT_TRUE(LegacyBackfillDetails::leftBehindCounts(plan).isEmpty());
}

TEST(LegacyBackfillDetails, ProposalsAreCountedAndListed)
{
    LegacyBackfillPlan plan;
    LegacyFactItem proposed = backfillWeight(u"a"_s, FactKind::Create);
    // The status is reached through the outcome's optional fact, so this works only for an outcome
    // that carries one, as the Create item here does.
    proposed.outcome.fact->status = PetFactStatusValue::Proposed;
    // Items a and b are new, which gives 2, and only a is a proposal, which gives 1. Item c
    // already exists and counts in the row for facts already taken, not among the new ones.
    plan.weights = {proposed, backfillWeight(u"b"_s, FactKind::Create), backfillWeight(u"c"_s, FactKind::AlreadyExists)};
    EXPECT_EQ(LegacyBackfillDetails::countRows(plan).first().value, u"2 neu (davon 1 als Vorschlag)"_s);
    EXPECT_EQ(LegacyBackfillDetails::alreadyTakenRow(plan).value, u"1"_s);

    // A behaviour without text shows its raw cell; a pet no item names has no name.
    LegacyFactItem behaviour = backfillWeight(u"d"_s, FactKind::Create);
    // The helper builds weights, so the item is turned into a behaviour by hand: another field, no
    // weight and a raw cell of its own.
    behaviour.field = LegacySourceField::Status;
    behaviour.weight.reset();
    behaviour.raw = u"faucht"_s;
    PlannedLegacyFact fact = backfillFact(behaviour, PetFactStatusValue::Proposed);
    // The planned fact has a weight of its own apart from the item's; it is cleared as well so
    // that the line has only the raw cell to show.
    fact.weight.reset();
    // The name in the line follows the pet ID of the fact, not the item that holds the fact: the
    // item's own name was never cleared, yet the placeholder is expected.
    fact.petID = QUuid::createUuid();
    behaviour.outcome.fact = fact;
    plan.behaviors = {behaviour};
    // Weights come before behaviours, and item b is absent because its fact is new but not a
    // proposal.
    EXPECT_EQ(LegacyBackfillDetails::proposalLines(plan),
              (QStringList{u"Bello a · Gewicht: 12,5 kg (Besuch 01.03.2024)"_s,
                           u"Tier ohne Namen · Verhalten beim Termin: „faucht“ (Besuch 01.03.2024)"_s}));
}

TEST(LegacyBackfillDetails, LeftBehindItemsAreCountedByReasonAndListed)
{
    LegacyBackfillPlan plan;
    // Items a and b share a reason and are counted as 2. Item c brings no reason and falls under
    // the general one for unreadable cells. Item d already has its fact and is not left behind at
    // all.
    plan.weights = {backfillWeight(u"a"_s, FactKind::Unmatched, u"zurückgestellt (nie importiert)"_s),
                    backfillWeight(u"b"_s, FactKind::Unmatched, u"zurückgestellt (nie importiert)"_s),
                    backfillWeight(u"c"_s, FactKind::Invalid),
                    backfillWeight(u"d"_s, FactKind::AlreadyExists)};
    LegacyFactItem age = backfillWeight(u"e"_s, FactKind::Ambiguous, u"Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s);
    age.field = LegacySourceField::Alter;
    age.raw = u"alt"_s;
    age.ageClass = LegacyAgeClass::Ambiguous;
    plan.ages = {age};

    // Order matters in this comparison. The reason with the higher count leads, and the unreadable
    // one stands last although its item c comes before the age in the listed lines. The sum 2 + 1
    // + 1 is the total of 4.
    const QList<LegacyBackfillDetails::Count> counts{
        {u"zurückgestellt (nie importiert)"_s, 2},
        {u"Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s, 1},
        {LegacyBackfillTexts::unreadableReason(), 1}};
    EXPECT_EQ(LegacyBackfillDetails::leftBehindCounts(plan), counts);
    EXPECT_EQ(LegacyBackfillDetails::leftBehindTotal(plan), 4);
    const QStringList lines = LegacyBackfillDetails::leftBehindLines(plan);
    // Stops the test here if the size is wrong, since lines[3] below would otherwise read past the
    // end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"Bello a · Gewicht „12,5 kg“ (01.03.2024) – zurückgestellt (nie importiert)"_s);
    EXPECT_EQ(lines[3], u"Bello e · Alter „alt“ (01.03.2024) – Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s);
    // The age list has a shorter ending of its own, while the general list above repeats the
    // item's full reason.
    EXPECT_EQ(LegacyBackfillDetails::ageLines(plan),
              QStringList{u"Bello e · Alter „alt“ (01.03.2024) – bleibt nur in den Importdaten"_s});
}

} // namespace
