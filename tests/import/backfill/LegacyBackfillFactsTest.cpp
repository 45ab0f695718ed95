/*
 * Checks what the backfill planner makes of legacy rows: weights from their own cell, weights
 * mentioned in notes, ages and the behaviour of cats. Tests arrange pets, rows, visits and stored
 * facts through BackfillInputBuilder, run the planner on the builder's input and compare items,
 * outcomes and counts; the two text functions, kgMention and classifyAge, are called directly. The
 * fixture shares one builder and one dog, so cases that must not see each other's rows use a local
 * builder or a copy of the input. German reasons are compared literally, which ties these tests to
 * the planner's wording.
 */
#include "BackfillInputBuilder.h"

#include "domain/backfill/LegacyBackfillIdentity.h"
#include "import/backfill/LegacyBackfillPlanner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using BackfillOutcomeKind = LegacyFactOutcome::Kind;

class LegacyBackfillFacts : public testing::Test
{
protected:
    // Plans afresh from the builder's present state at each call, so a test may change the input
    // between two calls and compare the results.
    LegacyBackfillPlan plan() const { return LegacyBackfillPlanner::plan(builder.input); }

    // Must stay declared before dog: members are initialised in declaration order, and dog's
    // initialiser already calls addPet() on the builder.
    BackfillInputBuilder builder;
    QUuid dog = builder.addPet();
};

// The "Rasse" weight is dated 2024-03-01; a manual weight of another day decides its status.
TEST_F(LegacyBackfillFacts, AnOldWeightIsOnlyProposedWhenItWouldDisplaceTheCurrentOne)
{
    struct Case
    {
        // Without a value no manual fact is added at all, which is different from a manual fact
        // without a date.
        std::optional<QString> manualDay;
        PetFactStatusValue status;
    };
    // The row's weight is from 2024-03-01. A manual weight of 2024-05-01 is newer and stays the
    // current one, so the old weight can be Active. One of 2024-01-01 would be overtaken, so the
    // old weight is only Proposed. A tie on the same day does not displace the manual weight
    // either.
    const Case cases[] = {
        {u"2024-05-01"_s, PetFactStatusValue::Active},
        {u"2024-01-01"_s, PetFactStatusValue::Proposed},
        {u"2024-03-01"_s, PetFactStatusValue::Active},
        {std::nullopt, PetFactStatusValue::Active},
    };
    for (const Case &c : cases) {
        // All cases share the same assertions, so the trace tells in a failure which manual day
        // was being tried.
        SCOPED_TRACE(c.manualDay.value_or(u"none"_s).toStdString());
        BackfillInputBuilder local;
        const QUuid pet = local.addPet();
        // The manual 20 kg must differ from the row's 12,5 kg: an equal value on the same day
        // would count as already existing and leave nothing planned in the third case.
        if (c.manualDay)
            local.addFact(pet, PetFactKindValue::Weight, c.manualDay).weight = WeightValue::parse(u"20 kg"_s);
        BackfillInputBuilder::interpretation(local.addWeightRow(u"k1"_s, pet, u"12,5 kg"_s)).visitDate =
            u"2024-03-01"_s;

        const LegacyBackfillPlan result = LegacyBackfillPlanner::plan(local.input);

        // Stops the test here on an empty list, since first() below needs an element. The size
        // also shows that the manual fact itself is not planned again.
        ASSERT_EQ(result.plannedFacts().size(), 1);
        const PlannedLegacyFact fact = result.plannedFacts().first();
        EXPECT_EQ(fact.status, c.status);
        EXPECT_EQ(fact.weight, WeightValue::parse(u"12,5 kg"_s));
        EXPECT_EQ(fact.observedOn, BackfillInputBuilder::day(u"2024-03-01"_s));
        // The id follows from the source field and the row key alone, so a later run can compute
        // it again and recognise the fact.
        EXPECT_EQ(fact.id, LegacyBackfillIdentity::factID(LegacySourceField::Rasse, u"k1"_s));
        EXPECT_EQ(fact.sourceLabel, u"Altdaten Hunde"_s);
        EXPECT_EQ(fact.rawText, u"12,5 kg"_s);
        // A weight travels in weight and rawText; textValue is what ages and behaviour fill.
        EXPECT_EQ(fact.textValue, std::nullopt);
    }
}

