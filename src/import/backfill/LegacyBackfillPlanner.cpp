/*
 * Turns the legacy rows into a plan of pet facts without writing anything. Each row is matched to
 * a pet or visit, its weight, notes, age and cat status cells become candidates, and each
 * candidate gets an outcome: created, rejected, already there, in need of review, ambiguous,
 * unmatched or invalid. The stored facts are indexed and the doubtful weights worked out over the
 * whole set of rows before the first row is judged. The input must stay unchanged meanwhile,
 * because the indexes point into it.
 */
#include "import/backfill/LegacyBackfillPlanner.h"

#include "base/text/UuidText.h"
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/legacy/LegacyField.h"
#include "domain/pets/facts/PetFactOrderKey.h"
#include "domain/pets/facts/PetFacts.h"
#include "domain/values/TextInput.h"
#include "import/backfill/LegacyBackfillRows.h"
#include "import/legacy/LegacyText.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVarLengthArray>

#include <array>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using FactStatusIndex = QHash<QUuid, PetFactStatus>;
using FactsByPet = QHash<QUuid, QList<const PetFactRecord *>>;
// A pet has few facts of one kind: they stay on the stack for each candidate.
using SameKindFacts = QVarLengthArray<const PetFactRecord *, 16>;

const QString noteWeightReason = u"Gewicht nur in „Notizen“ erwähnt"_s;
const QString ageWithoutUnitReason = u"Alter ohne Zahl/Einheit – bleibt nur in den Importdaten"_s;

// Built once per process; static locals are initialised safely from any thread.
const QRegularExpression &backfillAgeUsable()
{
    // Anchored at both ends, so the whole cell has to be one age: "ca. 3,5 jahre" and "8 wochen"
    // match, "3 jahre 2 monate" and "100 jahre" do not, the latter because at most two digits may
    // stand before the comma.
    static const QRegularExpression pattern = LegacyText::pattern(
        u"^(?:(?:ca\\.?|circa|etwa)\\s*)?[0-9]{1,2}(?:[.,][0-9]{1,2})?\\s*(?:jahre?|monate?|wochen?)$"_s,
        true, false);
    return pattern;
}

const QRegularExpression &backfillKgMention()
{
    // Not anchored, so it finds a weight inside running text and takes a range as one mention:
    // "ca. 4-5 kg" is captured whole. The closing word boundary keeps "5 kilometer" out.
    static const QRegularExpression pattern = LegacyText::pattern(
        u"(?:ca\\.?\\s*)?[0-9]{1,3}(?:[.,][0-9]{1,3})?\\s*(?:[-–]\\s*[0-9]{1,3}(?:[.,][0-9]{1,3})?\\s*)?(?:kg|kilo)\\b"_s,
        true, false);
    return pattern;
}

