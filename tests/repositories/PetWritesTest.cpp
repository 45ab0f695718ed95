/*
 * Checks what creating and updating a pet through the repository leaves behind: the stored row,
 * the queued mutation and the repository revision. PetFixture seeds one client and one pet
 * straight through the context, which queues no mutation and leaves the revision at 0, so what a
 * test finds there comes from its own repository calls. Creates and refusals are plain tests on
 * that seed. Updates run from a table that plays an open form: load a baseline, let another writer
 * change the row, edit a copy of the baseline, then hand both to updatePet and compare.
 */
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "RepositoryStore.h"
#include "support/TestSupport.h"
#include "WriteChecks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A saved client with a saved pet the server has confirmed once.
class PetFixture
{
public:
    PetFixture()
    {
        anna = addClient(context(), u"Anna"_s);
        bello = addPet(anna, u"Bello"_s);
        // This 7 comes back as the fourth value of the update mutation expected in PetUpdate; a
        // freshly created pet has nullopt in that place.
        bello->setServerRevision(7);
        context().save();
    }

    StoreContext &context() { return store.context(); }
    // Builds a new draft from bello on each call, so it yields the form's baseline before an
    // update and the stored state after it.
    PetDraft loaded() { return PetDraft::fromRecord(bello->makeRecord()); }

    // The leading :: is needed because this member hides the free function of the same name;
    // without it the five arguments would be matched against this one.
    void expectRefused(const std::function<void()> &run, const CRMError &expected, const QString &text)
    {
        ::expectRefused(store, PetMO::entityName, run, expected, text);
    }

    // Must stay above repository: members are initialised in declaration order, and the reference
    // binds to a member of store.
    RepositoryStore store;
    CRMRepository &repository = store.repository;
    ClientMO *anna = nullptr;
    PetMO *bello = nullptr;
};

// PetFixture itself does not derive from testing::Test, so PetUpdate can combine the same seed
// with TestWithParam, which brings its own testing::Test.
class PetWrites : public PetFixture, public testing::Test
{
};

TEST_F(PetWrites, CreateStoresTheCleanedFieldsWithOneCreateMutation)
{
    // A blank name is accepted and stored as no name, just like the newline-only breed below.
    const std::pair<QString, std::optional<QString>> names[] = {{u"  Luna "_s, u"Luna"_s}, {u" "_s, std::nullopt}};
    for (const auto &[typed, stored] : names) {
        PetDraft draft;
        draft.ownerID = anna->id();
        draft.name = typed;
        draft.species = PetSpeciesValue::Cat;
        draft.breed = u"\n"_s;
        draft.sex = PetSexValue::Male;
        draft.note = u" scheu "_s;
        // Read anew in each pass, because the second create starts from the revision the first one
        // left.
        const qint64 revision = repository.revision();

        const QUuid id = repository.createPet(draft);

        auto *pet = context().fetchObject<PetMO>(PetMO::entityName, id);
        ASSERT_TRUE(pet);
        EXPECT_EQ(pet->name(), stored);
        EXPECT_EQ(pet->species(), u"cat"_s);
        EXPECT_EQ(pet->breed(), std::nullopt);
        EXPECT_EQ(pet->sex(), u"male"_s);
        EXPECT_EQ(pet->note(), u"scheu"_s);
        EXPECT_EQ(pet->client(), anna);
        EXPECT_EQ(pet->syncMetadata(), (SyncMetadata{store.now, store.now, 1, std::nullopt}));
        EXPECT_FALSE(pet->isDemoRecord());
        EXPECT_EQ(repository.revision(), revision + 1);
        const QList<SavedMutation> queued = savedMutations(context());
        ASSERT_FALSE(queued.isEmpty());
        // The first pass leaves its mutation in the queue, so the one to check is the last. Its
        // field list names breed although nothing was stored for it, and in the second pass name
        // as well: a create lists the empty fields too.
        EXPECT_EQ(queued.last(), (SavedMutation{MutationOperation::Create,
                                                {u"clientID"_s, u"name"_s, u"species"_s, u"breed"_s,
                                                 u"sex"_s, u"note"_s, u"isDemoRecord"_s},
                                                2, std::nullopt, 1, pet->makePayload()}));
    }
    // Two passes and two rows: together with the check in the loop this shows that a create queues
    // exactly one mutation.
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 2);
}