// The stored fact carries neither weight nor date, so nothing but its id can lead to the match.
// Rejected counts as well, which keeps a refused value from being created again by the next run.
TEST_F(LegacyBackfillFacts, AWrittenFactIsFoundByItsIdWhateverItsStatus)
{
    builder.addWeightRow(u"k1"_s, dog, u"12 kg"_s);
    for (const PetFactStatusValue status : {PetFactStatusValue::Active, PetFactStatusValue::Rejected}) {
        // A copy for each status, so that a round sees just its own written fact.
        LegacyBackfillInput input = builder.input;
        PetFactRecord written;
        written.id = LegacyBackfillIdentity::factID(LegacySourceField::Rasse, u"k1"_s);
        written.petID = dog;
        written.kind = PetFactKindValue::Weight;
        written.status = status;
        written.source = PetFactSourceValue::Import;
        input.facts.append(written);

        // The item is copied by value because the plan is a temporary that ends with this
        // statement.
        const LegacyFactItem item = LegacyBackfillPlanner::plan(input).weights.first();

        EXPECT_EQ(item.outcome, LegacyFactOutcome::alreadyExists(u"bereits aus diesem Datensatz übernommen"_s));
        EXPECT_EQ(item.existingFactStatus, PetFactStatus(status));
    }
}

// Here the stored fact comes from a booking and is compared by value and day instead of by id.
// That is why a withdrawn or rejected one does not block the row, unlike in the test above.
TEST_F(LegacyBackfillFacts, TheSameValueOnTheSameDayCountsOnlyWhileItHolds)
{
    BackfillInputBuilder::interpretation(builder.addWeightRow(u"k1"_s, dog, u"12 kg"_s)).visitDate =
        u"2024-03-01"_s;
    for (const PetFactStatusValue status : {PetFactStatusValue::Active, PetFactStatusValue::Proposed,
                                            PetFactStatusValue::Withdrawn, PetFactStatusValue::Rejected}) {
        LegacyBackfillInput input = builder.input;
        BackfillInputBuilder other;
        // addFact writes into its own builder's input, so the row is carried over into a second
        // builder and the fixture's stays without stored facts.
        other.input = input;
        other.addFact(dog, PetFactKindValue::Weight, u"2024-03-01"_s, PetFactSourceValue::Booking, status)
            .weight = WeightValue::parse(u"12 kg"_s);

        const LegacyFactOutcome outcome = LegacyBackfillPlanner::plan(other.input).weights.first().outcome;

        const bool holds = status == PetFactStatusValue::Active || status == PetFactStatusValue::Proposed;
        EXPECT_EQ(outcome.kind, holds ? BackfillOutcomeKind::AlreadyExists : BackfillOutcomeKind::Create);
        // The reason tells this match apart from the one by id, which has the same kind but
        // another text.
        if (holds) {
            EXPECT_EQ(outcome.reason, u"gleicher Wert zum gleichen Datum vorhanden"_s);
        }
    }
}

struct BackfillWeightCase
{
    // Becomes the suffix of the test name, so it must be unique within the table and consist of
    // letters, digits or underscores.
    const char *name;
    QString text;
    // Decides whether the row can be matched; only Imported rows get as far as Create in this
    // table.
    SourceResolution resolution;
    BackfillOutcomeKind kind;
};

class LegacyBackfillWeightCells : public testing::TestWithParam<BackfillWeightCase>
{
};

// Reading comes first: an unreadable cell is invalid even on a row that was never imported.
TEST_P(LegacyBackfillWeightCells, UnreadableWeightsAreInvalidBeforeTheRowIsMatched)
{
    BackfillInputBuilder builder;
    // The pet is added while the arguments are evaluated, so it exists before the row that refers
    // to it.
    builder.addWeightRow(u"k1"_s, builder.addPet(), GetParam().text).resolution = GetParam().resolution;

    const LegacyFactItem item = LegacyBackfillPlanner::plan(builder.input).weights.first();

    EXPECT_EQ(item.outcome.kind, GetParam().kind);
    // An unmatched item still carries its parsed weight; only an invalid one has none.
    EXPECT_EQ(item.weight.has_value(), GetParam().kind != BackfillOutcomeKind::Invalid);
}