const QRegularExpression &backfillWhitespaceRun()
{
    static const QRegularExpression pattern(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

/** Lower case, words split at white space and joined with one blank. */
QString backfillTextKey(const std::optional<QString> &text)
{
    // A missing text and a blank one give the same empty key.
    return text.value_or(QString()).toLower().split(backfillWhitespaceRun(), Qt::SkipEmptyParts).join(u' ');
}

bool backfillSameValue(const PetFactRecord &fact, PetFactKindValue kind,
                       const std::optional<WeightValue> &weight, const std::optional<QString> &text)
{
    // Two missing weights do not count as the same value; both sides need one.
    if (kind == PetFactKindValue::Weight)
        return fact.weight && weight && *fact.weight == *weight;
    return backfillTextKey(fact.textValue) == backfillTextKey(text);
}

/** One fact candidate of a row; the fact id is worked out once per row and field. */
struct BackfillCandidate
{
    LegacySourceField field;
    // Row and match are only referred to, so a candidate must not outlive the rows it came from;
    // backfillItem copies what the plan keeps.
    const LegacySourceRow &row;
    const LegacyRowMatch &match;
    std::optional<QUuid> visitID;
    QUuid factID;
    std::optional<WeightValue> weight;
    std::optional<QString> text;
    QString raw;
    std::optional<QString> reviewReason;
};

/** The source label last made for each field; the rows of one table share it. */
class BackfillSourceLabels
{
public:
    QString of(const std::optional<QString> &collection, LegacySourceField field)
    {
        Made &made = m_made[size_t(field)];
        // The label is tested first because a fresh slot's collection is absent too: the first row
        // without a collection would otherwise pass for a hit and read a label that was never
        // made.
        if (!made.label || made.collection != collection)
            made = {collection, LegacyBackfillIdentity::sourceLabel(collection, field)};
        return *made.label;
    }

private:
    struct Made
    {
        std::optional<QString> collection;
        std::optional<QString> label;
    };
    // One slot per field, indexed by the enum's number, which must therefore stay below the length
    // of allLegacySourceFields.
    std::array<Made, allLegacySourceFields.size()> m_made;
};

struct BackfillIndexes
{
    const LegacyBackfillInput &input;
    FactStatusIndex statuses;
    // Pointers into input.facts; they hold only while that list is left alone.
    FactsByPet factsByPet;
    BackfillSourceLabels sourceLabels;
};

PetFactStatus backfillStatus(const BackfillCandidate &candidate, const SameKindFacts &sameKind)
{
    // Status facts skip the comparison with the current fact and so are never proposed.
    if (candidate.field == LegacySourceField::Status)
        return PetFactStatusValue::Active;
    // The new fact ranks as import (1) and the current one never does, so only the day and the
    // source rank can decide between them (creation time and id never come into it): the
    // active fact of another source with the highest of both stands for the current one.
    const PetFactRecord *current = nullptr;
    // The leading flag puts every dated fact above every undated one. Among dated facts the later
    // day wins, and the source rank counts only on the same day, so an undated fact of high rank
    // still loses to a dated one of low rank.
    const auto rankOf = [](const PetFactRecord &fact) {
        return std::tuple(fact.observedOn.has_value(), fact.observedOn, fact.source.rank());
    };
    for (const PetFactRecord *fact : sameKind) {
        if (fact->status != PetFactStatusValue::Active || fact->source == PetFactSourceValue::Import)
            continue;
        if (!current || rankOf(*current) < rankOf(*fact))
            current = fact;
    }
    if (!current)
        return PetFactStatusValue::Active;
    // A value that would displace today's current one from another source is only proposed.
    const std::optional<CalendarDate> &day = candidate.match.observedOn;
    const PetFactOrderKey newKey{{}, day ? std::optional(day->isoString()) : std::nullopt, 1, {}};
    const PetFactOrderKey currentKey{
        {}, current->observedOn ? std::optional(current->observedOn->isoString()) : std::nullopt,
        current->source.rank(), {}};
    return PetFacts::isMoreCurrent(newKey, currentKey) ? PetFactStatus(PetFactStatusValue::Proposed)
                                                       : PetFactStatus(PetFactStatusValue::Active);
}

// The order of the checks decides which reason is shown and keeps the later ones sound: a row
// refused by its match stops first, then one without a pet, whose id is dereferenced further down,
// then one already stored. Only what is left can ask for a review.
LegacyFactOutcome backfillOutcome(const BackfillCandidate &candidate, BackfillIndexes &indexes)
{
    const LegacyMatch &match = candidate.match.match;
    if (match.kind == LegacyMatch::Kind::Ambiguous)
        return LegacyFactOutcome::ambiguous(match.reason);
    if (match.kind == LegacyMatch::Kind::Unmatched)
        return LegacyFactOutcome::unmatched(match.reason);
    if (!candidate.row.petID)
        return LegacyFactOutcome::unmatched(u"ohne Tier"_s);
    // The id is made from field and source key alone, so a later run finds the fact of an earlier
    // one whatever status it has by then; one stored as rejected is not planned again.
    if (indexes.statuses.contains(candidate.factID))
        return LegacyFactOutcome::alreadyExists(u"bereits aus diesem Datensatz übernommen"_s);

    const PetFactKindValue kind = legacyFactKind(candidate.field);
    SameKindFacts sameKind;
    const auto petFacts = indexes.factsByPet.constFind(*candidate.row.petID);
    // A named empty list lets the conditional below yield a reference, so the pet's list is walked
    // without a copy.
    const QList<const PetFactRecord *> none;
    for (const PetFactRecord *fact : petFacts == indexes.factsByPet.cend() ? none : *petFacts) {
        // Only active and proposed facts count as present. A rejected fact with the same value
        // does not hold the row back, unless it has the same id, which was caught above.
        if (fact->kind == kind
            && (fact->status == PetFactStatusValue::Active || fact->status == PetFactStatusValue::Proposed))
            sameKind.append(fact);
    }
    for (const PetFactRecord *fact : sameKind) {
        // Two missing days compare equal, so an undated value is held back by an undated twin. The
        // same value on another day remains a new fact.
        if (fact->observedOn == candidate.match.observedOn
            && backfillSameValue(*fact, kind, candidate.weight, candidate.text))
            return LegacyFactOutcome::alreadyExists(u"gleicher Wert zum gleichen Datum vorhanden"_s);
    }

    bool skipped = false;
    // A candidate in doubt waits until a decision is stored under its field and source key. Skip
    // does not drop it: the fact is built like the others, but as a rejected one. Any other choice
    // lets it through to the usual status.
    if (candidate.reviewReason) {
        const auto decision = indexes.input.decisions.constFind(
            LegacyBackfillIdentity::decisionKey(candidate.field, candidate.row.sourceKey));
        if (decision == indexes.input.decisions.cend())
            return LegacyFactOutcome::needsReview(*candidate.reviewReason);
        skipped = *decision == LegacyReviewChoice::Skip;
    }

    PlannedLegacyFact fact;
    fact.id = candidate.factID;
    fact.field = candidate.field;
    fact.petID = *candidate.row.petID;
    fact.visitID = candidate.visitID;
    fact.status = skipped ? PetFactStatus(PetFactStatusValue::Rejected) : backfillStatus(candidate, sameKind);
    fact.observedOn = candidate.match.observedOn;
    fact.weight = candidate.weight;
    // A fact carries a weight or a text, not both; the raw text is kept either way.
    fact.textValue = candidate.weight ? std::nullopt : candidate.text;
    fact.rawText = candidate.raw;
    fact.sourceKey = candidate.row.sourceKey;
    fact.sourceLabel = indexes.sourceLabels.of(candidate.row.collection, candidate.field);
    return skipped ? LegacyFactOutcome::reject(std::move(fact)) : LegacyFactOutcome::create(std::move(fact));
}

/** The item of a candidate; invalid cells keep their outcome without asking the store. */
LegacyFactItem backfillItem(const BackfillCandidate &candidate, BackfillIndexes &indexes,
                            std::optional<LegacyFactOutcome> outcome,
                            const std::optional<QString> &petName)
{
    LegacyFactItem item;
    item.field = candidate.field;
    item.sourceKey = candidate.row.sourceKey;
    item.collection = candidate.row.collection;
    item.petID = candidate.row.petID;
    item.petName = petName;
    item.visitID = candidate.visitID;
    item.observedOn = candidate.match.observedOn;
    item.raw = candidate.raw;
    item.match = candidate.match.match;
    item.outcome = outcome ? std::move(*outcome) : backfillOutcome(candidate, indexes);
    item.weight = candidate.weight;
    item.reviewReason = candidate.reviewReason;
    // Looked up apart from the outcome, so an item that was invalid or stopped at its match still
    // shows the status of a fact stored under its id.
    if (const auto status = indexes.statuses.constFind(candidate.factID); status != indexes.statuses.cend())
        item.existingFactStatus = *status;
    return item;
}

void addBackfillVisitTexts(const LegacySourceRow &row, const LegacyRowMatch &match,
                           const LegacyBackfillInput &input, QList<LegacyVisitTextCheck> &checks)
{
    if (match.match.kind != LegacyMatch::Kind::Visit || !row.visitID)
        return;
    const auto visit = input.visits.constFind(*row.visitID);
    if (visit == input.visits.cend())
        return;
    const std::pair<LegacyField, const std::optional<QString> *> columns[] = {
        {LegacyField::Character, &visit->behaviorNote},
        {LegacyField::Notes, &visit->visitNote},
    };
    for (const auto &[column, note] : columns) {
        const QString old = row.values.value(column).value_or(QString()).trimmed();
        if (old.isEmpty())
            continue;
        const QString today = note->value_or(QString()).trimmed();
        // Containing the old text is enough for Same, so a note that was only added to does not
        // count as changed: with "scheu" in the source, "scheu, kratzt" is Same and "ruhig" is
        // ChangedLater. Upper and lower case are told apart.
        const auto state = today.isEmpty()   ? LegacyVisitTextCheck::State::VisitEmpty
                         : today.contains(old) ? LegacyVisitTextCheck::State::Same
                                               : LegacyVisitTextCheck::State::ChangedLater;
        checks.append({column, row.sourceKey, state});
    }
}

/** An at sign in any of the fourteen columns; other cells of the page do not count. */
bool backfillRowHasEmail(const LegacySourceRow &row)
{
    const QMap<QString, QString> &cells = row.values.values();
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell) {
        // The search for the sign comes first, so only cells that have one need the name lookup.
        // The first hit ends the walk, and a row counts once however many such cells it holds.
        if (cell.value().contains(u'@') && LegacyFields::fromName(cell.key()))
            return true;
    }
    return false;
}

void countBackfillMatch(const LegacyMatch &match, LegacyBackfillPlan &plan)
{
    // Each row lands in one of three tallies. Refused rows are grouped by their reason text, so
    // rewording a reason in match() also changes the keys of the plan.
    switch (match.kind) {
    case LegacyMatch::Kind::Visit:
    case LegacyMatch::Kind::PetOnly:
        ++plan.matchedRows;
        return;
    case LegacyMatch::Kind::Unmatched:
        ++plan.unmatchedRows[match.reason];
        return;
    case LegacyMatch::Kind::Ambiguous:
        ++plan.ambiguousRows[match.reason];
        return;
    }
}

} // namespace

