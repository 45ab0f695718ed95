/*
 * Exercises creating, updating and changing the status of visits through the repository, and
 * checks both the stored visit and the mutation queued in the outbox for sync. The shared fixture
 * saves one visit directly through the store context and keeps the draft loaded from it. Tests
 * edit a copy of that draft, sometimes after changing the stored visit underneath, and hand both
 * drafts to the repository. An accepted change must raise the repository revision and queue a
 * mutation naming just the changed fields. A refused one must leave the visit, outbox and revision
 * as they were.
 */
#include "RepositoryStore.h"

#include "domain/visits/VisitDraft.h"
#include "domain/visits/VisitFields.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "sync/MutationEnvelope.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** One outbox row as the sync server will read it. */
struct VisitWritesQueued
{
    MutationOperation operation = MutationOperation::Create;
    QStringList fields;
    int schemaVersion = 0;
    // Empty for a create, because the server has not seen the visit yet. An update carries the
    // revision it was based on, 41 in this fixture.
    std::optional<qint64> baseRevision;
    qint64 localVersion = 0;

    // Compares the fields list in order, so expected lists must name fields in the order the
    // repository queues them.
    friend bool operator==(const VisitWritesQueued &, const VisitWritesQueued &) = default;
};

// GoogleTest calls this to show a mismatch in readable form. A missing base revision prints as -1,
// and each operation other than Create prints as "update".
void PrintTo(const VisitWritesQueued &queued, std::ostream *out)
{
    *out << (queued.operation == MutationOperation::Create ? "create " : "update ")
         << qPrintable(queued.fields.join(u',')) << " schema " << queued.schemaVersion
         << " base " << queued.baseRevision.value_or(-1) << " version " << queued.localVersion;
}

// Gives each parameterised test its readable suffix. GoogleTest needs these names to be unique
// within a suite and free of spaces and punctuation.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &tested)
{
    return tested.param.name;
}

// The result is dereferenced without a check, so pass only days that exist in March, 1 to 31. For
// example, day(12) is stored as 2026-03-12.
CalendarDate day(int dayOfMarch)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, dayOfMarch);
}

// One saved visit of Bella (Anna's dog) that the server knows at revision 41, and a form
// loaded from it.
class VisitWrites : public testing::Test
{
public:
    // Saves straight through the context instead of the repository, so every test starts with an
    // empty outbox, repository revision 0 and local version 1. The draft is taken last so that it
    // matches the saved row, including the amount of 4550 cents.
    VisitWrites()
    {
        client = addClient(store.context(), u"Anna"_s);
        pet = addPet(client, u"Bella"_s);
        visit = addVisit(pet);
        visit->setServiceText(u"Baden"_s);
        visit->setAmountCents(4550);
        visit->setServerRevision(41);
        store.context().save();
        loaded = VisitDraft::fromRecord(visit->makeRecord());
    }

    QUuid visitID() const { return *visit->id(); }

    /** Another writer (a sync pass) saves its change while the form is open. */
    void changeUnderneath(const std::function<void(VisitMO &)> &change)
    {
        // Works on the same object the fixture holds but leaves the loaded draft alone, which is
        // how that draft becomes stale. Because the repository is bypassed, the change queues no
        // mutation and does not move the revision.
        change(*visit);
        store.context().save();
    }

    // Sorted by localSequence, so a test with several writes finds their rows in the order they
    // were made.
    QList<PendingMutationMO *> outboxRows()
    {
        return store.context().fetch<PendingMutationMO>(
            {PendingMutationMO::entityName, {}, {{u"localSequence"_s, true}}});
    }

    /** The only outbox row and its envelope, which must hold this visit. */
    std::pair<VisitWritesQueued, MutationEnvelope> onlyQueued()
    {
        // Uses EXPECT because GoogleTest's ASSERT macros can only return from void functions. The
        // early return keeps first() from being called on an empty list, and the default values it
        // hands back then fail the caller's comparison too.
        const QList<PendingMutationMO *> rows = outboxRows();
        EXPECT_EQ(rows.size(), 1);
        if (rows.size() != 1)
            return {};
        const PendingMutationRecord record = rows.first()->makeRecord();
        const MutationEnvelope envelope = MutationEnvelope::decodeStored(record.payload);
        EXPECT_EQ(record.entityType, SyncEntityType::Visit);
        EXPECT_EQ(record.origin, MutationOrigin::User);
        // The schema version is stored twice, on the row and inside the encoded envelope, and the
        // two must agree.
        EXPECT_EQ(envelope.schemaVersion, record.payloadSchemaVersion);
        EXPECT_TRUE(envelope.visit.has_value());
        return {{record.operation, envelope.changedFields, record.payloadSchemaVersion,
                 record.baseServerRevision, record.entityLocalVersion},
                envelope};
    }

