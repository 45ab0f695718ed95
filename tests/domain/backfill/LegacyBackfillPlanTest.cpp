/*
 * Checks what a backfill plan works out from its three item lists: weights, weights found in
 * notes, and ages. The tests fill only these lists and then ask for planned facts, review groups,
 * counts and whether anything is left to do. Each answer follows from an item's outcome, its
 * review reason and the status of a fact that already exists.
 */
#include "domain/backfill/LegacyBackfillPlan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Leaves the review reason empty; a test that needs one sets it afterwards. A status is passed
// only when a fact from the same row is already stored.
LegacyFactItem backfillTestItem(LegacySourceField field, const QString &key, LegacyFactOutcome outcome,
                                std::optional<PetFactStatus> existing = std::nullopt)
{
    LegacyFactItem item;
    item.field = field;
    item.sourceKey = key;
    item.match = LegacyMatch::petOnly();
    item.outcome = std::move(outcome);
    item.existingFactStatus = existing;
    return item;
}

// Only the key is set, so two of these facts with different keys are unequal and the lists below
// can be compared directly.
PlannedLegacyFact backfillTestFact(const QString &key)
{
    PlannedLegacyFact fact;
    fact.sourceKey = key;
    return fact;
}

TEST(LegacyBackfillPlanTest, AnEmptyPlanHasNothingToDoOrCount)
{
    const LegacyBackfillPlan plan;
    EXPECT_TRUE(plan.plannedFacts().isEmpty());
    EXPECT_TRUE(plan.plannedRejections().isEmpty());
    EXPECT_TRUE(plan.reviewItems().isEmpty());
    EXPECT_EQ(plan.openReviewCount() + plan.appliedFactCount() + plan.rejectedFactCount(), 0);
    // With no items at all, the plan counts as finished.
    EXPECT_TRUE(plan.nothingLeftOpen());
}

TEST(LegacyBackfillPlanTest, DerivesItsListsFromTheFactItems)
{
    const QString written = u"bereits aus diesem Datensatz übernommen"_s;
    LegacyBackfillPlan plan;
    // The keys a to f, y and z each stand for one case. The three items that already exist differ
    // on purpose: b has a proposed fact, d a withdrawn one, and e has no status because an equal
    // value was found.
    plan.weights = {
        backfillTestItem(LegacySourceField::Rasse, u"a"_s, LegacyFactOutcome::create(backfillTestFact(u"a"_s))),
        backfillTestItem(LegacySourceField::Rasse, u"b"_s, LegacyFactOutcome::alreadyExists(written),
                         PetFactStatusValue::Proposed),
        backfillTestItem(LegacySourceField::Rasse, u"c"_s, LegacyFactOutcome::invalid()),
    };
    // Index 1 is item b, so reordering the list above would move the reason to another case.
    plan.weights[1].reviewReason = u"Katze ab 10 kg – bitte prüfen"_s;
    plan.noteWeights = {
        backfillTestItem(LegacySourceField::Notizen, u"z"_s, LegacyFactOutcome::needsReview(u"x"_s)),
        backfillTestItem(LegacySourceField::Notizen, u"y"_s, LegacyFactOutcome::reject(backfillTestFact(u"y"_s))),
    };
    for (LegacyFactItem &item : plan.noteWeights)
        item.reviewReason = u"Gewicht nur in „Notizen“ erwähnt"_s;
    plan.ages = {
        backfillTestItem(LegacySourceField::Alter, u"d"_s, LegacyFactOutcome::alreadyExists(written),
                         PetFactStatusValue::Withdrawn),
        backfillTestItem(LegacySourceField::Alter, u"e"_s,
                         LegacyFactOutcome::alreadyExists(u"gleicher Wert zum gleichen Datum vorhanden"_s)),
        backfillTestItem(LegacySourceField::Alter, u"f"_s, LegacyFactOutcome::unmatched(u"leere Seite"_s)),
    };

    // Only a has the create outcome and only y the reject outcome, so each list holds exactly one
    // fact.
    EXPECT_EQ(plan.plannedFacts(), QList<PlannedLegacyFact>{backfillTestFact(u"a"_s)});
    EXPECT_EQ(plan.plannedRejections(), QList<PlannedLegacyFact>{backfillTestFact(u"y"_s)});
    // Three items carry a review reason, but only z still waits for an answer: y has been decided
    // and b is already stored.
    EXPECT_EQ(plan.openReviewCount(), 1);
    EXPECT_EQ(plan.appliedFactCount(), 1);
    EXPECT_EQ(plan.rejectedFactCount(), 1);
    // Only items with a review reason are collected, which is why a and c are missing although
    // they stand in the same list as b.
    QStringList reviewKeys;
    for (const LegacyFactItem &item : plan.reviewItems())
        reviewKeys.append(item.sourceKey);
    // Note weights come first whatever their keys.
    EXPECT_EQ(reviewKeys, (QStringList{u"z"_s, u"y"_s, u"b"_s}));
    EXPECT_EQ(plan.openItems().size(), 1);
    EXPECT_EQ(plan.decidedItems().first().sourceKey, u"y"_s);
    EXPECT_EQ(plan.doneItems().first().sourceKey, u"b"_s);
    // Held-back items are counted by their reason text, here f alone. The unreadable c is counted
    // separately on the next line.
    EXPECT_EQ(plan.heldBackItems(), (QMap<QString, int>{{u"leere Seite"_s, 1}}));
    EXPECT_EQ(plan.invalidItemCount(), 1);
    EXPECT_FALSE(plan.nothingLeftOpen());
}

// "Alles erledigt" must not hide a row that was never matched or could not be read.
TEST(LegacyBackfillPlanTest, IsDoneOnlyWhenEveryItemIsInTheStoreAlready)
{
    // Puts the outcome under test next to an item that is already stored, so the answer depends on
    // the second item alone.
    const auto planOf = [](LegacyFactOutcome outcome) {
        LegacyBackfillPlan plan;
        plan.ages = {backfillTestItem(LegacySourceField::Alter, u"a"_s,
                                      LegacyFactOutcome::alreadyExists(u"bereits aus diesem Datensatz übernommen"_s),
                                      PetFactStatusValue::Active),
                     backfillTestItem(LegacySourceField::Alter, u"b"_s, std::move(outcome))};
        return plan;
    };
    // An equal value found in the store is enough; the item needs no status of its own.
    EXPECT_TRUE(planOf(LegacyFactOutcome::alreadyExists(u"gleicher Wert zum gleichen Datum vorhanden"_s))
                    .nothingLeftOpen());
    EXPECT_FALSE(planOf(LegacyFactOutcome::unmatched(u"zurückgestellt (nie importiert)"_s)).nothingLeftOpen());
    EXPECT_FALSE(planOf(LegacyFactOutcome::ambiguous(u"Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s))
                     .nothingLeftOpen());
    EXPECT_FALSE(planOf(LegacyFactOutcome::invalid()).nothingLeftOpen());
    // A planned fact has not been written yet, so it keeps the plan open as well.
    EXPECT_FALSE(planOf(LegacyFactOutcome::create(backfillTestFact(u"b"_s))).nothingLeftOpen());
}

} // namespace