// Prepares the indexes and review reasons over all rows, then turns each row into at most three
// items: one weight, from the field or from the notes, one age and, for cats, one behaviour. Items
// that create nothing stay in the plan with their outcome, so it also accounts for what is left
// out.
LegacyBackfillPlan LegacyBackfillPlanner::plan(const LegacyBackfillInput &input)
{
    LegacyBackfillPlan plan;
    const LegacyBackfillRows rows(input.rows, input, true);

    BackfillIndexes indexes{input, {}, {}, {}};
    indexes.statuses.reserve(input.facts.size());
    for (const PetFactRecord &fact : input.facts) {
        // Should an id occur twice, its first record gives the status; both records still enter
        // the pet's list.
        if (!indexes.statuses.contains(fact.id))
            indexes.statuses.insert(fact.id, fact.status);
        indexes.factsByPet[fact.petID].append(&fact);
    }
    // Has to come before the loop: whether a weight is doubtful can depend on rows further down
    // that belong to the same pet.
    const QHash<QString, QString> reasons = weightReviewReasons(rows);
    plan.weights.reserve(rows.size());
    plan.ages.reserve(rows.size());

    // Indexed by the number of the enum value, so the order here must follow that of
    // SourceResolution.
    const QString resolutionTexts[] = {enumRawValue(SourceResolution::Imported),
                                       enumRawValue(SourceResolution::Deferred),
                                       enumRawValue(SourceResolution::EmptyPage)};
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const LegacySourceRow &row = rows.row(position);
        const LegacyRowMatch &match = rows.match(position);
        ++plan.recordsByResolution[resolutionTexts[size_t(row.resolution)]];
        countBackfillMatch(match.match, plan);

        const LegacyBackfillInput::Pet *pet = rows.pet(position);
        const std::optional<QString> petName = pet ? pet->name : std::nullopt;
        // A row can still name a visit that is gone. Its match is then to the pet only, and the id
        // is dropped here rather than carried into the fact.
        const std::optional<QUuid> visitID =
            match.match.kind == LegacyMatch::Kind::Visit ? row.visitID : std::nullopt;
        const auto candidate = [&](LegacySourceField field) {
            return BackfillCandidate{field, row, match, visitID,
                                     LegacyBackfillIdentity::factID(field, row.sourceKey),
                                     std::nullopt, std::nullopt, {}, std::nullopt};
        };

        // "Rasse": the weight the import read beside the breed.
        const std::optional<QString> &weightText = rows.weightText(position);
        // Text that gives no weight still makes an item, marked invalid, so the unreadable cell
        // shows up in the plan.
        if (weightText) {
            BackfillCandidate rasse = candidate(LegacySourceField::Rasse);
            rasse.weight = rows.weight(position);
            rasse.raw = *weightText;
            if (const auto reason = reasons.constFind(row.sourceKey); reason != reasons.cend())
                rasse.reviewReason = *reason;
            plan.weights.append(backfillItem(
                rasse, indexes, rasse.weight ? std::nullopt : std::optional(LegacyFactOutcome::invalid()),
                petName));
        }

        // "Notizen": a kilogram mention in the free text, unless "Rasse" gives a weight already.
        const QString notes = row.values.value(LegacyField::Notes).value_or(QString());
        if (const std::optional<QString> mention = kgMention(notes)) {
            // The presence of the field's text decides, not whether it could be read: beside an
            // invalid weight in "Rasse", the mention in the notes is still only counted.
            if (weightText) {
                ++plan.noteWeightsAlsoInField;
            } else {
                BackfillCandidate notizen = candidate(LegacySourceField::Notizen);
                notizen.weight = WeightValue::parse(*mention);
                notizen.raw = *mention;
                // Every note weight carries a reason, so none becomes a fact before a decision on
                // it is stored.
                notizen.reviewReason = noteWeightReason;
                LegacyFactItem item = backfillItem(
                    notizen, indexes,
                    notizen.weight ? std::nullopt : std::optional(LegacyFactOutcome::invalid()), petName);
                item.context = notes;
                plan.noteWeights.append(std::move(item));
            }
        }

        // "Alter": only a number with a unit becomes a fact.
        const QString ageCell = row.values.value(LegacyField::Age).value_or(QString());
        if (const std::optional<QString> age = TextInput::optional(ageCell)) {
            BackfillCandidate alter = candidate(LegacySourceField::Alter);
            alter.text = age;
            alter.raw = ageCell;
            const LegacyAgeClass ageClass = classifyAge(*age);
            // Stays empty for a usable age, which makes backfillItem work out the outcome from
            // match and store; the two other classes bring theirs along.
            std::optional<LegacyFactOutcome> outcome;
            if (ageClass == LegacyAgeClass::Ambiguous)
                outcome = LegacyFactOutcome::ambiguous(ageWithoutUnitReason);
            else if (ageClass == LegacyAgeClass::Invalid)
                outcome = LegacyFactOutcome::invalid();
            LegacyFactItem item = backfillItem(alter, indexes, std::move(outcome), petName);
            item.ageClass = ageClass;
            plan.ages.append(std::move(item));
        }

        // "Status" of the cats table: the cat's behaviour at the appointment.
        if (row.collectionSpecies() == PetSpeciesValue::Cat) {
            const QString statusCell = row.values.value(LegacyField::SourceStatus).value_or(QString());
            if (const std::optional<QString> status = TextInput::optional(statusCell)) {
                BackfillCandidate behavior = candidate(LegacySourceField::Status);
                // No format check or review reason applies here: the text goes straight to the
                // checks in backfillOutcome.
                behavior.text = status;
                behavior.raw = statusCell;
                plan.behaviors.append(backfillItem(behavior, indexes, std::nullopt, petName));
            }
        }

        if (backfillRowHasEmail(row))
            ++plan.emailsInSource;
        addBackfillVisitTexts(row, match, input, plan.visitTexts);
    }

    plan.breeds = petFields(rows, LegacyFieldItem::Field::Breed);
    plan.sexes = petFields(rows, LegacyFieldItem::Field::Sex);
    plan.phones = phoneFields(rows, input.contactsByClient);
    return plan;
}