    // The reference below binds to this store's own repository, so both names reach the same
    // revision counter.
    RepositoryStore store;
    CRMRepository &repository = store.repository;
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
    VisitMO *visit = nullptr;
    VisitDraft loaded;
};

// The fields every create lists. The two extras, careProducts and clipperBlades, are not among
// them; the cases append them where expected.
const QStringList newVisitFields = VisitFields::allFieldNames();

// --- create ---

struct CreateCase
{
    const char *name;
    QString careProducts;
    QString clipperBlades;
    // Depends on the extras filled in: 2 without any, 8 with care products, 9 as soon as clipper
    // blades are present.
    int schemaVersion;
    QStringList extraFields;
    // Both flags go to makePayload to build the expected payload. They say whether the extra is
    // carried at all, which can be true even when its value is empty.
    bool productsCarried;
    bool bladesCarried;
};

class CreateVisit : public VisitWrites, public testing::WithParamInterface<CreateCase>
{
};

TEST_P(CreateVisit, StoresTheRowAndQueuesItsCreateAtTheSchemaOfItsExtras)
{
    const CreateCase &row = GetParam();
    // The draft holds text as typed, and the checks below expect its stored form: the service text
    // loses its outer spaces, "45,50" becomes 4550 cents, and 1 hour 30 minutes becomes 90
    // minutes.
    VisitDraft draft;
    draft.petID = *pet->id();
    draft.visitDate = day(12);
    draft.serviceText = u"  Scheren  "_s;
    draft.amountText = u"45,50"_s;
    draft.duration = {u"1"_s, u"30"_s};
    draft.paymentMethod = PaymentMethodValue::Card;
    draft.careProducts = row.careProducts;
    draft.clipperBlades = row.clipperBlades;

    const QUuid id = repository.createVisit(draft);

    // The fixture's own saves did not count, so this create moves the revision from 0 to 1.
    EXPECT_EQ(repository.revision(), 1);
    auto *created = store.context().fetchObject<VisitMO>(VisitMO::entityName, id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->pet(), pet);
    EXPECT_EQ(created->visitDate(), u"2026-03-12"_s);
    EXPECT_EQ(created->serviceText(), u"Scheren"_s);
    EXPECT_EQ(created->amountCents(), 4550);
    EXPECT_EQ(created->durationMinutes(), 90);
    EXPECT_EQ(created->paymentMethod(), u"card"_s);
    // The draft sets neither status nor currency, so these two checks pin the defaults a new visit
    // receives.
    EXPECT_EQ(created->status(), u"needsReview"_s);
    EXPECT_EQ(created->currencyCode(), u"EUR"_s);
    EXPECT_EQ(created->createdAt(), store.now);
    EXPECT_EQ(created->updatedAt(), store.now);
    EXPECT_EQ(created->localVersion(), 1);
    EXPECT_EQ(created->serverRevision(), std::nullopt);
    EXPECT_FALSE(created->isDemoRecord());

    const auto [queued, envelope] = onlyQueued();
    // A create has no server revision to build on and starts at local version 1.
    EXPECT_EQ(queued, (VisitWritesQueued{MutationOperation::Create, newVisitFields + row.extraFields,
                              row.schemaVersion, std::nullopt, 1}));
    EXPECT_EQ(envelope.visit, created->makePayload(row.productsCarried, row.bladesCarried));
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 1);
}

// The single space in "neither" counts as no value, so that visit stays at schema 2. With both
// extras filled in, the higher requirement wins and gives 9, not 8.
INSTANTIATE_TEST_SUITE_P(
    Extras, CreateVisit,
    testing::Values(
        CreateCase{"neither", u""_s, u" "_s, 2, {}, false, false},
        CreateCase{"careProducts", u"Shampoo"_s, u""_s, 8, {u"careProducts"_s}, true, false},
        // Care products travel as none beside the blades.
        CreateCase{"clipperBlades", u""_s, u"10er"_s, 9, {u"careProducts"_s, u"clipperBlades"_s},
                   true, true},
        CreateCase{"both", u"Shampoo"_s, u"10er"_s, 9, {u"careProducts"_s, u"clipperBlades"_s},
                   true, true}),
    caseName<CreateCase>);

