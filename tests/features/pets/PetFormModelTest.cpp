/*
 * Checks the pet form's model without any widgets: what it reads when opened, how its setters
 * report changes, and what save() does when the data has changed meanwhile. Opening and saving are
 * tables of cases, each run against a store of its own with Anna, Bert and Bello. A case first
 * prepares or disturbs that store, then compares the model with the expected message, owner and
 * choices. Saving cases follow a fixed order of open, type, change elsewhere, save, since the
 * refusals under test arise between opening and saving.
 */
#include "PetFormStore.h"

#include "features/pets/PetFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using OpenMode = PetFormModel::Mode;

// The same wording is expected when a form opens on a missing client and when the client vanishes
// before saving.
const QString clientGone = u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;
const QString petGone = u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;

QStringList petFormChoiceLabels(const PetFormModel &form)
{
    QStringList labels;
    for (const OwnerChoice &choice : form.ownerChoices())
        labels.append(choice.label);
    return labels;
}

// One way to open the form, with all it should show right afterwards. A row without a load error
// may still forbid saving.
struct PetFormOpenCase
{
    const char *name;
    // Changes the store before the form opens; left empty when the two clients and Bello are used
    // as they are.
    std::function<void(PetFormStore &)> before;
    // A function rather than a value, because the ids exist only once the test's own store has
    // been built.
    std::function<OpenMode(const PetFormStore &)> mode;
    bool canSave;
    std::optional<QString> loadError;
    // The owner's label when the mode settles the owner; none when the owner is to be picked or
    // could not be read.
    std::optional<QString> fixedOwner;
    QStringList choices;
};

// GoogleTest finds this through the namespace of the type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const PetFormOpenCase &row, std::ostream *out)
{
    *out << row.name;
}

class PetFormOpening : public testing::TestWithParam<PetFormOpenCase>
{
protected:
    PetFormStore pets;
};

TEST_P(PetFormOpening, ReadsOnceWhatTheModeNeeds)
{
    const PetFormOpenCase &row = GetParam();
    // Calling an empty std::function throws, so rows without a preparation are skipped here.
    if (row.before)
        row.before(pets);
    const OpenMode mode = row.mode(pets);
    // Built after the store was changed and then left alone: everything checked below has to come
    // from this one construction.
    const PetFormModel form(pets.repository, mode);

    EXPECT_EQ(form.mode(), mode);
    EXPECT_EQ(form.canSave(), row.canSave);
    EXPECT_EQ(form.loadErrorMessage(), row.loadError);
    EXPECT_EQ(form.fixedOwnerLabel(), row.fixedOwner);
    EXPECT_EQ(petFormChoiceLabels(form), row.choices);
    // A fresh form has nothing to discard, whatever it could read.
    EXPECT_EQ(form.draft(), form.original());
    EXPECT_FALSE(form.hasChanges());
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    EXPECT_FALSE(form.isShowingError());
    EXPECT_EQ(form.savedPetID(), std::nullopt);
    // A new form starts empty except for the owner its mode names. That holds even if this client
    // could not be read: with Bert in the trash the draft still carries his id, and the load error
    // alone blocks saving.
    if (mode.isCreate()) {
        PetDraft empty;
        empty.ownerID = mode.ownerID();
        EXPECT_EQ(form.draft(), empty);
    } else if (row.loadError) {
        // An edit that found no pet falls back to a default draft, without even the pet's id to
        // show for it.
        EXPECT_EQ(form.draft(), PetDraft{});
    } else {
        // Reached only by an edit without a load error, where the pet is visible and storedPet()
        // has a value to dereference.
        EXPECT_EQ(form.draft(), PetDraft::fromRecord(*pets.storedPet(pets.belloID())));
    }
}