// The two deferred rows show the order of the checks: "12 kg" is read and then fails on the match,
// while "zwölf" already fails on reading. "400 kg" has a number and a unit and is still invalid,
// so reading includes an upper limit.
const BackfillWeightCase backfillWeightCases[] = {
    {"readable", u"12 kg"_s, SourceResolution::Imported, BackfillOutcomeKind::Create},
    {"words", u"ziemlich schwer"_s, SourceResolution::Imported, BackfillOutcomeKind::Invalid},
    {"tooHeavy", u"400 kg"_s, SourceResolution::Imported, BackfillOutcomeKind::Invalid},
    {"unitOnly", u"kg"_s, SourceResolution::Imported, BackfillOutcomeKind::Invalid},
    {"deferredReadable", u"12 kg"_s, SourceResolution::Deferred, BackfillOutcomeKind::Unmatched},
    {"deferredUnreadable", u"zwölf"_s, SourceResolution::Deferred, BackfillOutcomeKind::Invalid},
    {"emptyPageReadable", u"12 kg"_s, SourceResolution::EmptyPage, BackfillOutcomeKind::Unmatched},
};

INSTANTIATE_TEST_SUITE_P(Cells, LegacyBackfillWeightCells, testing::ValuesIn(backfillWeightCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The limit for cats is inclusive: 10 kg is doubtful, 9,999 kg is not. For a range the upper end
// counts, so 8-10 kg is doubtful too.
TEST_F(LegacyBackfillFacts, DoubtfulCatWeightsWaitForReview)
{
    const QUuid cat = builder.addPet(PetSpeciesValue::Cat, u"Minka"_s);
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"10 kg"_s, u"Katze ab 10 kg – bitte prüfen"_s},
        {u"9,999 kg"_s, std::nullopt},
        {u"8-10 kg"_s, u"Katze ab 10 kg – bitte prüfen"_s},
    };
    for (const auto &[text, reason] : cases) {
        // Starting from the shared input keeps the cat's id valid, while the row goes into the
        // copy only, so first() is the row of this case.
        BackfillInputBuilder local;
        local.input = builder.input;
        local.addWeightRow(u"k1"_s, cat, text, u"Katzen"_s);

        const LegacyFactItem item = LegacyBackfillPlanner::plan(local.input).weights.first();

        EXPECT_EQ(item.reviewReason, reason) << text.toStdString();
        EXPECT_EQ(item.outcome.kind, reason ? BackfillOutcomeKind::NeedsReview : BackfillOutcomeKind::Create);
    }
    // A dog may weigh that much.
    builder.addWeightRow(u"k2"_s, dog, u"30 kg"_s);
    // The loop added its rows to copies, so k2 is the only row here.
    EXPECT_EQ(LegacyBackfillPlanner::plan(builder.input).weights.first().reviewReason, std::nullopt);
}