// Uses the overload that takes finished field values. Unlike the draft overload, which refuses a
// visit without a date, it accepts one and stores it undated.
TEST_F(VisitWrites, NewVisitOfTheImportKeepsItsOriginDemoFlagAndSource)
{
    VisitFields fields;
    fields.status = VisitStatusValue::Completed;
    fields.provenance = Provenance{u"notion"_s, u"row-7"_s};

    const QUuid id = repository.createVisit(*pet->id(), fields, MutationOrigin::Importer, true);

    auto *created = store.context().fetchObject<VisitMO>(VisitMO::entityName, id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->visitDate(), std::nullopt);
    EXPECT_EQ(created->sourceSystem(), u"notion"_s);
    EXPECT_EQ(created->sourceRecordID(), u"row-7"_s);
    EXPECT_TRUE(created->isDemoRecord());
    // Reads the row directly because onlyQueued() expects the origin to be User.
    const QList<PendingMutationMO *> rows = outboxRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->makeRecord().origin, MutationOrigin::Importer);
}

// --- update ---

struct VisitWritesUpdateCase
{
    const char *name;
    std::function<void(VisitDraft &)> edit;
    // The expected changed fields in queue order. An empty list means the save must report
    // Unchanged, and the schema version of that case is then not looked at.
    QStringList written;
    int schemaVersion;
};

class UpdateVisit : public VisitWrites, public testing::WithParamInterface<VisitWritesUpdateCase>
{
};

// The repository receives the edited draft and the draft as loaded, and must work out from the two
// what the user changed.
TEST_P(UpdateVisit, WritesOnlyTheChangedFieldsAndQueuesThem)
{
    const VisitWritesUpdateCase &row = GetParam();
    // Starting from a copy means that only what the case edits can differ from the loaded state.
    VisitDraft draft = loaded;
    row.edit(draft);

    const SaveOutcome outcome = repository.updateVisit(visitID(), draft, loaded);

    // A save without a real change must leave no trace: no revision step, no outbox row, and the
    // local version still at 1.
    if (row.written.isEmpty()) {
        EXPECT_EQ(outcome, SaveOutcome::Unchanged);
        EXPECT_EQ(repository.revision(), 0);
        EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
        EXPECT_EQ(visit->localVersion(), 1);
        return;
    }
    EXPECT_EQ(outcome, SaveOutcome::Saved);
    EXPECT_EQ(repository.revision(), 1);
    EXPECT_EQ(visit->localVersion(), 2);
    EXPECT_EQ(visit->updatedAt(), store.now);
    // A local write must not touch the server revision. It stays 41 and is queued as the base,
    // while the local version goes from 1 to 2.
    EXPECT_EQ(visit->serverRevision(), 41);
    EXPECT_EQ(visit->pet(), pet);
    const auto [queued, envelope] = onlyQueued();
    EXPECT_EQ(queued,
              (VisitWritesQueued{MutationOperation::Update, row.written, row.schemaVersion, 41, 2}));
    // An update carries an extra only if that extra was changed. Changing just the blades
    // therefore sends no care products, whereas a create with blades sends both.
    EXPECT_EQ(envelope.visit,
              visit->makePayload(row.written.contains(u"careProducts"_s),
                                 row.written.contains(u"clipperBlades"_s)));
    EXPECT_EQ(VisitDraft::fromRecord(visit->makeRecord()).serviceText,
              draft.serviceText.trimmed());
}