// The rows cover the three ways in: from the pet list with a free choice of owner, from a client
// card with the owner given, and from a pet card. For the last two, a record in the trash and a
// record that is gone give the same message on opening.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetFormOpening,
    testing::Values(
        PetFormOpenCase{"pet list with clients", {},
                        [](const PetFormStore &) { return OpenMode::create(std::nullopt); }, true,
                        std::nullopt, std::nullopt,
                        // Owner names stay as typed; the picker shows them as plain text.
                        {u"<b>Bert</b> & Co"_s, u"Anna"_s}},
        PetFormOpenCase{"pet list without any client left",
                        [](PetFormStore &p) {
                            // Hides one client and deletes the other, so both ways of losing a
                            // client count. No choices are left, yet this is no load error: saving
                            // is blocked and no message is set.
                            p.trash(TrashRootType::Client, p.annaID());
                            p.removeBert();
                        },
                        [](const PetFormStore &) { return OpenMode::create(std::nullopt); }, false,
                        std::nullopt, std::nullopt, {}},
        PetFormOpenCase{"client card", {},
                        [](const PetFormStore &p) { return OpenMode::create(p.bertID()); }, true,
                        std::nullopt, u"<b>Bert</b> & Co"_s, {}},
        PetFormOpenCase{"client removed meanwhile", [](PetFormStore &p) { p.removeBert(); },
                        [](const PetFormStore &p) { return OpenMode::create(p.bertID()); }, false,
                        clientGone, std::nullopt, {}},
        PetFormOpenCase{"client in the trash",
                        [](PetFormStore &p) { p.trash(TrashRootType::Client, p.bertID()); },
                        [](const PetFormStore &p) { return OpenMode::create(p.bertID()); }, false,
                        clientGone, std::nullopt, {}},
        PetFormOpenCase{"pet card", {},
                        [](const PetFormStore &p) { return OpenMode::edit(p.belloID()); }, true,
                        std::nullopt, u"Anna"_s, {}},
        PetFormOpenCase{"pet removed meanwhile", [](PetFormStore &p) { p.removeBello(); },
                        [](const PetFormStore &p) { return OpenMode::edit(p.belloID()); }, false,
                        petGone, std::nullopt, {}},
        PetFormOpenCase{"pet in the trash",
                        [](PetFormStore &p) { p.trash(TrashRootType::Pet, p.belloID()); },
                        [](const PetFormStore &p) { return OpenMode::edit(p.belloID()); }, false,
                        petGone, std::nullopt, {}}));

TEST(PetFormModeTest, ComparesCaseAndId)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(OpenMode::create(id), OpenMode::create(id));
    // Both are new forms, but one has its owner given and the other leaves it open, so they must
    // not compare equal.
    EXPECT_NE(OpenMode::create(id), OpenMode::create(std::nullopt));
    EXPECT_NE(OpenMode::create(id), OpenMode::edit(id));
    EXPECT_TRUE(OpenMode::create(std::nullopt).isCreate());
    EXPECT_FALSE(OpenMode::edit(id).isCreate());
}

class PetFormModelTest : public testing::Test
{
protected:
    PetFormStore pets;
};

TEST_F(PetFormModelTest, EditLoadsThePetAndTellsEveryRealChangeOnce)
{
    // Set and saved before the form opens, because the form takes its draft from the stored pet at
    // that moment.
    pets.bello->setSpecies(u"ferret"_s);
    pets.bello->setNote(u"Ohren & Pfoten"_s);
    pets.store.context().save();
    PetFormModel form(pets.repository, OpenMode::edit(pets.belloID()));
    EXPECT_EQ(form.title(), u"Tier bearbeiten"_s);
    EXPECT_EQ(form.ownerFooter(),
              u"Der Besitzer eines gespeicherten Tieres kann in dieser Version nicht geändert werden."_s);
    EXPECT_EQ(form.draft().name, u"Bello"_s);
    EXPECT_EQ(form.draft().breed, u"Pudel"_s);
    EXPECT_EQ(form.draft().sex, PetSex(PetSexValue::Female));
    EXPECT_EQ(form.draft().note, u"Ohren & Pfoten"_s);
    // A species of a newer version stays offered, and selected, until another is chosen.
    EXPECT_EQ(form.speciesChoices(),
              (QList<PetSpecies>{PetSpeciesValue::Dog, PetSpeciesValue::Cat,
                                 PetSpeciesValue::Unknown, PetSpecies::fromRawValue(u"ferret"_s)}));
    EXPECT_EQ(form.sexChoices().size(), 3);

    // The spies start after opening, so they count nothing but what the setters below cause.
    QSignalSpy drafts(&form, &PetFormModel::draftChanged);
    QSignalSpy states(&form, &EditFormModel::stateChanged);
    form.setName(u"Bello"_s);
    form.setSpecies(PetSpecies::fromRawValue(u"ferret"_s));
    // Setting the value a field already holds must stay silent; otherwise merely touching a field
    // could look like an edit.
    EXPECT_EQ(drafts.count(), 0);
    form.setSpecies(PetSpeciesValue::Cat);
    EXPECT_TRUE(form.hasChanges());
    // With Cat chosen, the stored "ferret" drops out of the offer and the list shrinks from four
    // entries to three.
    EXPECT_EQ(form.speciesChoices().size(), 3);
    form.setName(u"Rex"_s);
    form.setBreed(QString());
    form.setSex(PetSexValue::Male);
    form.setNote(QString());
    // Species, name, breed, sex and note each changed once, which makes five. The two earlier
    // calls with unchanged values add nothing.
    EXPECT_EQ(drafts.count(), 5);
    EXPECT_EQ(states.count(), 5);
    EXPECT_NE(form.original(), form.draft());
    // The original keeps the values read on opening, as the comparison for hasChanges() needs
    // them.
    EXPECT_EQ(form.original().name, u"Bello"_s);

    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.savedPetID(), pets.belloID());
    const PetRecord stored = *pets.storedPet(pets.belloID());
    EXPECT_EQ(stored.name, u"Rex"_s);
    EXPECT_EQ(stored.species, PetSpecies(PetSpeciesValue::Cat));
    // A cleared breed is stored as no value, not as an empty string.
    EXPECT_EQ(stored.breed, std::nullopt);
    EXPECT_EQ(stored.clientID, pets.annaID());
}

