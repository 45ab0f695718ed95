/*
 * Tests the writes to pet facts: recording, correcting, changing the status, accepting a proposal
 * and copying a fact into the pet's note. Corrections take two drafts, the one first loaded and
 * the edited one, and the repository compares both with the stored row to find changes and
 * conflicts. Two tables cover the ordinary edits and those that meet a change made in between. The
 * results are checked on the stored row, on the queued mutation with its list of changed fields,
 * and on the revision.
 */
#include "PetFactFixture.h"
#include "WriteChecks.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/TestSupport.h"
#include "sync/fields/BookingFieldNames.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Without a fill function the draft has its kind and nothing else, which is what the tests of
// missing input need.
PetFactDraft draftOf(PetFactKind kind, std::function<void(PetFactDraft &)> fill = {})
{
    PetFactDraft draft;
    draft.kind = kind;
    if (fill)
        fill(draft);
    return draft;
}

// Takes version and payload from the row as it is at the moment of the call, so it has to be
// called after the write it describes. base is the server revision the row had, empty when it
// never had one.
SavedMutation factUpdate(const PetObservationMO &fact, QStringList changed, std::optional<qint64> base = {})
{
    return {MutationOperation::Update, std::move(changed), 5, base, fact.localVersion(), fact.makePayload()};
}

class PetFactWrites : public PetFactFixture
{
protected:
    // Fixes the entity for the tests here. It hides the free function of the same name, which is
    // why the call inside needs the leading colons.
    void expectRefused(const std::function<void()> &run, const CRMError &expected, const QString &text)
    {
        ::expectRefused(store, PetObservationMO::entityName, run, expected, text);
    }
};

// "ca. 6" has no unit and is read as kilograms: approximate, with 6000 grams as both lower and
// upper bound. The raw text stays as typed, while the note loses the blanks around it.
TEST_F(PetFactWrites, RecordStoresAnActiveManualFactWithOneCreate)
{
    const QUuid id = repository.recordFact(*bello->id(), draftOf(PetFactKindValue::Weight, [](PetFactDraft &d) {
        d.weightText = u"ca. 6"_s;
        d.observedOn = CalendarDate::fromIsoString(u"2025-03-01");
        d.note = u" nüchtern "_s;
    }));

    auto *fact = context().fetchObject<PetObservationMO>(PetObservationMO::entityName, id);
    ASSERT_TRUE(fact);
    PetFactRecord expected;
    expected.id = id;
    expected.petID = *bello->id();
    expected.kind = PetFactKindValue::Weight;
    expected.observedOn = CalendarDate::fromIsoString(u"2025-03-01");
    expected.weight = WeightValue{WeightQualifier::Approx, 6000, 6000};
    expected.rawText = u"ca. 6"_s;
    expected.note = u"nüchtern"_s;
    expected.sync = {store.now, store.now, 1, std::nullopt};
    EXPECT_EQ(fact->makeRecord(), expected);
    // Checks the stored texts too, since the draft names neither source nor status and the
    // repository has to fill them in.
    EXPECT_EQ(fact->sourceKind(), u"manual"_s);
    EXPECT_EQ(fact->status(), u"active"_s);
    EXPECT_EQ(savedMutations(context()), (QList<SavedMutation>{{MutationOperation::Create,
                                                                 BookingFieldNames::observationAll(), 5,
                                                                 std::nullopt, 1, fact->makePayload()}}));
    // The fixture saves through the context, which does not count, so the one commit is that of
    // recordFact.
    EXPECT_EQ(repository.revision(), 1);
}

