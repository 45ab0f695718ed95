/*
 * Builds legacy weight items and planned facts with fixed content, and keeps a store in memory
 * over a plan that the test fills. A choice rewrites the outcome of the matching items in place,
 * and a commit raises the revision and signals it. Reads and applies are recorded before a set
 * error is thrown, so failed calls count too.
 */
#include "BackfillScreenFixture.h"

#include "domain/backfill/LegacyBackfillIdentity.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

LegacyFactItem backfillWeight(const QString &sourceKey, LegacyFactOutcome::Kind kind,
                              const QString &reason)
{
    LegacyFactItem item;
    item.field = LegacySourceField::Rasse;
    item.sourceKey = sourceKey;
    item.collection = u"Hunde"_s;
    // A version 5 UUID is computed from the key, so the same key gives the same pet in each call.
    item.petID = QUuid::createUuidV5(QUuid(), sourceKey);
    item.petName = u"Bello "_s + sourceKey;
    item.observedOn = CalendarDate::fromIsoString(u"2024-03-01"_s);
    item.raw = u"12,5 kg"_s;
    item.match = LegacyMatch::visit();
    // The parsed form of the raw text: 12,5 kg is 12500 g.
    item.weight = WeightValue{WeightQualifier::Exact, 12500, 12500};
    item.outcome.kind = kind;
    item.outcome.reason = reason;
    // The fact copies the item's fields, so it comes after they are set. Kinds other than Create
    // and Reject carry no fact.
    if (kind == LegacyFactOutcome::Kind::Create)
        item.outcome.fact = backfillFact(item, PetFactStatusValue::Active);
    if (kind == LegacyFactOutcome::Kind::Reject)
        item.outcome.fact = backfillFact(item, PetFactStatusValue::Rejected);
    return item;
}

LegacyFactItem backfillNoteWeight(const QString &sourceKey)
{
    LegacyFactItem item = backfillWeight(sourceKey, LegacyFactOutcome::Kind::NeedsReview,
                                         u"Gewicht nur in „Notizen“ erwähnt"_s);
    item.field = LegacySourceField::Notizen;
    item.raw = u"ca. 12 kg"_s;
    item.weight = WeightValue{WeightQualifier::Approx, 12000, 12000};
    // Kept apart from the outcome, because setDecision overwrites the outcome and needs this text
    // to put the item back to waiting.
    item.reviewReason = item.outcome.reason;
    item.context = u"wiegt ca. 12 kg, <b>lieb</b>"_s;
    return item;
}

PlannedLegacyFact backfillFact(const LegacyFactItem &item, PetFactStatusValue status)
{
    PlannedLegacyFact fact;
    // The status is not part of the id, so the active and the rejected fact of one item share it.
    fact.id = LegacyBackfillIdentity::factID(item.field, item.sourceKey);
    fact.field = item.field;
    fact.petID = item.petID.value_or(QUuid());
    fact.status = status;
    fact.observedOn = item.observedOn;
    fact.weight = item.weight;
    fact.rawText = item.raw;
    fact.sourceKey = item.sourceKey;
    return fact;
}

LegacyBackfillPlan BackfillTestStore::readPlan()
{
    ++planReads;
    if (planError)
        std::rethrow_exception(planError);
    return plan;
}

SyncCounts BackfillTestStore::readCounts()
{
    ++countReads;
    if (countsError)
        std::rethrow_exception(countsError);
    return counts;
}

void BackfillTestStore::setDecision(const QString &key, std::optional<LegacyReviewChoice> choice)
{
    // Recorded even when no item has the key, so a test can see a choice that hit nothing.
    decisions.insert(key, choice);
    for (QList<LegacyFactItem> *items : {&plan.weights, &plan.noteWeights}) {
        for (LegacyFactItem &item : *items) {
            if (LegacyBackfillIdentity::decisionKey(item.field, item.sourceKey) != key)
                continue;
            if (!choice) {
                item.outcome = LegacyFactOutcome::needsReview(item.reviewReason.value_or(QString()));
            } else if (*choice == LegacyReviewChoice::Apply) {
                item.outcome = LegacyFactOutcome::create(backfillFact(item, PetFactStatusValue::Active));
            } else {
                item.outcome = LegacyFactOutcome::reject(backfillFact(item, PetFactStatusValue::Rejected));
            }
        }
    }
    commit();
}

LegacyBackfillApplyResult BackfillTestStore::apply(const LegacyBackfillGate &gate)
{
    applies.append(gate);
    if (applyError)
        std::rethrow_exception(applyError);
    // The plan stays as it is; a test that wants the items applied must change it itself.
    commit();
    return applyResult;
}

void BackfillTestStore::commit()
{
    // Raised before the signal, so a listener that asks for the revision at once gets the new one.
    ++m_revision;
    Q_EMIT revisionChanged();
}