TEST_F(PetFormModelTest, NewFormsStartEmptyAndIdentifyEachOpening)
{
    const PetFormModel form(pets.repository, OpenMode::create(pets.annaID()));
    EXPECT_EQ(form.title(), u"Neues Tier"_s);
    EXPECT_EQ(form.ownerFooter(), std::nullopt);
    EXPECT_EQ(form.draft().name, QString());
    EXPECT_EQ(form.draft().species, PetSpecies(PetSpeciesValue::Unknown));
    EXPECT_EQ(form.draft().sex, PetSex(PetSexValue::Unknown));
    // Same repository and same mode, yet a different id: it stands for the opening, not for the
    // pet or the owner.
    EXPECT_NE(PetFormModel(pets.repository, OpenMode::create(pets.annaID())).id(), form.id());
}

TEST_F(PetFormModelTest, AnUnchangedEditSavesWithoutWriting)
{
    PetFormModel form(pets.repository, OpenMode::edit(pets.belloID()));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.savedPetID(), pets.belloID());
    // The store's own setup saves through the context and leaves the repository's revision at 0,
    // so any write by save() would show here.
    EXPECT_EQ(pets.repository.revision(), 0);
}

// One attempt to save, with the input, the disturbance and the outcome.
struct PetFormSaveCase
{
    const char *name;
    // True opens Bello's card; false opens a new pet with no owner chosen yet.
    bool edit;
    /** The user's input. */
    std::function<void(PetFormModel &, const PetFormStore &)> input;
    /** What happens elsewhere between opening and saving. */
    std::function<void(PetFormStore &)> meanwhile;
    /** None: saved. */
    std::optional<QString> error;
};

void PrintTo(const PetFormSaveCase &row, std::ostream *out)
{
    *out << row.name;
}

class PetFormSaving : public testing::TestWithParam<PetFormSaveCase>
{
protected:
    PetFormStore pets;
};

