/*
 * Reads and changes the facts recorded for pets and visits. Lists for a pet and of proposals leave
 * out what the trash hides, while lookups by fact or by visit return rows as stored. Each write
 * runs inside performCommit, checks there that the cards concerned are not in the trash, changes
 * the row and queues the names of the changed fields for the outbox. Edits compare the form's
 * draft with the baseline it started from and with the current row.
 */
#include "repositories/CRMRepository.h"

#include "domain/pets/facts/PetFactOrderKey.h"
#include "domain/pets/facts/PetFacts.h"
#include "domain/pets/WeightValue.h"
#include "domain/values/TextInput.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"
#include "sync/fields/BookingFieldNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType factKind = SyncEntityType::PetObservation;

QList<PetObservationMO *> fetchFacts(StoreContext &context, const Condition &condition)
{
    return context.fetch<PetObservationMO>(FetchRequest(PetObservationMO::entityName, condition));
}

/** The fact to change; one of a pet or visit in the trash is as frozen as its card. */
PetObservationMO &requireFact(StoreContext &context, const QUuid &id)
{
    auto *row = context.fetchObject<PetObservationMO>(PetObservationMO::entityName, id);
    if (!row)
        throw CRMError::notFound(factKind);
    // Pet and visit are both optional and checked separately: a fact of a live pet is still
    // refused if its visit is in the trash.
    if (const std::optional<QUuid> petID = row->petID())
        CRMRepository::requireNotDeleted(SyncEntityType::Pet, *petID, context);
    if (const std::optional<QUuid> visitID = row->visitID())
        CRMRepository::requireNotDeleted(SyncEntityType::Visit, *visitID, context);
    return *row;
}

QString activeText()
{
    return enumRawValue(PetFactStatusValue::Active);
}

std::optional<QString> factDay(const PetFactDraft &draft)
{
    return draft.observedOn ? std::optional(draft.observedOn->isoString()) : std::nullopt;
}

/** The draft's text that carries the value of its kind. */
QString factValueText(const PetFactDraft &draft)
{
    // Lets an edit compare a single text whatever the kind; for a weight that is the typed text,
    // not the grams.
    if (draft.kind == PetFactKindValue::Weight)
        return draft.weightText;
    return draft.kind == PetFactKindValue::Rabies ? draft.rabies : draft.text;
}

/** The payload field an edit conflict of the value names. */
QString factValueField(const PetFactKind &kind)
{
    // A weight fills several columns, but a conflict is reported under the minimum alone. Rabies
    // and free text share textValue.
    return kind == PetFactKindValue::Weight ? u"weightMinGrams"_s : u"textValue"_s;
}

/** The value columns by the draft's kind: a weight with the text it was read from, else the text. */
void applyFactValue(const PetFactDraft &draft, PetObservationMO &fact)
{
    // Stays empty for other kinds and for a weight text that does not parse; the three weight
    // columns are then cleared together, so no half of an old weight remains.
    const std::optional<WeightValue> weight =
        draft.kind == PetFactKindValue::Weight ? WeightValue::parse(draft.weightText) : std::nullopt;
    fact.setWeightQualifier(weight ? std::optional(enumRawValue(weight->qualifier)) : std::nullopt);
    fact.setWeightMinGrams(weight ? std::optional(weight->minGrams) : std::nullopt);
    fact.setWeightMaxGrams(weight ? std::optional(weight->maxGrams) : std::nullopt);
    if (draft.kind == PetFactKindValue::Weight) {
        fact.setTextValue(std::nullopt);
        // The typed text is kept beside the grams, as the edit form's weight text is compared as
        // text.
        fact.setRawText(TextInput::optional(draft.weightText));
        return;
    }
    // The rabies value is stored as it stands, while free text goes through TextInput and may end
    // up as null.
    fact.setTextValue(draft.kind == PetFactKindValue::Rabies ? std::optional(draft.rabies)
                                                             : TextInput::optional(draft.text));
    // Booking and legacy facts keep the text they were read from; a hand-made one has none.
    if (fact.sourceKind() == enumRawValue(PetFactSourceValue::Manual))
        fact.setRawText(std::nullopt);
}

} // namespace