// The checks run from the row outwards: how it was resolved, whether its pet exists, whether the
// species agrees, and last the visit. A refusal still carries the day read from the source, so
// that the item can show it.
LegacyRowMatch LegacyBackfillPlanner::match(const LegacySourceRow &row, const LegacyBackfillInput &input)
{
    const std::optional<CalendarDate> sourceDay =
        row.interpretation && row.interpretation->visitDate
        ? CalendarDate::fromIsoString(*row.interpretation->visitDate) : std::nullopt;
    const auto refused = [&](LegacyMatch match) { return LegacyRowMatch{std::move(match), sourceDay}; };
    if (row.resolution == SourceResolution::Deferred)
        return refused(LegacyMatch::unmatched(u"zurückgestellt (nie importiert)"_s));
    if (row.resolution == SourceResolution::EmptyPage)
        return refused(LegacyMatch::unmatched(u"leere Seite"_s));
    if (!row.petID)
        return refused(LegacyMatch::unmatched(u"ohne Tier"_s));
    const auto pet = input.pets.constFind(*row.petID);
    if (pet == input.pets.cend())
        return refused(LegacyMatch::unmatched(u"Tier nicht mehr vorhanden"_s));
    const PetSpecies tableSpecies = row.collectionSpecies();
    // A table without a known species skips the check. A mismatch is ambiguous rather than
    // unmatched, since the pet itself does exist.
    if (tableSpecies != PetSpeciesValue::Unknown && !(pet->species == tableSpecies))
        return refused(LegacyMatch::ambiguous(u"Tierart der Karte passt nicht zur Tabelle "_s
                                              + row.collection.value_or(QString())));
    // A visit that no longer exists is no refusal: the row falls through to the pet alone, with
    // the source's day.
    if (row.visitID) {
        if (const auto visit = input.visits.constFind(*row.visitID); visit != input.visits.cend()) {
            if (visit->petID != row.petID)
                return refused(LegacyMatch::ambiguous(u"Besuch gehört inzwischen zu einem anderen Tier"_s));
            // The visit's own date goes first: if the source says 3 March and the visit 5 March,
            // the fact gets 5 March. The source's day only fills in for a visit without a date.
            return {LegacyMatch::visit(), visit->date ? visit->date : sourceDay};
        }
    }
    return {LegacyMatch::petOnly(), sourceDay};
}