TEST_F(PetWrites, RefusalsStoreNothing)
{
    ClientMO *trashed = addClient(context(), u"Weg"_s);
    // The client row stays and only gains a trash entry. That is why the create below is refused
    // with recordDeleted, while a random id gets notFound.
    addTrashEntry(context(), TrashRootType::Client, *trashed->id());
    context().save();
    // Returns a callable so that expectRefused can run the create itself. The owner is captured by
    // value, since the parameter is gone once this lambda has returned.
    const auto createFor = [&](std::optional<QUuid> owner) {
        return [this, owner] {
            PetDraft draft;
            draft.ownerID = owner;
            draft.name = u"Luna"_s;
            repository.createPet(draft);
        };
    };
    const auto update = [&](const QUuid &id) {
        return [this, id] {
            PetDraft draft = loaded();
            const PetDraft baseline = draft;
            // Gives the update something to write; the last check of the test then looks for
            // exactly this change and must still find Bello.
            draft.name = u"Rex"_s;
            repository.updatePet(id, draft, baseline);
        };
    };

    expectRefused(createFor(std::nullopt), CRMError::validation({ValidationIssue::OwnerMissing}),
                  u"Bitte einen bestehenden Besitzer auswählen."_s);
    expectRefused(createFor(QUuid::createUuid()), CRMError::notFound(SyncEntityType::Client),
                  u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    expectRefused(createFor(trashed->id()), CRMError::recordDeleted(SyncEntityType::Client),
                  u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
    expectRefused(update(QUuid::createUuid()), CRMError::notFound(SyncEntityType::Pet),
                  u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    // Done only now, so that the random id above is refused while bello itself is still out of the
    // trash.
    addTrashEntry(context(), TrashRootType::Pet, *bello->id());
    context().save();
    expectRefused(update(*bello->id()), CRMError::recordDeleted(SyncEntityType::Pet),
                  u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
    EXPECT_EQ(bello->name(), u"Bello"_s);
}

using Edit = std::function<void(PetDraft &)>;

// One form session. An empty beforeLoad, underneath or expectStored skips that step. A row with
// conflicts must leave changed at nullopt, because the revision and mutation checks look at
// changed alone.
struct PetWritesUpdateCase
{
    const char *situation;
    /** What the row held when the form loaded it. */
    std::function<void(PetMO &)> beforeLoad;
    /** What another writer (a sync pass) changed while the form was open. */
    std::function<void(PetMO &)> underneath;
    // Called without a check for emptiness, so each row needs one; rows without an edit pass
    // nothing.
    Edit edit;
    /** The update's changed list; none when nothing is to be saved. */
    std::optional<QStringList> changed;
    QStringList conflicts;
    /** The stored pet as a draft afterwards, made from the loaded one. */
    Edit expectStored;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. It makes a failing row report its situation.
void PrintTo(const PetWritesUpdateCase &row, std::ostream *out)
{
    *out << row.situation;
}

class PetUpdate : public PetFixture, public testing::TestWithParam<PetWritesUpdateCase>
{
};

TEST_P(PetUpdate, WritesOnlyWhatTheUserChangedAndNobodyElse)
{
    const PetWritesUpdateCase &row = GetParam();
    if (row.beforeLoad) {
        row.beforeLoad(*bello);
        context().save();
    }
    // Taken between the two saves: it contains what beforeLoad wrote but not what underneath
    // writes, which makes it stale just as an open form would be.
    const PetDraft baseline = loaded();
    if (row.underneath) {
        row.underneath(*bello);
        context().save();
    }
    PetDraft draft = baseline;
    row.edit(draft);
    PetDraft expected = baseline;
    if (row.expectStored)
        row.expectStored(expected);

    // Wrapped in a lambda so that the update runs once, in whichever branch applies.
    const auto outcome = [&] { return repository.updatePet(*bello->id(), draft, baseline); };
    if (row.conflicts.isEmpty()) {
        EXPECT_EQ(outcome(), row.changed ? SaveOutcome::Saved : SaveOutcome::Unchanged);
    } else {
        const auto error = thrownBy<CRMError>(outcome);
        EXPECT_EQ(error, CRMError::editConflict(SyncEntityType::Pet, row.conflicts));
    }

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(loaded(), expected);
    EXPECT_EQ(bello->client(), anna);
    // Only updatePet counts here; the direct saves of the context above leave the revision at 0.
    EXPECT_EQ(repository.revision(), row.changed ? 1 : 0);
    if (row.changed) {
        EXPECT_EQ(bello->syncMetadata()->updatedAt, store.now);
        // The 7 is the server revision from the fixture. The 2 after it is the new local version,
        // one above the 1 that the other branch expects.
        EXPECT_EQ(savedMutations(context()),
                  (QList<SavedMutation>{{MutationOperation::Update, *row.changed, 2, 7, 2, bello->makePayload()}}));
    } else {
        EXPECT_EQ(bello->localVersion(), 1);
        EXPECT_EQ(savedMutations(context()), QList<SavedMutation>{});
    }
}

const Edit nothing = [](PetDraft &) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PetUpdate,
    testing::Values(
        PetWritesUpdateCase{"untouched form", {}, {}, nothing, std::nullopt, {}, {}},
        PetWritesUpdateCase{"name changed only in surrounding spaces", {}, {},
                   [](PetDraft &d) { d.name = u" Bello "_s; }, std::nullopt, {}, {}},
        PetWritesUpdateCase{"note written, breed changed underneath stays", {},
                   [](PetMO &p) { p.setBreed(u"Pudel"_s); },
                   [](PetDraft &d) { d.note = u" beißt "_s; }, QStringList{u"note"_s}, {},
                   [](PetDraft &d) {
                       d.breed = u"Pudel"_s;
                       d.note = u"beißt"_s;
                   }},
        PetWritesUpdateCase{"species and name refused when the species was changed otherwise", {},
                   [](PetMO &p) { p.setSpecies(u"unknown"_s); },
                   [](PetDraft &d) {
                       // Only species collides, yet Bella is not stored either: one conflict
                       // refuses the whole draft.
                       d.species = PetSpeciesValue::Cat;
                       d.name = u"Bella"_s;
                   },
                   std::nullopt, {u"species"_s}, [](PetDraft &d) { d.species = PetSpeciesValue::Unknown; }},
        PetWritesUpdateCase{"same species chosen on both sides", {}, [](PetMO &p) { p.setSpecies(u"cat"_s); },
                   [](PetDraft &d) { d.species = PetSpeciesValue::Cat; }, std::nullopt, {},
                   [](PetDraft &d) { d.species = PetSpeciesValue::Cat; }},
        PetWritesUpdateCase{"conflicts listed in merge order", {},
                   [](PetMO &p) {
                       p.setName(u"Rex"_s);
                       p.setNote(u"alt"_s);
                   },
                   [](PetDraft &d) {
                       d.name = u"Bella"_s;
                       // Breed is free of conflict, so it is missing from the conflict list, and
                       // Mops is missing from the expected pet because nothing of a refused draft
                       // is kept.
                       d.breed = u"Mops"_s;
                       d.note = u"neu"_s;
                   },
                   std::nullopt, {u"name"_s, u"note"_s},
                   [](PetDraft &d) {
                       d.name = u"Rex"_s;
                       d.note = u"alt"_s;
                   }},
        PetWritesUpdateCase{"unknown species text kept and written back", [](PetMO &p) { p.setSpecies(u"hamster"_s); },
                   {}, [](PetDraft &d) { d.sex = PetSexValue::Male; }, QStringList{u"sex"_s}, {},
                   [](PetDraft &d) { d.sex = PetSexValue::Male; }},
        PetWritesUpdateCase{"another owner in the draft is ignored", {}, {},
                   [](PetDraft &d) {
                       // The expected pet keeps the loaded owner and the changed list holds breed
                       // alone, so an update cannot move a pet to another client.
                       d.ownerID = QUuid::createUuid();
                       d.breed = u"Mops"_s;
                   },
                   QStringList{u"breed"_s}, {}, [](PetDraft &d) { d.breed = u"Mops"_s; }}));

TEST_F(PetWrites, EditConflictNamesTheGermanLabels)
{
    // The message shows form labels in place of field keys, in list order: name becomes Name and
    // note becomes Besonderheiten.
    EXPECT_EQ(CRMError::editConflict(SyncEntityType::Pet, {u"name"_s, u"note"_s}).germanDescription(),
              u"Nicht gespeichert: Tier wurde inzwischen an anderer Stelle geändert (Name, Besonderheiten). "
              u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
              u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die "
              u"Änderung erneut eintragen."_s);
}

} // namespace