// Reads

PetFactSummary CRMRepository::petFacts(const QUuid &petID) const
{
    const QList<PetObservationMO *> rows =
        fetchFacts(m_persistence.context(), Condition::equals(u"petID"_s, petID));
    const DeletionIndex hidden = deletionIndex();
    PetFactSummary summary;
    // A pet in the trash gives an empty summary, the same as a pet without facts.
    if (hidden.petIDs.contains(petID))
        return summary;
    for (const PetObservationMO *row : rows) {
        const std::optional<QUuid> visitID = row->visitID();
        // Facts without a visit skip this test and stay visible.
        if (visitID && hidden.visitIDs.contains(*visitID))
            continue;
        summary.facts.append(row->makeRecord());
    }
    return summary;
}

// The trash is not asked here, so a fact of a deleted pet or visit is still found. Empty means no
// row has this id.
std::optional<PetFactRecord> CRMRepository::petFact(const QUuid &id) const
{
    auto *row = m_persistence.context().fetchObject<PetObservationMO>(PetObservationMO::entityName, id);
    return row ? std::optional(row->makeRecord()) : std::nullopt;
}

// Returns the visit's facts in any status, without asking the trash.
QList<PetFactRecord> CRMRepository::visitFacts(const QUuid &visitID) const
{
    QList<PetFactRecord> facts;
    for (const PetObservationMO *row :
         fetchFacts(m_persistence.context(), Condition::equals(u"visitID"_s, visitID)))
        facts.append(row->makeRecord());
    return facts;
}

// Covers the proposals of all pets, so unlike petFacts the pet has to be looked up in the trash
// row by row.
QList<PetFactRecord> CRMRepository::proposedFacts() const
{
    const QList<PetObservationMO *> rows = fetchFacts(
        m_persistence.context(), Condition::equals(u"status"_s, enumRawValue(PetFactStatusValue::Proposed)));
    const DeletionIndex hidden = deletionIndex();
    QList<PetFactRecord> facts;
    for (const PetObservationMO *row : rows) {
        const std::optional<QUuid> petID = row->petID();
        const std::optional<QUuid> visitID = row->visitID();
        // Either card in the trash is enough to hide the proposal. A proposal without pet and
        // visit passes.
        if ((petID && hidden.petIDs.contains(*petID)) || (visitID && hidden.visitIDs.contains(*visitID)))
            continue;
        facts.append(row->makeRecord());
    }
    return facts;
}

// Writes

QUuid CRMRepository::recordFact(const QUuid &petID, const PetFactDraft &draft)
{
    // Checked before the commit opens, so an invalid draft never touches the store.
    const QStringList issues = draft.issues();
    if (!issues.isEmpty())
        throw CRMError::tagInvalid(issues);
    // Made outside the commit so that it can be returned once the commit is through.
    const QUuid id = QUuid::createUuid();
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // The trash is checked before the row is looked for, so a deleted pet is reported as
        // deleted and not as missing.
        requireNotDeleted(SyncEntityType::Pet, petID, commit.context);
        if (!commit.context.fetchObject(PetMO::entityName, petID))
            throw CRMError::notFound(SyncEntityType::Pet);
        auto &fact = NewRow::insert<PetObservationMO>(commit.context);
        fact.setId(id);
        fact.setPetID(petID);
        fact.setKind(draft.kind.rawValue());
        // A fact entered by hand is active at once and needs no acceptProposedFact.
        fact.setStatus(activeText());
        fact.setSourceKind(enumRawValue(PetFactSourceValue::Manual));
        fact.setSourceLabel(std::nullopt);
        fact.setIntakeID(std::nullopt);
        fact.setVisitID(std::nullopt);
        // Must come after setSourceKind: applyFactValue reads the source kind to decide whether
        // the raw text is cleared.
        apply(draft, fact);
        fact.stampNew(commit.now);
        fact.setIsDemoRecord(false);
        // Comes after the setters, since the payload is made from the row as it stands at this
        // point.
        OutboxWriter::enqueue(fact.makePayload(), MutationOperation::Create,
                              BookingFieldNames::observationAll(), std::nullopt, 1, commit);
    });
    return id;
}