TEST_P(PetFormSaving, KeepsTheInputWhenTheRepositoryRefuses)
{
    const PetFormSaveCase &row = GetParam();
    PetFormModel form(pets.repository, row.edit ? OpenMode::edit(pets.belloID()) : OpenMode::create(std::nullopt));
    row.input(form, pets);
    if (row.meanwhile)
        row.meanwhile(pets);
    // Taken before save(), because the input must survive both a success and a refusal unchanged.
    const PetDraft typed = form.draft();
    // Read after the change elsewhere, so that moving a record to the trash through the repository
    // cannot be mistaken for a write by the form.
    const int revision = pets.repository.revision();
    // The open form does not notice what happened elsewhere, and a missing owner does not block it
    // either. The refusal has to come from save().
    ASSERT_TRUE(form.canSave());

    QSignalSpy errors(&form, &EditFormModel::errorChanged);
    const bool saved = form.save();
    EXPECT_EQ(form.draft(), typed);
    if (!row.error) {
        ASSERT_TRUE(saved);
        ASSERT_TRUE(form.savedPetID());
        const PetRecord stored = *pets.storedPet(*form.savedPetID());
        // Only the stored name is trimmed: "  <b>Max</b> & Moritz " stays as typed in the draft
        // and is stored as "<b>Max</b> & Moritz". A name that is empty after trimming is stored as
        // none.
        EXPECT_EQ(stored.name, typed.name.trimmed().isEmpty() ? std::nullopt
                                                              : std::optional(typed.name.trimmed()));
        EXPECT_EQ(std::optional(stored.clientID), typed.ownerID);
        EXPECT_FALSE(form.isShowingError());
        EXPECT_EQ(errors.count(), 0);
        return;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(form.errorMessage(), row.error);
    EXPECT_TRUE(form.isShowingError());
    // One refusal raises one signal, so an alert hanging on it would open once.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(form.savedPetID(), std::nullopt);
    // The refusal wrote nothing.
    EXPECT_EQ(pets.repository.revision(), revision);

    // The alert closes; the user corrects nothing and tries again: the same refusal, raised again.
    form.setShowingError(false);
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(form.isShowingError());
}

// Picks Bert and types a name with outer spaces and markup, to cover trimming and literal text in
// one go. Used by the rows that create a pet for him.
const auto pickBert = [](PetFormModel &form, const PetFormStore &p) {
    form.setOwnerID(p.bertID());
    form.setName(u"  <b>Max</b> & Moritz "_s);
};

// Rows ending in std::nullopt expect a save. Unlike on opening, trash and removal are told apart
// here: a record in the trash is reported as deleted, a missing one as not found. In the last row
// three names meet: "Bello" as opened, "Rex" as typed and "Bruno" as stored meanwhile, and the
// message names the field in conflict.
INSTANTIATE_TEST_SUITE_P(
    Cases, PetFormSaving,
    testing::Values(
        PetFormSaveCase{"new pet for the picked owner", false, pickBert, {}, std::nullopt},
        PetFormSaveCase{"new pet without a name", false,
                        [](PetFormModel &form, const PetFormStore &p) { form.setOwnerID(p.annaID()); },
                        {}, std::nullopt},
        PetFormSaveCase{"no owner picked", false,
                        [](PetFormModel &form, const PetFormStore &) { form.setName(u"Max"_s); },
                        {}, u"Bitte einen bestehenden Besitzer auswählen."_s},
        PetFormSaveCase{"owner moved to the trash meanwhile", false, pickBert,
                        [](PetFormStore &p) { p.trash(TrashRootType::Client, p.bertID()); },
                        u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        PetFormSaveCase{"owner removed meanwhile", false, pickBert,
                        [](PetFormStore &p) { p.removeBert(); }, clientGone},
        PetFormSaveCase{"pet renamed", true,
                        [](PetFormModel &form, const PetFormStore &) { form.setName(u"Rex & Co"_s); },
                        {}, std::nullopt},
        PetFormSaveCase{"pet moved to the trash meanwhile", true,
                        [](PetFormModel &form, const PetFormStore &) { form.setName(u"Rex"_s); },
                        [](PetFormStore &p) { p.trash(TrashRootType::Pet, p.belloID()); },
                        u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        PetFormSaveCase{"pet removed meanwhile", true,
                        [](PetFormModel &form, const PetFormStore &) { form.setName(u"Rex"_s); },
                        [](PetFormStore &p) { p.removeBello(); }, petGone},
        PetFormSaveCase{"name changed elsewhere to another name", true,
                        [](PetFormModel &form, const PetFormStore &) { form.setName(u"Rex"_s); },
                        [](PetFormStore &p) { p.renameBelloUnderneath(u"Bruno"_s); },
                        u"Nicht gespeichert: Tier wurde inzwischen an anderer Stelle geändert "
                        u"(Name). Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem "
                        u"Formular erhalten. Bitte prüfen Sie den aktuellen Stand: Formular "
                        u"abbrechen, Datensatz neu öffnen und die Änderung erneut eintragen."_s}));

} // namespace