// The factor is inclusive: 8 / 4 = 2 marks both rows, 7,9 / 4 = 1,975 marks none, and a single
// weight has nothing to be compared with.
TEST_F(LegacyBackfillFacts, AWeightHistoryVaryingByAFactorOfTwoMarksEveryRowOfThePet)
{
    const QString doubled = u"Gewichtsverlauf uneinheitlich (4 kg … 8 kg)"_s;
    struct Case
    {
        QStringList weights;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        {{u"4 kg"_s, u"8 kg"_s}, doubled},
        {{u"4 kg"_s, u"7,9 kg"_s}, std::nullopt},
        {{u"4 kg"_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        BackfillInputBuilder local;
        const QUuid pet = local.addPet();
        // Numbered keys keep the rows apart, because the reasons are looked up by source key.
        for (qsizetype i = 0; i < c.weights.size(); ++i)
            local.addWeightRow(u"k"_s + QString::number(i), pet, c.weights.at(i));

        const QHash<QString, QString> reasons =
            LegacyBackfillPlanner::weightReviewReasons(local.input.rows, local.input);

        // value() gives an empty string for a missing key, so contains() is asked first to tell
        // "no reason" from an empty one.
        for (const LegacySourceRow &row : local.input.rows)
            EXPECT_EQ(reasons.contains(row.sourceKey) ? std::optional(reasons.value(row.sourceKey)) : std::nullopt,
                      c.reason);
    }

    // A cat of 10 and 4 kg carries both reasons, the cat's first.
    const QUuid cat = builder.addPet(PetSpeciesValue::Cat, u"Minka"_s);
    // 10 kg reaches the limit for cats, and 10 / 4 = 2,5 exceeds the factor of two, so both rules
    // apply to c1 and their texts are joined by a semicolon.
    builder.addWeightRow(u"c1"_s, cat, u"10 kg"_s, u"Katzen"_s);
    builder.addWeightRow(u"c2"_s, cat, u"4 kg"_s, u"Katzen"_s);
    const auto reasons = LegacyBackfillPlanner::weightReviewReasons(builder.input.rows, builder.input);
    EXPECT_EQ(reasons.value(u"c1"_s),
              u"Katze ab 10 kg – bitte prüfen; Gewichtsverlauf uneinheitlich (4 kg … 10 kg)"_s);
}

// The same note passes through three states: without a decision it needs review, with Apply it
// becomes a fact, with Skip a rejection.
TEST_F(LegacyBackfillFacts, AWeightOnlyInTheNotesWaitsForTheUsersDecision)
{
    LegacySourceRow &row = builder.addRow(u"k1"_s, dog);
    BackfillInputBuilder::setCell(row, LegacyField::Notes, u"Heute ca. 12 kg, lieb"_s);
    // The key names the notes as source field, so the decision concerns this mention and not a
    // weight from the breed cell of the same row.
    const QString key = LegacyBackfillIdentity::decisionKey(LegacySourceField::Notizen, u"k1"_s);

    // raw holds just the mention that was found, context the whole note around it.
    const LegacyFactItem open = plan().noteWeights.first();
    EXPECT_EQ(open.outcome, LegacyFactOutcome::needsReview(u"Gewicht nur in „Notizen“ erwähnt"_s));
    EXPECT_EQ(open.raw, u"ca. 12 kg"_s);
    EXPECT_EQ(open.context, u"Heute ca. 12 kg, lieb"_s);

    builder.input.decisions.insert(key, LegacyReviewChoice::Apply);
    const LegacyFactOutcome applied = plan().noteWeights.first().outcome;
    EXPECT_EQ(applied.kind, BackfillOutcomeKind::Create);
    EXPECT_EQ(applied.fact->sourceLabel, u"Altdaten Hunde (Notizen)"_s);

    // Inserting under the same key replaces the earlier Apply.
    builder.input.decisions.insert(key, LegacyReviewChoice::Skip);
    const LegacyFactOutcome skipped = plan().noteWeights.first().outcome;
    // A skipped weight is not dropped: it is planned as a fact with status Rejected, listed under
    // the rejections and kept out of plannedFacts(). Once written, its id answers for the row in
    // later runs.
    EXPECT_EQ(skipped.kind, BackfillOutcomeKind::Reject);
    EXPECT_EQ(skipped.fact->status, PetFactStatusValue::Rejected);
    EXPECT_EQ(plan().plannedRejections().size(), 1);
    EXPECT_TRUE(plan().plannedFacts().isEmpty());
}

TEST_F(LegacyBackfillFacts, KilogramMentionsAreFoundWithAnySpaceBetweenNumberAndUnit)
{
    // The unit has to end where the word ends, so "Kilogramm" and "kgs" give no mention, while the
    // full stop after "KG" is merely left out. A leading "ca." belongs to the mention, "etwa" does
    // not. The escapes are a no-break and a narrow no-break space.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"wiegt 12 Kilogramm"_s, std::nullopt},
        {u"etwa 10-12 kilo, frisst gut"_s, u"10-12 kilo"_s},
        {u"Gewicht 12\u00A0kg"_s, u"12\u00A0kg"_s},
        {u"Gewicht 12\u202FKG."_s, u"12\u202FKG"_s},
        {u"ca.8,5 kg"_s, u"ca.8,5 kg"_s},
        {u"12 kgs"_s, std::nullopt},
        {u"lieb"_s, std::nullopt},
    };
    for (const auto &[notes, mention] : cases) {
        EXPECT_EQ(LegacyBackfillPlanner::kgMention(notes), mention) << notes.toStdString();
        if (mention) {
            // Whatever is found must also be readable as a weight, otherwise an accepted mention
            // could not become a fact.
            EXPECT_TRUE(WeightValue::parse(*mention).has_value()) << mention->toStdString();
        }
    }
}

// The weight cell is unreadable on purpose: its mere presence is enough to turn the note into a
// count instead of an item.
TEST_F(LegacyBackfillFacts, ANoteWeightBesideARasseWeightIsOnlyCounted)
{
    LegacySourceRow &row = builder.addWeightRow(u"k1"_s, dog, u"nicht lesbar"_s);
    BackfillInputBuilder::setCell(row, LegacyField::Notes, u"ca. 12 kg"_s);

    const LegacyBackfillPlan result = plan();

    EXPECT_TRUE(result.noteWeights.isEmpty());
    EXPECT_EQ(result.noteWeightsAlsoInField, 1);
}

TEST(LegacyBackfillAge, ClassifiesOnlyANumberWithAUnitAsUsable)
{
    // A usable age may have a word for "about" in front and spaces of several kinds, but nothing
    // after the unit, so "3 Jahre alt" is invalid. A bare number or plain words are ambiguous.
    // Ranges and three-digit numbers are invalid.
    const std::pair<QString, LegacyAgeClass> cases[] = {
        {u"3 Jahre"_s, LegacyAgeClass::Usable},
        {u"ca. 1,5 Jahre"_s, LegacyAgeClass::Usable},
        {u"8 wochen"_s, LegacyAgeClass::Usable},
        {u"  etwa\u00A02  Monate "_s, LegacyAgeClass::Usable},
        {u"circa 1 jahr"_s, LegacyAgeClass::Usable},
        {u"5"_s, LegacyAgeClass::Ambiguous},
        {u"1,5"_s, LegacyAgeClass::Ambiguous},
        {u"alt"_s, LegacyAgeClass::Ambiguous},
        {u"sehr alt!"_s, LegacyAgeClass::Ambiguous},
        // A decomposed umlaut is a letter once composed.
        {u"ju\u0308nger"_s, LegacyAgeClass::Ambiguous},
        {u"3 Jahre alt"_s, LegacyAgeClass::Invalid},
        {u"5 J."_s, LegacyAgeClass::Invalid},
        {u"2-3 Jahre"_s, LegacyAgeClass::Invalid},
        {u"123 Jahre"_s, LegacyAgeClass::Invalid},
        {u"jung?"_s, LegacyAgeClass::Invalid},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(LegacyBackfillPlanner::classifyAge(text), expected) << text.toStdString();
}

TEST_F(LegacyBackfillFacts, AnAgeIsDatedOnItsVisitAndRefusedForTheWrongTable)
{
    const QUuid visitID = builder.addVisit(dog, u"2024-06-01"_s);
    // Each row is filled completely before the next one is added, so no reference is used after
    // the list of rows has grown.
    LegacySourceRow &row = builder.addRow(u"k1"_s, dog);
    row.visitID = visitID;
    BackfillInputBuilder::setCell(row, LegacyField::Age, u" ca. 3 Jahre "_s);
    LegacySourceRow &wrongTable = builder.addRow(u"k2"_s, dog, u"Katzen"_s);
    BackfillInputBuilder::setCell(wrongTable, LegacyField::Age, u"3 Jahre"_s);
    LegacySourceRow &noUnit = builder.addRow(u"k3"_s, dog);
    BackfillInputBuilder::setCell(noUnit, LegacyField::Age, u"3"_s);

    const LegacyBackfillPlan result = plan();

    // Rows that yield no fact still yield an item, and the items follow the source keys k1, k2,
    // k3.
    ASSERT_EQ(result.ages.size(), 3);
    const LegacyFactItem &dated = result.ages.at(0);
    EXPECT_EQ(dated.raw, u" ca. 3 Jahre "_s);
    EXPECT_EQ(dated.ageClass, LegacyAgeClass::Usable);
    // The fact is dereferenced below, so a wrong kind has to end the test here.
    ASSERT_EQ(dated.outcome.kind, BackfillOutcomeKind::Create);
    // raw keeps the cell as it was, spaces included; the fact gets the trimmed text.
    EXPECT_EQ(dated.outcome.fact->textValue, u"ca. 3 Jahre"_s);
    EXPECT_EQ(dated.outcome.fact->observedOn, BackfillInputBuilder::day(u"2024-06-01"_s));
    EXPECT_EQ(dated.outcome.fact->visitID, visitID);
    // "3 Jahre" would be usable by itself; the row is held back because a dog's row claims to come
    // from the cats' table.
    EXPECT_EQ(result.ages.at(1).outcome,
              LegacyFactOutcome::ambiguous(u"Tierart der Karte passt nicht zur Tabelle Katzen"_s));
    EXPECT_EQ(result.ages.at(2).outcome,
              LegacyFactOutcome::ambiguous(u"Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s));
}

// Of the three rows only c1 yields an item. A blank cell is passed over instead of being reported
// as invalid, and the dog's text is ignored.
TEST_F(LegacyBackfillFacts, OnlyCatsOfTheCatsTableGetBehaviour)
{
    const QUuid cat = builder.addPet(PetSpeciesValue::Cat, u"Minka"_s);
    BackfillInputBuilder::setCell(builder.addRow(u"c1"_s, cat, u"Katzen"_s), LegacyField::SourceStatus,
                                  u" faucht "_s);
    BackfillInputBuilder::setCell(builder.addRow(u"c2"_s, cat, u"Katzen"_s), LegacyField::SourceStatus, u" "_s);
    BackfillInputBuilder::setCell(builder.addRow(u"d1"_s, dog), LegacyField::SourceStatus, u"bellt"_s);

    const LegacyBackfillPlan result = plan();

    ASSERT_EQ(result.behaviors.size(), 1);
    EXPECT_EQ(result.behaviors.first().raw, u" faucht "_s);
    EXPECT_EQ(result.behaviors.first().outcome.fact->textValue, u"faucht"_s);
    EXPECT_EQ(result.behaviors.first().outcome.fact->status, PetFactStatusValue::Active);
}

TEST_F(LegacyBackfillFacts, RowsGoBySourceKeyAndTwoRunsGiveEqualPlans)
{
    // Added in reverse, so a plan that kept the order of insertion would fail.
    builder.addWeightRow(u"k2"_s, dog, u"12 kg"_s);
    builder.addWeightRow(u"k1"_s, dog, u"13 kg"_s);

    const LegacyBackfillPlan first = plan();

    EXPECT_EQ(first.weights.at(0).sourceKey, u"k1"_s);
    EXPECT_EQ(first.weights.at(1).sourceKey, u"k2"_s);
    // Compares the whole plans, so a random id or an order taken from hashing would show up here.
    EXPECT_EQ(first, plan());
}

// k1 and k5 match, k2 and k3 are deferred, and k4 puts a dog into the cats' table.
TEST_F(LegacyBackfillFacts, ThePlanCountsRowsByMatchAndListsWhatIsHeldBack)
{
    builder.addWeightRow(u"k1"_s, dog, u"12 kg"_s);
    builder.addWeightRow(u"k2"_s, dog, u"12 kg"_s).resolution = SourceResolution::Deferred;
    builder.addWeightRow(u"k3"_s, dog, u"12 kg"_s).resolution = SourceResolution::Deferred;
    builder.addWeightRow(u"k4"_s, dog, u"12 kg"_s, u"Katzen"_s);
    builder.addWeightRow(u"k5"_s, dog, u"schwer"_s);

    const LegacyBackfillPlan result = plan();

    // Matching looks at the row and not at the cell: k5 counts as matched although "schwer" is no
    // readable weight.
    EXPECT_EQ(result.matchedRows, 2);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(result.unmatchedRows, (QMap<QString, int>{{u"zurückgestellt (nie importiert)"_s, 2}}));
    EXPECT_EQ(result.ambiguousRows,
              (QMap<QString, int>{{u"Tierart der Karte passt nicht zur Tabelle Katzen"_s, 1}}));
    EXPECT_EQ(result.heldBackItems(),
              (QMap<QString, int>{{u"zurückgestellt (nie importiert)"_s, 2},
                                  {u"Tierart der Karte passt nicht zur Tabelle Katzen"_s, 1}}));
    // k5 is counted here and does not appear among the held back items.
    EXPECT_EQ(result.invalidItemCount(), 1);
    // k4 counts as imported, because the resolution tells what the import did and not how the row
    // matches today.
    EXPECT_EQ(result.recordsByResolution,
              (QMap<QString, int>{{u"imported"_s, 3}, {u"deferred"_s, 2}}));
    EXPECT_FALSE(result.nothingLeftOpen());
}

} // namespace