// Changes are judged on stored values, not on the typed text: " Baden " trims to the loaded text,
// and "45,5" and "45,50" both mean 4550 cents, so neither writes anything. A different pet in the
// draft is ignored as well, since an update does not move a visit to another pet.
INSTANTIATE_TEST_SUITE_P(
    Fields, UpdateVisit,
    testing::Values(
        VisitWritesUpdateCase{"nothing", [](VisitDraft &) {}, {}, 2},
        VisitWritesUpdateCase{"spacesOnly", [](VisitDraft &d) { d.serviceText = u" Baden "_s; }, {}, 2},
        VisitWritesUpdateCase{"amountSpelledDifferently", [](VisitDraft &d) { d.amountText = u"45,5"_s; },
                   {}, 2},
        VisitWritesUpdateCase{"otherPetIgnored", [](VisitDraft &d) { d.petID = QUuid::createUuid(); }, {}, 2},
        VisitWritesUpdateCase{"serviceText", [](VisitDraft &d) { d.serviceText = u"Scheren"_s; },
                   {u"serviceText"_s}, 2},
        VisitWritesUpdateCase{"everyPlainField",
                   [](VisitDraft &d) {
                       // The edits are deliberately in a different order from the expected list
                       // below. Status is set first but queued last, which shows that the field
                       // order does not depend on the order of editing.
                       d.status = VisitStatusValue::Cancelled;
                       d.paymentMethod = PaymentMethod::fromRawValue(u"voucher"_s);
                       d.tipText = u"5"_s;
                       // Clearing the amount counts as a change, from 4550 cents to unknown, so
                       // amountCents is listed as written.
                       d.amountText = u""_s;
                       d.durationSourceText = u"ca. 1h"_s;
                       d.duration = {u""_s, u"45"_s};
                       d.behaviorNote = u"ruhig"_s;
                       d.visitNote = u"Termin verschoben"_s;
                       d.visitDate = day(2);
                   },
                   {u"visitDate"_s, u"visitNote"_s, u"behaviorNote"_s, u"durationMinutes"_s,
                    u"durationSourceText"_s, u"amountCents"_s, u"tipCents"_s, u"paymentMethod"_s,
                    u"status"_s},
                   2},
        VisitWritesUpdateCase{"careProducts", [](VisitDraft &d) { d.careProducts = u"Shampoo"_s; },
                   {u"careProducts"_s}, 8},
        VisitWritesUpdateCase{"clipperBlades", [](VisitDraft &d) { d.clipperBlades = u"10er"_s; },
                   {u"clipperBlades"_s}, 9}),
    caseName<VisitWritesUpdateCase>);

// The table above checks which fields are written; this checks the values. An empty amount is
// stored as no value, not as 0, and 2 hours with the minutes left blank gives 120.
TEST_F(VisitWrites, UpdateWritesTheMergedValuesInStoredForm)
{
    VisitDraft draft = loaded;
    draft.visitDate = day(2);
    draft.amountText = u""_s;
    draft.paymentMethod = PaymentMethod::fromRawValue(u"voucher"_s);
    draft.duration = {u"2"_s, u""_s};

    repository.updateVisit(visitID(), draft, loaded);

    EXPECT_EQ(visit->visitDate(), u"2026-03-02"_s);
    EXPECT_EQ(visit->amountCents(), std::nullopt);
    EXPECT_EQ(visit->paymentMethod(), u"voucher"_s);
    EXPECT_EQ(visit->durationMinutes(), 120);
}

// --- edit conflicts ---

struct ConflictCase
{
    const char *name;
    std::function<void(VisitMO &)> underneath;
    std::function<void(VisitDraft &)> edit;
    // Field names the refusal must report. When this is empty the update must go through, and only
    // then is the list below compared.
    QStringList conflicts;
    /** Without conflicts: what the update writes. */
    QStringList written;
};

class VisitConflicts : public VisitWrites, public testing::WithParamInterface<ConflictCase>
{
};