QHash<QString, QString> LegacyBackfillPlanner::weightReviewReasons(const QList<LegacySourceRow> &rows,
                                                                   const LegacyBackfillInput &input)
{
    return weightReviewReasons(LegacyBackfillRows(rows, input, false));
}

// Works in two passes: the first marks heavy cats and gathers the usable weights of each pet, the
// second compares the weights of one pet with each other. The cat check takes the upper end of a
// range, so 8 to 10 kg is marked as well.
QHash<QString, QString> LegacyBackfillPlanner::weightReviewReasons(const LegacyBackfillRows &rows)
{
    QHash<QString, QString> reasons;
    QHash<QUuid, QList<std::pair<QString, WeightValue>>> byPet;
    QList<QUuid> petOrder;
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const LegacySourceRow &row = rows.row(position);
        const std::optional<WeightValue> &weight = rows.weight(position);
        // A weight on a refused row counts nowhere, so a row whose pet is in doubt cannot make
        // that pet's history look uneven.
        if (!weight || !rows.match(position).match.isUsable() || !row.petID)
            continue;
        const LegacyBackfillInput::Pet *pet = rows.pet(position);
        if (!pet)
            continue;
        // 10 kg itself is already doubtful for a cat.
        if (pet->species == PetSpeciesValue::Cat && weight->maxGrams >= 10'000)
            reasons.insert(row.sourceKey, u"Katze ab 10 kg – bitte prüfen"_s);
        auto &entries = byPet[*row.petID];
        // QHash has no fixed iteration order; this list keeps the pets in the order of their first
        // usable weight.
        if (entries.isEmpty())
            petOrder.append(*row.petID);
        entries.append({row.sourceKey, *weight});
    }
    for (const QUuid &petID : petOrder) {
        const auto &entries = byPet[petID];
        if (entries.size() < 2)
            continue;
        int64_t low = std::numeric_limits<int64_t>::max();
        int64_t high = 0;
        for (const auto &[key, weight] : entries) {
            // A range counts by its middle: 4 to 5 kg gives (4000 + 5000) / 2 = 4500 g.
            const int64_t midpoint = (weight.minGrams + weight.maxGrams) / 2;
            low = std::min(low, midpoint);
            high = std::max(high, midpoint);
        }
        // The heaviest has to reach twice the lightest: 4500 g and 9000 g are flagged, 4500 g and
        // 8999 g are not. A lowest midpoint of 0 is left out, since twice zero would flag any
        // history.
        if (low <= 0 || high < 2 * low)
            continue;
        const QString history = u"Gewichtsverlauf uneinheitlich ("_s + WeightValue::kilograms(low)
            + u" kg … "_s + WeightValue::kilograms(high) + u" kg)"_s;
        QSet<QString> marked;
        // All of the pet's rows are marked, not just the two extremes. A key that occurs twice
        // gets the text once, and a cat reason from the first pass stays in front, joined with ";
        // ".
        for (const auto &[key, weight] : entries) {
            if (marked.contains(key))
                continue;
            marked.insert(key);
            const auto existing = reasons.constFind(key);
            reasons.insert(key, existing == reasons.cend() ? history : *existing + u"; "_s + history);
        }
    }
    return reasons;
}

