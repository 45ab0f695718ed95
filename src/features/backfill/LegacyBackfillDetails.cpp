/*
 * Turns a LegacyBackfillPlan into the German rows and lines that explain a backfill preview in
 * detail. The functions only read the plan they are given and keep nothing between calls. Three
 * groups come out of it: what will be created or exists already, what deviates or becomes a
 * proposal, and what is left behind with its reason. Pet names, dates and shared phrases come from
 * LegacyBackfillTexts, so that they read the same in every line.
 */
#include "features/backfill/LegacyBackfillDetails.h"

#include "domain/backfill/LegacyBackfillPlan.h"
#include "domain/pets/facts/PetFactKind.h"
#include "features/backfill/LegacyBackfillTexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using DetailsOutcome = LegacyFactOutcome::Kind;

bool legacyBackfillIsProposal(const PlannedLegacyFact &fact)
{
    return fact.status.known() == PetFactStatusValue::Proposed;
}

QString legacyBackfillKindLabel(LegacySourceField field)
{
    return PetFactKind(legacyFactKind(field)).germanLabel();
}

// Left behind means held back or invalid. leftBehindCounts() and leftBehindTotal() take the same
// two groups from the plan's own counts, so a change here has to be matched there.
bool legacyBackfillIsLeftBehind(const LegacyFactItem &item)
{
    return item.outcome.isHeldBack() || item.outcome.kind == DetailsOutcome::Invalid;
}

QString legacyBackfillLeftBehindReason(const LegacyFactItem &item)
{
    // Invalid items get the same fixed reason under which leftBehindCounts() adds them up, so that
    // lines and counts fit together.
    return item.outcome.kind == DetailsOutcome::Invalid ? LegacyBackfillTexts::unreadableReason()
                                                        : item.outcome.reason;
}

} // namespace

QString LegacyBackfillDetails::title()
{
    return u"Details der Vorschau"_s;
}

// Counts only items that will be created; proposals are a part of that number, not an addition.
// Three created items, one of them proposed, give "3 neu (davon 1 als Vorschlag)"; without
// proposals the bracket is left out.
LegacyBackfillDetails::Row LegacyBackfillDetails::countRow(const QString &title,
                                                           const QList<LegacyFactItem> &items)
{
    int created = 0;
    int proposals = 0;
    for (const LegacyFactItem &item : items) {
        if (item.outcome.kind != DetailsOutcome::Create)
            continue;
        ++created;
        // An outcome without a planned fact still counts as new, but cannot be a proposal.
        if (item.outcome.fact && legacyBackfillIsProposal(*item.outcome.fact))
            ++proposals;
    }
    QString value = QString::number(created) + u" neu"_s;
    if (proposals > 0)
        value += u" (davon "_s + QString::number(proposals) + u" als Vorschlag)"_s;
    return {title, value};
}

QList<LegacyBackfillDetails::Row> LegacyBackfillDetails::countRows(const LegacyBackfillPlan &plan)
{
    // Weights from both lists of the plan share one row, so they are joined before counting.
    return {countRow(u"Gewicht"_s, plan.weights + plan.noteWeights),
            countRow(u"Alter (am Tag des Besuchs)"_s, plan.ages),
            countRow(u"Verhalten beim Termin (Katzen)"_s, plan.behaviors)};
}

LegacyBackfillDetails::Row LegacyBackfillDetails::alreadyTakenRow(const LegacyBackfillPlan &plan)
{
    const QList<LegacyFactItem> items = plan.factItems();
    const auto taken = std::count_if(items.cbegin(), items.cend(), [](const LegacyFactItem &item) {
        return item.outcome.kind == DetailsOutcome::AlreadyExists;
    });
    return {u"Bereits übernommen"_s, QString::number(taken)};
}

QStringList LegacyBackfillDetails::unreadableLines(const LegacyBackfillPlan &plan)
{
    QStringList lines;
    for (const LegacyFactItem &item : plan.unreadableItems()) {
        lines.append(LegacyBackfillTexts::petName(item.petName) + u" · Gewicht „"_s + item.raw
                     + u"“ ("_s + LegacyBackfillTexts::date(item.observedOn)
                     + u") – nicht erkannt, bleibt nur in den Importdaten"_s);
    }
    return lines;
}

QStringList LegacyBackfillDetails::ageLines(const LegacyBackfillPlan &plan)
{
    QStringList lines;
    for (const LegacyFactItem &item : plan.ages) {
        // Lists only ambiguous ages whose pet match is usable; other ages get no line here.
        if (item.ageClass != LegacyAgeClass::Ambiguous || !item.match.isUsable())
            continue;
        lines.append(LegacyBackfillTexts::petName(item.petName) + u" · Alter „"_s + item.raw
                     + u"“ ("_s + LegacyBackfillTexts::date(item.observedOn)
                     + u") – bleibt nur in den Importdaten"_s);
    }
    return lines;
}