TEST_F(PetFactWrites, RecordRefusals)
{
    PetMO *trashed = addPet(anna, u"Weg"_s);
    addTrashEntry(context(), TrashRootType::Pet, *trashed->id());
    context().save();
    const PetFactDraft note = draftOf(PetFactKindValue::Note, [](PetFactDraft &d) { d.text = u"ruhig"_s; });
    const auto record = [this](const QUuid &petID, const PetFactDraft &draft) {
        // The inner function copies id and draft, so it can be handed to expectRefused and run
        // there.
        return [=, this] { repository.recordFact(petID, draft); };
    };

    // A rabies fact needs an answer, and the draft has just its kind.
    expectRefused(record(*bello->id(), draftOf(PetFactKindValue::Rabies)),
                  CRMError::tagInvalid({u"Bitte Ja oder Nein wählen."_s}),
                  u"Bitte Ja oder Nein wählen. Es wurde nichts gespeichert."_s);
    expectRefused(record(*trashed->id(), note), CRMError::recordDeleted(SyncEntityType::Pet),
                  u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
    expectRefused(record(QUuid::createUuid(), note), CRMError::notFound(SyncEntityType::Pet),
                  u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
}

// One correction of a stored fact: how the row looked, what the user changes and what must come
// out of it.
struct EditCase
{
    const char *situation;
    // Runs before the row is saved and may replace the kind, since the test starts from a weight
    // fact.
    std::function<void(PetObservationMO &)> stored;
    /** Changes the draft loaded from the stored fact. */
    std::function<void(PetFactDraft &)> edit;
    /** The update's changed list; none when nothing is to be saved. */
    std::optional<QStringList> changed;
    // The raw text the row must have afterwards, checked for unchanged facts as well.
    std::optional<QString> rawTextAfter;
};

void PrintTo(const EditCase &row, std::ostream *out)
{
    *out << row.situation;
}

class PetFactEdit : public PetFactWrites, public testing::WithParamInterface<EditCase>
{
};

// The changed list is worked out from the difference between draft and stored row, not from which
// inputs were touched. A draft that comes to the same values is reported as Unchanged and leaves
// no commit behind.
TEST_P(PetFactEdit, WritesTheDraftAndListsWhatDiffers)
{
    const EditCase &row = GetParam();
    PetObservationMO *fact = addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s);
    row.stored(*fact);
    // The queued update must name this revision as its base.
    fact->setServerRevision(4);
    context().save();
    const PetFactDraft baseline = PetFactDraft::fromRecord(fact->makeRecord());
    PetFactDraft draft = baseline;
    row.edit(draft);

    EXPECT_EQ(repository.editFact(*fact->id(), draft, baseline),
              row.changed ? SaveOutcome::Saved : SaveOutcome::Unchanged);

    // An edit that is not saved must not leave half-made changes in the context, where the next
    // save would pick them up.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(fact->rawText(), row.rawTextAfter);
    if (row.changed) {
        // One edit raises the version by one, from 1 to 2, however many fields it changes.
        EXPECT_EQ(fact->localVersion(), 2);
        EXPECT_EQ(savedMutations(context()), QList<SavedMutation>{factUpdate(*fact, *row.changed, 4)});
    } else {
        EXPECT_EQ(repository.revision(), 0);
        EXPECT_EQ(savedMutations(context()), QList<SavedMutation>{});
    }
}

// A weight typed as "12,5": exact, so both bounds are 12500 grams, with the typed text kept beside
// them.
const auto weighed = [](PetObservationMO &fact) {
    fact.setWeightQualifier(u"exact"_s);
    fact.setWeightMinGrams(12500);
    fact.setWeightMaxGrams(12500);
    fact.setRawText(u"12,5"_s);
};

/** A text fact as a booking, the legacy import or the user left it. */
std::function<void(PetObservationMO &)> storedAs(QString kind, QString source, QString text,
                                                 std::optional<QString> rawText)
{
    // Captures by value, because the function is run by the test long after storedAs has returned.
    return [=](PetObservationMO &fact) {
        fact.setKind(kind);
        fact.setSourceKind(source);
        fact.setTextValue(text);
        fact.setRawText(rawText);
    };
}

// The raw text decides most of these cases. A manual weight replaces it with the new input, a
// booking fact keeps the sentence it came from, and another manual fact drops it as soon as its
// value changes. If only the note changes, it stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetFactEdit,
    testing::Values(
        EditCase{"nothing changed", weighed, [](PetFactDraft &) {}, std::nullopt, u"12,5"_s},
        EditCase{"only the note of a manual weight", weighed, [](PetFactDraft &d) { d.note = u"nach dem Baden"_s; },
                 QStringList{u"note"_s}, u"12,5"_s},
        EditCase{"another weight and no day", weighed,
                 [](PetFactDraft &d) {
                     // The range "6–7 kg" replaces the exact 12500 grams, so qualifier, both
                     // bounds and raw text differ. With the day removed, five fields are listed,
                     // in alphabetical order.
                     d.weightText = u"6–7 kg"_s;
                     d.observedOn.reset();
                 },
                 QStringList{u"observedOn"_s, u"rawText"_s, u"weightMaxGrams"_s, u"weightMinGrams"_s,
                             u"weightQualifier"_s},
                 u"6–7 kg"_s},
        EditCase{"a booking fact keeps the text it came with",
                 storedAs(u"behavior"_s, u"booking"_s, u"unruhig"_s, u"Hund ist unruhig"_s),
                 [](PetFactDraft &d) { d.text = u"sehr unruhig"_s; }, QStringList{u"textValue"_s},
                 u"Hund ist unruhig"_s},
        EditCase{"a manual fact of another kind keeps no raw text once its value changes",
                 storedAs(u"age"_s, u"manual"_s, u"3 Jahre"_s, u"drei"_s),
                 [](PetFactDraft &d) { d.text = u"4 Jahre"_s; }, QStringList{u"rawText"_s, u"textValue"_s},
                 std::nullopt},
        EditCase{"a value left alone is not rewritten",
                 storedAs(u"age"_s, u"manual"_s, u"3 Jahre"_s, u"drei"_s),
                 [](PetFactDraft &d) { d.note = u"laut Impfpass"_s; }, QStringList{u"note"_s}, u"drei"_s},
        EditCase{"blanks around a text are no change",
                 storedAs(u"behavior"_s, u"manual"_s, u"ruhig"_s, std::nullopt),
                 [](PetFactDraft &d) { d.text = u"  ruhig  "_s; }, std::nullopt, std::nullopt}));