// Merges field by field: the baseline is what the form was opened with, current is what the row
// holds now, and the draft is what the user wants. Conflicts are gathered over value, day and note
// and thrown together, so the user learns of all of them at once. The result tells whether
// anything was saved.
SaveOutcome CRMRepository::editFact(const QUuid &id, const PetFactDraft &draft,
                                   const PetFactDraft &baseline)
{
    const QStringList issues = draft.issues();
    if (!issues.isEmpty())
        throw CRMError::tagInvalid(issues);
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PetObservationMO &fact = requireFact(commit.context, id);
        // The row is turned into a draft so that all three sides are compared in the same form.
        const PetFactDraft current = PetFactDraft::fromRecord(fact.makeRecord());
        // A form of another kind would write its value into the wrong fields (a weight over an age).
        if (draft.kind != current.kind || baseline.kind != current.kind)
            throw CRMError::editConflict(factKind, {u"kind"_s});
        // Taken before the first setter; it is the reference for finding out what really changed.
        const PetObservationPayloadV5 before = fact.makePayload();
        EditMerge merge;
        const QString value = factValueText(draft);
        if (merge.shouldWrite(factValueField(draft.kind), value, factValueText(baseline),
                              factValueText(current), value, factValueText(current)))
            applyFactValue(draft, fact);
        if (merge.shouldWrite(u"observedOn"_s, draft.observedOn, baseline.observedOn,
                              current.observedOn, draft.observedOn, current.observedOn))
            fact.setObservedOn(factDay(draft));
        // The last two arguments compare the note as it would be stored with the one in the row,
        // not the raw form text.
        if (merge.shouldWrite(u"note"_s, draft.note, baseline.note, current.note,
                              TextInput::optional(draft.note), fact.note()))
            fact.setNote(TextInput::optional(draft.note));
        // Has to follow the last shouldWrite and precede the queueing, or a conflict could be
        // missed or a conflicting change be queued.
        merge.throwIfConflicting(factKind);
        // Comes from the payloads and not from the merge, because one edited value can change
        // several fields: a new weight text can alter grams, qualifier and raw text together.
        const QStringList changed = changedFactFields(before, fact.makePayload());
        if (changed.isEmpty()) {
            // A column rewritten in a form the payload reads the same is no correction either.
            commit.context.rollback();
            return SaveOutcome::Unchanged;
        }
        enqueueFactUpdate(fact, changed, commit);
        return SaveOutcome::Saved;
    });
}

void CRMRepository::setFactStatus(const QUuid &id, const PetFactStatus &status)
{
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PetObservationMO &fact = requireFact(commit.context, id);
        // Setting the same status again queues nothing.
        if (fact.status() == status.rawValue())
            return;
        fact.setStatus(status.rawValue());
        enqueueFactUpdate(fact, {u"status"_s}, commit);
    });
}