// A field conflicts when the user changed it and the stored value has meanwhile become something
// else than both the loaded and the new value. With 4550 loaded, 5000 stored and 4800 typed, the
// amount conflicts; with 4800 stored it does not, because both writers agree.
TEST_P(VisitConflicts, RefusesTheWholeUpdateOrWritesOnlyWhatTheUserChanged)
{
    const ConflictCase &row = GetParam();
    changeUnderneath(row.underneath);
    // Taken after the other writer's save, so the later comparison proves that this writer's
    // values survive the refusal.
    const VisitRecord before = visit->makeRecord();
    VisitDraft draft = loaded;
    row.edit(draft);

    // Holds no value when the update throws nothing, which is how the accepted cases are told
    // apart.
    const auto refusal =
        thrownBy<CRMError>([&] { repository.updateVisit(visitID(), draft, loaded); });

    if (row.conflicts.isEmpty()) {
        EXPECT_FALSE(refusal.has_value());
        EXPECT_EQ(onlyQueued().first.fields, row.written);
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(*refusal, CRMError::editConflict(SyncEntityType::Visit, row.conflicts));
    // Compares the whole record, so a field without a conflict must not have been written either.
    // There is no partial save.
    EXPECT_EQ(visit->makeRecord(), before);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
    EXPECT_EQ(repository.revision(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Underneath, VisitConflicts,
    testing::Values(
        ConflictCase{"sameFieldOtherValue", [](VisitMO &v) { v.setAmountCents(5000); },
                     [](VisitDraft &d) {
                         // This edit alone would be accepted, but the conflict in the amount has
                         // to hold it back too.
                         d.serviceText = u"Scheren"_s;
                         d.amountText = u"48,00"_s;
                     },
                     {u"amountCents"_s}, {}},
        ConflictCase{"sameFieldSameValue", [](VisitMO &v) { v.setAmountCents(4800); },
                     [](VisitDraft &d) {
                         // Still written although the amount was changed by both sides. The amount
                         // already has the wanted value of 4800 and is left out of the queued
                         // fields.
                         d.serviceText = u"Scheren"_s;
                         d.amountText = u"48,00"_s;
                     },
                     {}, {u"serviceText"_s}},
        ConflictCase{"otherFieldKept", [](VisitMO &v) { v.setVisitNote(u"Vom Server"_s); },
                     [](VisitDraft &d) { d.serviceText = u"Scheren"_s; }, {},
                     {u"serviceText"_s}},
        ConflictCase{"listedInMergeOrder",
                     [](VisitMO &v) {
                         // Both sides change status before date, yet the error must list visitDate
                         // first, so the list follows the merge order and not the order of the
                         // changes.
                         v.setStatus(u"noShow"_s);
                         v.setVisitDate(u"2026-03-20"_s);
                     },
                     [](VisitDraft &d) {
                         d.status = VisitStatusValue::Cancelled;
                         d.visitDate = day(21);
                     },
                     {u"visitDate"_s, u"status"_s}, {}}),
    caseName<ConflictCase>);

// --- refusals ---

struct RefusalCase
{
    const char *name;
    // Receives the running fixture, so the captureless lambdas in the table can reach its
    // repository, its loaded draft and its pet.
    std::function<void(VisitWrites &)> attempt;
    CRMError expected;
    QString text;
    /** What another writer saved while the form was open. */
    std::function<void(VisitMO &)> underneath = [](VisitMO &) {};
};

class VisitRefusals : public VisitWrites, public testing::WithParamInterface<RefusalCase>
{
};

// Each case must throw the exact error, produce the exact text for the user, and leave nothing
// behind in the database or pending in the context.
TEST_P(VisitRefusals, GiveTheGermanTextAndStoreNothing)
{
    const RefusalCase &row = GetParam();
    // Called for every case, so the member defaults to a function that does nothing; calling an
    // empty std::function would throw. The snapshot and count below must come after it, or the
    // other writer's change would look like an effect of the refused attempt.
    changeUnderneath(row.underneath);
    const VisitRecord before = visit->makeRecord();
    const qint64 visits = store.savedCount(VisitMO::entityName);

    const auto refusal = thrownBy<CRMError>([&] { row.attempt(*this); });

    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(*refusal, row.expected);
    EXPECT_EQ(UserFacingMessage::text(*refusal), row.text);
    EXPECT_EQ(visit->makeRecord(), before);
    // Catches changes that were made in memory but not saved, which a later save on the same
    // context would otherwise write.
    EXPECT_FALSE(store.context().hasChanges());
    EXPECT_EQ(store.savedCount(VisitMO::entityName), visits);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
    EXPECT_EQ(repository.revision(), 0);
}

// Fills in the pet and the date, enough to pass validation, so that the state of the pet is what
// gets the visit refused.
VisitDraft newVisitOf(const QUuid &petID)
{
    VisitDraft draft;
    draft.petID = petID;
    draft.visitDate = day(12);
    return draft;
}

// Only adds the trash entry; changeUnderneath() saves it afterwards. The visit row itself stays,
// so the test can still compare it with its snapshot.
void trashVisit(VisitMO &visit)
{
    addTrashEntry(visit.context(), TrashRootType::Visit, *visit.id());
}

// The bracketed word is the label shown for the conflicting field amountCents.
const QString conflictText =
    u"Nicht gespeichert: Besuch wurde inzwischen an anderer Stelle geändert (Betrag). "
    "Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
    "Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die "
    "Änderung erneut eintragen."_s;

INSTANTIATE_TEST_SUITE_P(
    Writes, VisitRefusals,
    testing::Values(
        RefusalCase{"newVisitIncomplete",
                    [](VisitWrites &f) {
                        // Breaks every checked input at once to show that all issues are collected
                        // instead of stopping at the first. "12,345" has three decimals, "viel" is
                        // not a number, and 25 hours exceeds the limit of 24. The texts appear in
                        // the order of the issues, one per line.
                        VisitDraft draft;
                        draft.amountText = u"12,345"_s;
                        draft.tipText = u"viel"_s;
                        draft.duration = {u"25"_s, u""_s};
                        f.repository.createVisit(draft);
                    },
                    CRMError::validation({ValidationIssue::PetMissing,
                                          ValidationIssue::VisitDateMissing,
                                          ValidationIssue::AmountInvalid,
                                          ValidationIssue::TipInvalid,
                                          ValidationIssue::DurationInvalid}),
                    u"Bitte ein bestehendes Tier auswählen.\n"
                    "Bitte ein Datum für den Besuch wählen.\n"
                    "Betrag: ungültige Eingabe. Beispiel: 45,50 – leer lassen, wenn unbekannt.\n"
                    "Trinkgeld: ungültige Eingabe. Beispiel: 5,00 – leer lassen, wenn unbekannt.\n"
                    "Tatsächliche Dauer: bitte Stunden und Minuten als ganze Zahlen eingeben, "
                    "z. B. 1 Std. 30 Min. – insgesamt 1 Min. bis 24 Std., neben Stunden höchstens "
                    "59 Min. Beide Felder leer = unbekannt."_s},
        RefusalCase{"newVisitOfUnknownPet",
                    [](VisitWrites &f) {
                        // The draft passes validation, so the random id is first noticed when the
                        // pet is looked up.
                        f.repository.createVisit(newVisitOf(QUuid::createUuid()));
                    },
                    CRMError::notFound(SyncEntityType::Pet),
                    u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                    "aktualisiert."_s},
        RefusalCase{"dateCleared",
                    [](VisitWrites &f) {
                        // A visit that had a date may not lose it, and the valid new service text
                        // must not be saved on its own.
                        VisitDraft draft = f.loaded;
                        draft.visitDate.reset();
                        draft.serviceText = u"Scheren"_s;
                        f.repository.updateVisit(f.visitID(), draft, f.loaded);
                    },
                    CRMError::validation({ValidationIssue::VisitDateMissing}),
                    u"Bitte ein Datum für den Besuch wählen."_s},
        RefusalCase{"amountUnreadable",
                    [](VisitWrites &f) {
                        VisitDraft draft = f.loaded;
                        draft.amountText = u"vierzig"_s;
                        f.repository.updateVisit(f.visitID(), draft, f.loaded);
                    },
                    CRMError::validation({ValidationIssue::AmountInvalid}),
                    u"Betrag: ungültige Eingabe. Beispiel: 45,50 – leer lassen, wenn "
                    "unbekannt."_s},
        RefusalCase{"conflict",
                    [](VisitWrites &f) {
                        // "48" is read as 4800 cents, which differs from the 4550 loaded and from
                        // the 5000 the other writer stored.
                        VisitDraft draft = f.loaded;
                        draft.amountText = u"48"_s;
                        f.repository.updateVisit(f.visitID(), draft, f.loaded);
                    },
                    CRMError::editConflict(SyncEntityType::Visit, {u"amountCents"_s}),
                    conflictText, [](VisitMO &v) { v.setAmountCents(5000); }},
        RefusalCase{"visitInTrash",
                    [](VisitWrites &f) {
                        VisitDraft draft = f.loaded;
                        draft.serviceText = u"Scheren"_s;
                        f.repository.updateVisit(f.visitID(), draft, f.loaded);
                    },
                    CRMError::recordDeleted(SyncEntityType::Visit),
                    u"Besuch wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s,
                    trashVisit},
        // The visit list offers no status for what the trash hides.
        RefusalCase{"statusOfVisitInTrash",
                    [](VisitWrites &f) {
                        f.repository.setVisitStatus(f.visitID(), VisitStatusValue::NoShow);
                    },
                    CRMError::notFound(SyncEntityType::Visit),
                    u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                    "aktualisiert."_s,
                    trashVisit},
        RefusalCase{"newVisitOfPetInTrash",
                    [](VisitWrites &f) { f.repository.createVisit(newVisitOf(*f.pet->id())); },
                    CRMError::recordDeleted(SyncEntityType::Pet),
                    u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s,
                    [](VisitMO &v) {
                        // Puts the visit's pet in the trash, not the visit, so that a new visit
                        // for this pet is refused.
                        addTrashEntry(v.context(), TrashRootType::Pet, *v.pet()->id());
                    }},
        RefusalCase{"unknownVisit",
                    [](VisitWrites &f) {
                        // Passes the same draft twice, so nothing differs. The missing visit must
                        // still be reported instead of the call ending as Unchanged.
                        f.repository.updateVisit(QUuid::createUuid(), f.loaded, f.loaded);
                    },
                    CRMError::notFound(SyncEntityType::Visit),
                    u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                    "aktualisiert."_s},
        RefusalCase{"statusOfUnknownVisit",
                    [](VisitWrites &f) {
                        f.repository.setVisitStatus(QUuid::createUuid(),
                                                  VisitStatusValue::Completed);
                    },
                    CRMError::notFound(SyncEntityType::Visit),
                    u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                    "aktualisiert."_s}),
    caseName<RefusalCase>);

// --- status ---

TEST_F(VisitWrites, StatusChangeWritesOnlyTheStatus)
{
    // The fixture's visit is already completed, so setting that status again must neither save nor
    // move the revision.
    EXPECT_EQ(repository.setVisitStatus(visitID(), VisitStatusValue::Completed),
              SaveOutcome::Unchanged);
    EXPECT_EQ(repository.revision(), 0);

    EXPECT_EQ(repository.setVisitStatus(visitID(), VisitStatusValue::NoShow), SaveOutcome::Saved);

    EXPECT_EQ(visit->status(), u"noShow"_s);
    EXPECT_EQ(repository.revision(), 1);
    // Local version 2 also confirms that the unchanged call before it did not count as a write.
    EXPECT_EQ(onlyQueued().first,
              (VisitWritesQueued{MutationOperation::Update, {u"status"_s}, 2, 41, 2}));
}

// Imported visits can lack a date; their status and other fields stay editable.
TEST_F(VisitWrites, UndatedVisitMayChangeWithoutGettingADate)
{
    // Removes the date behind the repository's back, since an update through a draft refuses to
    // clear one.
    changeUnderneath([](VisitMO &v) { v.setVisitDate(std::nullopt); });
    const VisitDraft undated = VisitDraft::fromRecord(visit->makeRecord());

    EXPECT_EQ(repository.setVisitStatus(visitID(), VisitStatusValue::Cancelled),
              SaveOutcome::Saved);
    // Loaded again after the status change, so the draft holds the cancelled status and the note
    // is its only difference from the stored visit.
    VisitDraft draft = VisitDraft::fromRecord(visit->makeRecord());
    draft.visitNote = u"aus der Kartei"_s;
    EXPECT_EQ(repository.updateVisit(visitID(), draft, VisitDraft::fromRecord(visit->makeRecord())),
              SaveOutcome::Saved);

    EXPECT_EQ(visit->visitDate(), std::nullopt);
    EXPECT_EQ(visit->status(), u"cancelled"_s);
    EXPECT_EQ(visit->visitNote(), u"aus der Kartei"_s);
    EXPECT_EQ(undated.visitDate, std::nullopt);
    const QList<PendingMutationMO *> rows = outboxRows();
    // The two saves stay separate rows in order, each naming only its own field; the second is not
    // merged into the first. The missing date shows up in neither.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(MutationEnvelope::decodeStored(*rows[0]->payload()).changedFields,
              QStringList{u"status"_s});
    EXPECT_EQ(MutationEnvelope::decodeStored(*rows[1]->payload()).changedFields,
              QStringList{u"visitNote"_s});
}

} // namespace