// One edit made on a form that has gone out of date, with the fields that must be named as
// conflicting.
struct FactConflictCase
{
    const char *situation;
    /** What sync wrote after the form loaded the weight fact. */
    std::function<void(PetObservationMO &)> underneath;
    // Applied to the draft as first loaded, so it knows nothing of the change underneath.
    std::function<void(PetFactDraft &)> edit;
    /** The conflicting payload fields; empty: the edit is merged. */
    QStringList fields;
};

void PrintTo(const FactConflictCase &row, std::ostream *out)
{
    *out << row.situation;
}

// Runs on the same fixture as the other writes, with one conflict row per test.
class PetFactConflict : public PetFactWrites, public testing::WithParamInterface<FactConflictCase>
{
};

// Three states meet here: the baseline from the form, the row as changed since, and the draft. A
// field conflicts when the draft differs from the baseline and the stored row has moved on as
// well; a field changed on one side only is merged.
TEST_P(PetFactConflict, AFieldChangedMeanwhileIsNotOverwritten)
{
    const FactConflictCase &row = GetParam();
    PetObservationMO *fact = addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s);
    weighed(*fact);
    context().save();
    const PetFactDraft baseline = PetFactDraft::fromRecord(fact->makeRecord());
    row.underneath(*fact);
    context().save();
    // Taken after the change underneath, because that state must survive a refused edit.
    const PetFactRecord stored = fact->makeRecord();
    PetFactDraft draft = baseline;
    row.edit(draft);

    if (row.fields.isEmpty()) {
        EXPECT_EQ(repository.editFact(*fact->id(), draft, baseline), SaveOutcome::Saved);
        EXPECT_EQ(fact->note(), draft.note);
        // The draft still holds the old 12,5 kg. As the user did not touch it, the merge must keep
        // the 13000 grams from the store.
        EXPECT_EQ(fact->weightMinGrams(), stored.weight->minGrams);
        return;
    }
    const CRMError conflict = CRMError::editConflict(SyncEntityType::PetObservation, row.fields);
    // Nothing of a conflicting edit is written, not even fields that could have been merged.
    expectRefused([&] { repository.editFact(*fact->id(), draft, baseline); }, conflict,
                  UserFacingMessage::text(conflict));
    EXPECT_EQ(fact->makeRecord(), stored);
}

// The weight goes from 12,5 to 13 kg. Bounds and raw text change together, as they would for a
// typed weight.
const auto factReweighed = [](PetObservationMO &fact) {
    fact.setWeightMinGrams(13000);
    fact.setWeightMaxGrams(13000);
    fact.setRawText(u"13"_s);
};

// In the first case the form says 14, was loaded with 12,5 and meets 13 in the store. Bounds and
// raw text differ, yet the conflict names the lower bound alone, so the user reads one entry for
// the weight.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetFactConflict,
    testing::Values(
        FactConflictCase{"the weight", factReweighed, [](PetFactDraft &d) { d.weightText = u"14"_s; },
                     {u"weightMinGrams"_s}},
        FactConflictCase{"the day and the note",
                     [](PetObservationMO &fact) {
                         fact.setObservedOn(u"2025-03-02"_s);
                         fact.setNote(u"vom Tablet"_s);
                     },
                     [](PetFactDraft &d) {
                         // Clearing the day is a change like any other, so it conflicts with the
                         // new day in the store.
                         d.observedOn.reset();
                         d.note = u"nach dem Baden"_s;
                     },
                     {u"observedOn"_s, u"note"_s}},
        FactConflictCase{"another field than the one edited", factReweighed,
                     [](PetFactDraft &d) { d.note = u"nach dem Baden"_s; }, {}}));