// Makes the fact active and rejects those active facts of the same pet and kind that would still
// rank above it. Every changed row is queued on its own, within one commit.
void CRMRepository::acceptProposedFact(const QUuid &id)
{
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PetObservationMO &accepted = requireFact(commit.context, id);
        const std::optional<QUuid> petID = accepted.petID();
        const std::optional<QString> kind = accepted.kind();
        // Without pet and kind there is nothing to compare the fact with, so it is treated as not
        // found.
        if (!petID || !kind)
            throw CRMError::notFound(factKind);
        // A fact that is active already skips this step, but the facts above it are still rejected
        // below.
        if (accepted.status() != activeText()) {
            accepted.setStatus(activeText());
            enqueueFactUpdate(accepted, {u"status"_s}, commit);
        }
        const QList<PetObservationMO *> active = fetchFacts(
            commit.context, Condition::equals(u"petID"_s, *petID) && Condition::equals(u"kind"_s, *kind)
                                && Condition::equals(u"status"_s, activeText()));
        const PetFactOrderKey acceptedKey = PetFactOrderKey::of(accepted.makeRecord());
        for (PetObservationMO *other : active) {
            // The accepted fact is active by now and can be among the fetched rows; it must not be
            // measured against itself.
            if (other == &accepted)
                continue;
            // Only facts that would outrank the accepted one give way; older ones stay active.
            if (!PetFacts::isMoreCurrent(PetFactOrderKey::of(other->makeRecord()), acceptedKey))
                continue;
            // With active facts A and B of which only B ranks as more current than the accepted
            // one, B is rejected and A stays active.
            other->setStatus(enumRawValue(PetFactStatusValue::Rejected));
            enqueueFactUpdate(*other, {u"status"_s}, commit);
        }
    });
}

void CRMRepository::appendFactToPetNote(const QUuid &factID)
{
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PetObservationMO &fact = requireFact(commit.context, factID);
        const std::optional<QUuid> petID = fact.petID();
        const std::optional<QString> text = fact.textValue();
        auto *pet = petID ? commit.context.fetchObject<PetMO>(PetMO::entityName, *petID) : nullptr;
        // Needs a text value as well as a pet. A weight is stored with a null text value, so it
        // cannot be appended and ends here.
        if (!text || !pet)
            throw CRMError::notFound(factKind);
        const QString line = *text + u" ("_s + fact.makeRecord().provenanceDisplay() + u')';
        const QString note = pet->note().value_or(QString());
        // Makes a second call harmless: the line is already there, so nothing is written or
        // queued.
        if (note.contains(line))
            return;
        // Written over whatever the note holds now: appending loses nothing of it.
        pet->setNote(note.isEmpty() ? line : note + u'\n' + line);
        // The queued change is one of the pet's note; the fact itself stays as it is.
        RowMerge::queueUpdate(*pet, {u"note"_s}, commit,
                              [&] { return EntityPayload(pet->makePayload()); });
    });
}

// Helpers

void CRMRepository::apply(const PetFactDraft &draft, PetObservationMO &fact)
{
    // Sets day, note and value only. Pet, kind, status and source are the caller's business, and
    // the source kind must be in place beforehand.
    fact.setObservedOn(factDay(draft));
    fact.setNote(TextInput::optional(draft.note));
    applyFactValue(draft, fact);
}

// Covers the fields an edit can write. Kind, status, pet and visit are left out because editFact
// does not change them; a new editable field has to be added here, or its change would count as
// none.
QStringList CRMRepository::changedFactFields(const PetObservationPayloadV5 &before,
                                             const PetObservationPayloadV5 &after)
{
    QStringList changed;
    const auto compare = [&](const QString &name, const auto &a, const auto &b) {
        if (a != b)
            changed.append(name);
    };
    compare(u"observedOn"_s, before.observedOn, after.observedOn);
    compare(u"weightMinGrams"_s, before.weightMinGrams, after.weightMinGrams);
    compare(u"weightMaxGrams"_s, before.weightMaxGrams, after.weightMaxGrams);
    compare(u"weightQualifier"_s, before.weightQualifier, after.weightQualifier);
    compare(u"textValue"_s, before.textValue, after.textValue);
    compare(u"rawText"_s, before.rawText, after.rawText);
    compare(u"note"_s, before.note, after.note);
    return changed;
}

void CRMRepository::enqueueFactUpdate(PetObservationMO &fact, QStringList changed,
                                      const CommitContext &commit)
{
    // Puts the names in one fixed order whatever the caller's was: observedOn, textValue, note
    // becomes note, observedOn, textValue. The list is a copy, so the caller's own stays as it
    // was.
    std::sort(changed.begin(), changed.end());
    RowMerge::queueUpdate(fact, changed, commit, [&] { return EntityPayload(fact.makePayload()); });
}