// A number with a unit is Usable, a bare number or plain words are Ambiguous, and the rest is
// Invalid. Empty text ends as Ambiguous, because it holds no character that fails the last test.
LegacyAgeClass LegacyBackfillPlanner::classifyAge(const QString &text)
{
    // Composed first, so that a letter typed with a combining accent counts as one letter;
    // plain Latin-1 text is composed already.
    QString cleaned = text.trimmed();
    const bool latin1 = std::all_of(cleaned.cbegin(), cleaned.cend(), [](QChar c) { return c.unicode() < 0x100; });
    if (!latin1)
        cleaned = cleaned.normalized(QString::NormalizationForm_C);
    cleaned.replace(backfillWhitespaceRun(), u" "_s);
    if (backfillAgeUsable().isValid() && backfillAgeUsable().match(cleaned).hasMatch())
        return LegacyAgeClass::Usable;
    // Whole code points, so that a character outside the basic plane is judged once and not as two
    // halves. The number test also accepts characters such as "½".
    const QList<uint> scalars = cleaned.toUcs4();
    const bool hasNumber = std::any_of(scalars.cbegin(), scalars.cend(),
                                       [](uint c) { return QChar::isNumber(char32_t(c)); });
    // A number anywhere switches the allowed set: "3,5" and "unbekannt" both pass as plain, while
    // "3 jahre alt" mixes digits with letters and "?" is in neither set, so both are Invalid.
    const bool plain = std::all_of(scalars.cbegin(), scalars.cend(), [&](uint c) {
        if (hasNumber)
            return QChar::isNumber(char32_t(c)) || c == u',' || c == u'.';
        return QChar::isLetter(char32_t(c)) || c == u' ' || c == u'.' || c == u'!';
    });
    return plain ? LegacyAgeClass::Ambiguous : LegacyAgeClass::Invalid;
}

std::optional<QString> LegacyBackfillPlanner::kgMention(const QString &notes)
{
    // Most notes name no weight: a plain search spares them the expression.
    if (!notes.contains(u"kg"_s, Qt::CaseInsensitive) && !notes.contains(u"kilo"_s, Qt::CaseInsensitive))
        return std::nullopt;
    if (!backfillKgMention().isValid())
        return std::nullopt;
    // Only the first mention counts, returned as written for the caller to parse: "erst 4 kg,
    // jetzt 5 kg" gives "4 kg".
    const QRegularExpressionMatch found = backfillKgMention().match(notes);
    return found.hasMatch() ? std::optional(found.captured()) : std::nullopt;
}