// The kind of a fact cannot be changed by a correction. Both ways to get there are tried: first
// the baseline is a weight form too, so draft and baseline agree on the wrong kind; then the
// baseline is the age fact as stored and just the draft differs.
TEST_F(PetFactWrites, AFormOfAnotherKindIsRefused)
{
    PetObservationMO *age = addFact(bello, PetFactKindValue::Age, u"2025-03-01"_s);
    age->setTextValue(u"3 Jahre"_s);
    context().save();
    // The empty weight form a correction used to fall back to when its fact could not be read.
    PetFactDraft weight = draftOf(PetFactKindValue::Weight, [](PetFactDraft &d) { d.weightText = u"14"_s; });
    const CRMError conflict = CRMError::editConflict(SyncEntityType::PetObservation, {u"kind"_s});

    expectRefused([&] { repository.editFact(*age->id(), weight, draftOf(PetFactKindValue::Weight)); }, conflict,
                  UserFacingMessage::text(conflict));
    const PetFactDraft loaded = PetFactDraft::fromRecord(age->makeRecord());
    expectRefused([&] { repository.editFact(*age->id(), weight, loaded); }, conflict,
                  UserFacingMessage::text(conflict));
    // The age keeps its text and gets no weight beside it.
    EXPECT_EQ(age->textValue(), u"3 Jahre"_s);
    EXPECT_EQ(age->weightMinGrams(), std::nullopt);
}

// The field names of the payload become the words used on the form, in the order the error lists
// them; the lower weight bound appears simply as "Gewicht".
TEST_F(PetFactWrites, ConflictNamesTheFieldsInGerman)
{
    const CRMError conflict =
        CRMError::editConflict(SyncEntityType::PetObservation, {u"kind"_s, u"weightMinGrams"_s, u"observedOn"_s,
                                                                u"textValue"_s, u"note"_s});
    EXPECT_EQ(UserFacingMessage::text(conflict),
              u"Nicht gespeichert: Angabe zum Tier wurde inzwischen an anderer Stelle geändert (Art der Angabe, "
              u"Gewicht, Datum, Wert, Bemerkung). Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem "
              u"Formular erhalten. Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen "
              u"und die Änderung erneut eintragen."_s);
}

// A stored rabies fact may lack its answer. Correcting just the note checks the whole draft, so
// the missing answer is asked for and not filled in silently.
TEST_F(PetFactWrites, RabiesWithoutAnswerIsNotAnsweredByCorrectingItsNote)
{
    PetObservationMO *rabies = addFact(bello, PetFactKindValue::Rabies);
    context().save();
    const PetFactDraft baseline = PetFactDraft::fromRecord(rabies->makeRecord());
    PetFactDraft draft = baseline;
    draft.note = u"Impfpass fehlt"_s;

    expectRefused([&] { repository.editFact(*rabies->id(), draft, baseline); },
                  CRMError::tagInvalid({u"Bitte Ja oder Nein wählen."_s}),
                  u"Bitte Ja oder Nein wählen. Es wurde nichts gespeichert."_s);
    EXPECT_EQ(rabies->textValue(), std::nullopt);

    // With an answer the same draft is accepted. Note and answer go into one update, which has no
    // base because the row has no server revision.
    draft.rabies = u"no"_s;
    EXPECT_EQ(repository.editFact(*rabies->id(), draft, baseline), SaveOutcome::Saved);
    EXPECT_EQ(rabies->textValue(), u"no"_s);
    EXPECT_EQ(savedMutations(context()), QList<SavedMutation>{factUpdate(*rabies, {u"note"_s, u"textValue"_s})});
}

// The edit gets the same draft twice, so even a correction without changes must first find its
// fact.
TEST_F(PetFactWrites, EditAndStatusOfAMissingFact)
{
    const QUuid unknown = QUuid::createUuid();
    const QString text = u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;
    const CRMError missing = CRMError::notFound(SyncEntityType::PetObservation);
    const PetFactDraft note = draftOf(PetFactKindValue::Note, [](PetFactDraft &d) { d.text = u"ruhig"_s; });
    expectRefused([&] { repository.editFact(unknown, note, note); }, missing, text);
    expectRefused([&] { repository.setFactStatus(unknown, PetFactStatusValue::Rejected); }, missing, text);
    expectRefused([&] { repository.acceptProposedFact(unknown); }, missing, text);
    expectRefused([&] { repository.appendFactToPetNote(unknown); }, missing, text);
}