LegacyBackfillDetails::Row LegacyBackfillDetails::deviationRow(const LegacyBackfillPlan &plan)
{
    int count = 0;
    // The loop goes over pointers because a braced list cannot hold references.
    for (const QList<LegacyFieldItem> *items : {&plan.breeds, &plan.sexes, &plan.phones}) {
        for (const LegacyFieldItem &item : *items) {
            const LegacyFieldOutcome::Kind kind = item.outcome.kind;
            // Outcomes of other kinds are not counted as a deviation.
            if (kind == LegacyFieldOutcome::Kind::SafeFill || kind == LegacyFieldOutcome::Kind::Conflict
                || kind == LegacyFieldOutcome::Kind::Ambiguous)
                ++count;
        }
    }
    return {u"Rasse / Geschlecht / Telefon mit Abweichung (nur Information)"_s,
            QString::number(count)};
}

QString LegacyBackfillDetails::proposalNote()
{
    return u"Als Vorschlag („Abweichung prüfen“): jünger als ein vorhandener manueller oder "
           u"gebuchter Wert – in der Tierkarte „Übernehmen“ oder „Verwerfen“."_s;
}

QStringList LegacyBackfillDetails::proposalLines(const LegacyBackfillPlan &plan)
{
    QStringList lines;
    // A planned fact carries only the pet's id, so petName() looks its name up among the plan's
    // items.
    for (const PlannedLegacyFact &fact : plan.plannedFacts()) {
        if (!legacyBackfillIsProposal(fact))
            continue;
        lines.append(petName(fact.petID, plan) + u" · "_s + legacyBackfillKindLabel(fact.field)
                     + u": "_s + display(fact) + u" (Besuch "_s
                     + LegacyBackfillTexts::date(fact.observedOn) + u')');
    }
    return lines;
}

// Searches the four lists in turn and takes the name from the first item with this id. A pet that
// appears in none of them gets the general text for a missing name. Each call walks the lists
// again, which is worth knowing before using it for long ones.
QString LegacyBackfillDetails::petName(const QUuid &petID, const LegacyBackfillPlan &plan)
{
    for (const QList<LegacyFactItem> *items :
         {&plan.weights, &plan.noteWeights, &plan.ages, &plan.behaviors}) {
        for (const LegacyFactItem &item : *items) {
            if (item.petID == petID)
                return LegacyBackfillTexts::petName(item.petName);
        }
    }
    return LegacyBackfillTexts::noPetName();
}

QString LegacyBackfillDetails::display(const PlannedLegacyFact &fact)
{
    // A parsed weight wins over any text. Otherwise the text value is quoted, or the raw source
    // text when there is none.
    if (fact.weight)
        return fact.weight->germanDisplay();
    return u"„"_s + fact.textValue.value_or(fact.rawText) + u"“"_s;
}

// Gives one entry per reason, the most frequent first.
QList<LegacyBackfillDetails::Count> LegacyBackfillDetails::leftBehindCounts(const LegacyBackfillPlan &plan)
{
    QMap<QString, int> byReason = plan.heldBackItems();
    // Without the check, a plan with no invalid items would show that reason with a count of 0.
    // Adding instead of assigning keeps held-back items that already carry the same reason text.
    if (const int invalid = plan.invalidItemCount(); invalid > 0)
        byReason[LegacyBackfillTexts::unreadableReason()] += invalid;
    QList<Count> counts;
    for (auto it = byReason.cbegin(); it != byReason.cend(); ++it)
        counts.append({it.key(), it.value()});
    // QMap hands out its reasons sorted by text, and the stable sort keeps that order among equal
    // counts: a 2, b 5, c 2 becomes b 5, a 2, c 2.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count &a, const Count &b) { return a.count > b.count; });
    return counts;
}

// Adds up the same two sources as leftBehindCounts(), so it equals the sum of the counts shown
// there.
int LegacyBackfillDetails::leftBehindTotal(const LegacyBackfillPlan &plan)
{
    int total = plan.invalidItemCount();
    for (const int count : plan.heldBackItems())
        total += count;
    return total;
}

QStringList LegacyBackfillDetails::leftBehindLines(const LegacyBackfillPlan &plan)
{
    QStringList lines;
    // The lines keep the plan's order of items and are not grouped by reason as the counts are.
    for (const LegacyFactItem &item : plan.factItems()) {
        if (!legacyBackfillIsLeftBehind(item))
            continue;
        lines.append(LegacyBackfillTexts::petName(item.petName) + u" · "_s
                     + legacyBackfillKindLabel(item.field) + u" „"_s + item.raw + u"“ ("_s
                     + LegacyBackfillTexts::date(item.observedOn) + u") – "_s
                     + legacyBackfillLeftBehindReason(item));
    }
    return lines;
}
