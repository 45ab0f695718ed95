/*
 * Answers questions about a backfill plan by filtering its item lists afresh on each call; nothing
 * is cached. Totals and planned facts draw on all four lists through factItems(), while the review
 * views start from reviewItems(), which covers weights only, and divide it by outcome. The outcome
 * kind of an item decides where it appears, so a new kind must be considered in each of these
 * filters.
 */
#include "domain/backfill/LegacyBackfillPlan.h"

namespace {

using OutcomeKind = LegacyFactOutcome::Kind;

// Keeps the items that pass the test, in their given order.
template <typename Test>
QList<LegacyFactItem> backfillItemsWhere(const QList<LegacyFactItem> &items, Test test)
{
    QList<LegacyFactItem> kept;
    for (const LegacyFactItem &item : items) {
        if (test(item))
            kept.append(item);
    }
    return kept;
}

QList<PlannedLegacyFact> backfillFactsOf(const QList<LegacyFactItem> &items, OutcomeKind kind)
{
    QList<PlannedLegacyFact> facts;
    for (const LegacyFactItem &item : items) {
        // An outcome without a fact is skipped, so the result can be shorter than the number of
        // items of that kind.
        if (item.outcome.kind == kind && item.outcome.fact)
            facts.append(*item.outcome.fact);
    }
    return facts;
}

bool isBackfillRejectedStatus(const PetFactStatus &status)
{
    // A withdrawn fact counts as rejected too, which keeps it out of appliedFactCount().
    return status == PetFactStatusValue::Rejected || status == PetFactStatusValue::Withdrawn;
}

} // namespace

QList<LegacyFactItem> LegacyBackfillPlan::factItems() const
{
    return weights + noteWeights + ages + behaviors;
}

QList<PlannedLegacyFact> LegacyBackfillPlan::plannedFacts() const
{
    return backfillFactsOf(factItems(), OutcomeKind::Create);
}

QList<PlannedLegacyFact> LegacyBackfillPlan::plannedRejections() const
{
    return backfillFactsOf(factItems(), OutcomeKind::Reject);
}

int LegacyBackfillPlan::openReviewCount() const
{
    // Counts in all four lists and ignores the review reason and the match, so the number can
    // exceed the size of openItems().
    return int(backfillItemsWhere(factItems(), [](const LegacyFactItem &item) {
                   return item.outcome.kind == OutcomeKind::NeedsReview;
               }).size());
}

int LegacyBackfillPlan::appliedFactCount() const
{
    return int(backfillItemsWhere(factItems(), [](const LegacyFactItem &item) {
                   // An existing fact whose status is not known counts neither here nor in
                   // rejectedFactCount().
                   return item.outcome.kind == OutcomeKind::AlreadyExists && item.existingFactStatus
                       && !isBackfillRejectedStatus(*item.existingFactStatus);
               }).size());
}

int LegacyBackfillPlan::rejectedFactCount() const
{
    return int(backfillItemsWhere(factItems(), [](const LegacyFactItem &item) {
                   return item.outcome.kind == OutcomeKind::AlreadyExists && item.existingFactStatus
                       && isBackfillRejectedStatus(*item.existingFactStatus);
               }).size());
}

QList<LegacyFactItem> LegacyBackfillPlan::reviewItems() const
{
    // Note weights come first here, unlike in factItems(). An item keeps its review reason after
    // it is decided or written, which is what lets decidedItems() and doneItems() find it in this
    // list.
    return backfillItemsWhere(noteWeights + weights, [](const LegacyFactItem &item) {
        return item.reviewReason && item.match.isUsable();
    });
}

QList<LegacyFactItem> LegacyBackfillPlan::openItems() const
{
    return backfillItemsWhere(reviewItems(), [](const LegacyFactItem &item) {
        return item.outcome.kind == OutcomeKind::NeedsReview;
    });
}

QList<LegacyFactItem> LegacyBackfillPlan::decidedItems() const
{
    return backfillItemsWhere(reviewItems(), [](const LegacyFactItem &item) {
        // Either answer counts as decided, as long as the fact is still to be written; once it
        // exists, the item belongs to doneItems().
        return item.outcome.kind == OutcomeKind::Create || item.outcome.kind == OutcomeKind::Reject;
    });
}

QList<LegacyFactItem> LegacyBackfillPlan::doneItems() const
{
    return backfillItemsWhere(reviewItems(), [](const LegacyFactItem &item) {
        return item.outcome.kind == OutcomeKind::AlreadyExists;
    });
}

QList<LegacyFactItem> LegacyBackfillPlan::unreadableItems() const
{
    return backfillItemsWhere(reviewItems(), [](const LegacyFactItem &item) {
        return item.outcome.kind == OutcomeKind::Invalid;
    });
}

QMap<QString, int> LegacyBackfillPlan::heldBackItems() const
{
    QMap<QString, int> byReason;
    for (const LegacyFactItem &item : factItems()) {
        // A reason seen for the first time starts at 0, so three items held back for one reason
        // give a single entry of 3. Reasons that do not occur have no entry.
        if (item.outcome.isHeldBack())
            ++byReason[item.outcome.reason];
    }
    return byReason;
}

int LegacyBackfillPlan::invalidItemCount() const
{
    // Takes in ages, behaviors and items without a review reason, which unreadableItems() leaves
    // out.
    return int(backfillItemsWhere(factItems(), [](const LegacyFactItem &item) {
                   return item.outcome.kind == OutcomeKind::Invalid;
               }).size());
}

bool LegacyBackfillPlan::nothingLeftOpen() const
{
    for (const LegacyFactItem &item : factItems()) {
        // A single invalid item or planned rejection is enough for false; a plan without items
        // gives true.
        if (item.outcome.kind != OutcomeKind::AlreadyExists)
            return false;
    }
    return true;
}