// Setting the status the fact already has makes no commit, so the one queued update comes from the
// second call.
TEST_F(PetFactWrites, StatusChangesOnlyWhenItDiffers)
{
    PetObservationMO *fact = addFact(bello, PetFactKindValue::Age);
    context().save();

    repository.setFactStatus(*fact->id(), PetFactStatusValue::Active);
    EXPECT_EQ(repository.revision(), 0);
    repository.setFactStatus(*fact->id(), PetFactStatusValue::Rejected);

    EXPECT_EQ(fact->status(), u"rejected"_s);
    EXPECT_EQ(savedMutations(context()), QList<SavedMutation>{factUpdate(*fact, {u"status"_s})});
}

// Accepting has to make the proposal the current fact. The weight of 5 March would still outrank
// the one of 1 March, so it is rejected. The February weight ranks lower and stays active, and the
// age is another kind, so its later day does not matter.
TEST_F(PetFactWrites, AcceptingRejectsOnlyTheActiveFactsThatOutrankIt)
{
    PetObservationMO *proposal = addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s, PetFactStatusValue::Proposed,
                                         PetFactSourceValue::Booking);
    PetObservationMO *later = addFact(bello, PetFactKindValue::Weight, u"2025-03-05"_s);
    PetObservationMO *earlier = addFact(bello, PetFactKindValue::Weight, u"2025-02-01"_s);
    PetObservationMO *otherKind = addFact(bello, PetFactKindValue::Age, u"2025-04-01"_s);
    context().save();

    repository.acceptProposedFact(*proposal->id());

    EXPECT_EQ(proposal->status(), u"active"_s);
    EXPECT_EQ(later->status(), u"rejected"_s);
    EXPECT_EQ(earlier->status(), u"active"_s);
    EXPECT_EQ(otherKind->status(), u"active"_s);
    EXPECT_EQ(repository.petFacts(*bello->id()).current(PetFactKindValue::Weight), proposal->makeRecord());
    // The accepted fact is queued first, the rejected one after it.
    EXPECT_EQ(savedMutations(context()),
              (QList<SavedMutation>{factUpdate(*proposal, {u"status"_s}), factUpdate(*later, {u"status"_s})}));

    // An active fact accepted again changes nothing of its own but still outranks newer ones.
    later->setStatus(u"active"_s);
    context().save();
    repository.acceptProposedFact(*proposal->id());
    EXPECT_EQ(later->status(), u"rejected"_s);
    EXPECT_EQ(savedMutations(context()).size(), 3);
    // Still the version from the first acceptance, since the second one did not write the proposal
    // again.
    EXPECT_EQ(proposal->localVersion(), 2);
}

// The line is made of value, source and day. For the age that is "3 Jahre (manuell, Stand
// 01.03.2025)"; a fact without a day says so instead. Lines are separated by a line break, and an
// empty note gets none in front.
TEST_F(PetFactWrites, AppendingToThePetNoteAddsTheLineOnce)
{
    PetObservationMO *age = addFact(bello, PetFactKindValue::Age, u"2025-03-01"_s);
    age->setTextValue(u"3 Jahre"_s);
    PetObservationMO *booked = addFact(bello, PetFactKindValue::BookingNote, {}, PetFactStatusValue::Active,
                                       PetFactSourceValue::Booking);
    booked->setTextValue(u"Allergie"_s);
    PetObservationMO *weight = addFact(bello, PetFactKindValue::Weight);
    bello->setNote(std::nullopt);
    bello->setServerRevision(9);
    context().save();

    repository.appendFactToPetNote(*age->id());
    // The line is already in the note, so this call makes no commit; the revision reaches 2, not
    // 3.
    repository.appendFactToPetNote(*age->id());
    repository.appendFactToPetNote(*booked->id());

    EXPECT_EQ(bello->note(), u"3 Jahre (manuell, Stand 01.03.2025)\nAllergie (laut Buchung (ohne Datum))"_s);
    EXPECT_EQ(repository.revision(), 2);
    const QList<SavedMutation> queued = savedMutations(context());
    ASSERT_EQ(queued.size(), 2);
    // The pet started at version 1 and was written twice, which gives 3. The base is still the
    // revision 9 set above, as no sync took place in between.
    EXPECT_EQ(queued.last(), (SavedMutation{MutationOperation::Update, {u"note"_s}, 2, 9, 3, bello->makePayload()}));

    // The weight fact was stored without a value, so there is no line to append; this is reported
    // as if the fact did not exist.
    expectRefused([&] { repository.appendFactToPetNote(*weight->id()); },
                  CRMError::notFound(SyncEntityType::PetObservation),
                  u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
}

} // namespace
