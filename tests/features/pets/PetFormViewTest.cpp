/*
 * Runs the pet form as a real dialog with typed keys, clicks and focus changes, and checks both
 * the widgets and what reaches the store. open() puts a sheet over a host window and collects the
 * ids it reports as saved. Message boxes are answered by a preset reply and read back with
 * takeShown(), so no test waits for a user. Closing has three paths here: Return or the save
 * button stores first, Esc asks if there are changes, and a refusal leaves the sheet open with its
 * input.
 */
#include "PetFormStore.h"

#include "features/ComboItems.h"
#include "features/StoreSandbox.h"
#include "features/ViewShots.h"

#include "features/pets/OwnerPicker.h"
#include "features/pets/PetFormContent.h"
#include "features/pets/PetFormModel.h"
#include "features/pets/PetFormView.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PetSheetMode = PetFormModel::Mode;

class PetFormViewTest : public testing::Test
{
protected:
    PetFormViewTest()
    {
        // Cancel is the careful reply: asked whether to discard changes, a test keeps editing
        // unless it sets another answer.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(800, 760);
        host.show();
    }
    ~PetFormViewTest() override
    {
        // Deletes a sheet left open while the members it uses are still alive. The QPointer is
        // null if the sheet has already deleted itself, and deleting null does nothing.
        delete sheet.data();
        MessageBox::reset();
    }

    PetFormView *open(const PetSheetMode &mode)
    {
        // Created on the heap because the sheet deletes itself on closing; the host is its parent
        // and would otherwise take it along.
        auto *view = new PetFormView(std::make_unique<PetFormModel>(pets.repository, mode),
                                     [this](const QUuid &id) { saved.append(id); },
                                     sandbox.defaults(), &host);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->open();
        // Always the sheet opened last; sheetOpen(), expectPlainLabels() and the destructor work
        // on this one.
        sheet = view;
        // Leaving a field only finishes its editing in the active window.
        QApplication::setActiveWindow(view);
        // Lets the activation and the first focus settle before a test types or asks for the focus
        // widget.
        QApplication::processEvents();
        return view;
    }

    /** A sheet of its own for each palette, so every colour comes from the one it is built in. */
    void shootSheet(const PetSheetMode &mode, const QString &name)
    {
        ViewShots::shootLightAndDark([&](const QString &suffix) {
            // Lives on the stack with its own model and no callback, so a picture leaves the sheet
            // under test and the list of saved ids untouched.
            PetFormView shot(std::make_unique<PetFormModel>(pets.repository, mode), {},
                             sandbox.defaults());
            shot.show();
            QApplication::processEvents();
            ViewShots::shoot(shot, name + suffix, false);
        });
    }

    // Counts as closed both when the sheet is hidden but still waiting for its deletion and when
    // it is already gone.
    bool sheetOpen() const { return sheet && sheet->isVisible(); }

    /** Stored text is shown as typed, never as markup. */
    void expectPlainLabels() const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            // Empty labels show nothing, so their format does not matter.
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }

    StoreSandbox sandbox;
    PetFormStore pets;
    QWidget host;
    // Becomes null by itself when the sheet is deleted, which a plain pointer would not.
    QPointer<PetFormView> sheet;
    QList<QUuid> saved;
};

TEST_F(PetFormViewTest, NewPetFromThePetListPicksItsOwnerByTyping)
{
    PetFormView *view = open(PetSheetMode::create(std::nullopt));
    const PetFormContent &content = view->content();
    EXPECT_EQ(view->windowTitle(), u"Neues Tier"_s);
    EXPECT_FALSE(content.loadError()->isVisibleTo(view));
    EXPECT_EQ(content.fixedOwner(), nullptr);
    EXPECT_EQ(content.ownerFooter(), nullptr);
    OwnerPicker *picker = content.ownerPicker();
    ASSERT_NE(picker, nullptr);
    // The first entry stands for no owner, so index 0 means that nothing is chosen yet.
    EXPECT_EQ(comboItems(*picker),
              (QStringList{u"Bitte auswählen"_s, u"<b>Bert</b> & Co"_s, u"Anna"_s}));
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->lineEdit()->placeholderText(), u"Bitte auswählen"_s);
    // The combo box is the focus proxy of its text field, so Qt names the picker and not the line
    // edit.
    EXPECT_EQ(QApplication::focusWidget(), picker);
    EXPECT_EQ(comboItems(*content.speciesBox()),
              (QStringList{u"Hund"_s, u"Katze"_s, u"Unbekannt"_s}));
    EXPECT_EQ(content.speciesBox()->currentText(), u"Unbekannt"_s);
    EXPECT_EQ(comboItems(*content.sexBox()),
              (QStringList{u"Männlich"_s, u"Weiblich"_s, u"Unbekannt"_s}));
    EXPECT_EQ(content.nameField()->field()->placeholderText(), u"leer = „Ohne Namen“"_s);
    EXPECT_EQ(content.breedField()->field()->placeholderText(), u"optional"_s);
    // Enabled although no owner is chosen: the missing owner is reported on saving, not by a
    // greyed button.
    EXPECT_TRUE(view->saveButton()->isEnabled());
    expectPlainLabels();

    // Return without an owner: the alert, and the sheet stays open with the input.
    QTest::keyClicks(content.nameField()->field(), u"Max"_s);
    QTest::keyClick(content.nameField()->field(), Qt::Key_Return);
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Bitte einen bestehenden Besitzer auswählen."_s,
                                         {u"OK"_s}}}));
    ASSERT_TRUE(sheetOpen());
    EXPECT_EQ(content.nameField()->text(), u"Max"_s);
    EXPECT_TRUE(saved.isEmpty());

    // Any part of a name finds the owner; the completer's pick chooses it.
    picker->lineEdit()->setFocus();
    // The typed piece lies in the middle of "<b>Bert</b> & Co" and contains markup. One match
    // proves that the search is not tied to the start and takes the tags as text.
    QTest::keyClicks(picker->lineEdit(), u"ert</b> &"_s);
    QAbstractItemView *popup = picker->completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->model()->rowCount(), 1);
    ViewShots::shoot(*popup, u"pet-form-owner-search"_s, false);
    QTest::keyClick(popup, Qt::Key_Down);
    // This Return belongs to the popup and picks the owner. It must not also save the form, which
    // is why the sheet has to be open still.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(picker->owner(), pets.bertID());
    EXPECT_EQ(view->model().draft().ownerID, pets.bertID());
    ASSERT_TRUE(sheetOpen());

    // Keys reach the picker itself, which hands them to its text field.
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(sheetOpen());
    ASSERT_EQ(saved.size(), 1);
    const PetRecord stored = *pets.storedPet(saved.first());
    EXPECT_EQ(stored.name, u"Max"_s);
    EXPECT_EQ(stored.clientID, pets.bertID());
    // The refused attempt without an owner left no trace: one successful save, one revision.
    EXPECT_EQ(pets.repository.revision(), 1);
    shootSheet(PetSheetMode::create(std::nullopt), u"pet-form-new-owner-picker"_s);
}

TEST_F(PetFormViewTest, TextThatNamesNoOwnerLeavesTheChoiceAsItWas)
{
    PetFormView *view = open(PetSheetMode::create(std::nullopt));
    OwnerPicker *picker = view->content().ownerPicker();
    QTest::keyClicks(picker->lineEdit(), u"Anna"_s);
    // Closes the popup without a pick, so the full name typed in the field has to do the choosing.
    QTest::keyClick(picker->completer()->popup(), Qt::Key_Escape);
    // Moving the focus away finishes the editing, and that is when the picker matches its text to
    // an owner.
    view->content().nameField()->field()->setFocus();
    EXPECT_EQ(picker->owner(), pets.annaID());

    picker->lineEdit()->setFocus();
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), u"Niemand"_s);
    view->content().nameField()->field()->setFocus();
    EXPECT_EQ(picker->owner(), pets.annaID());
    // "Niemand" matches nobody, so the field returns to the name of the owner still chosen instead
    // of showing a text that means nothing.
    EXPECT_EQ(picker->lineEdit()->text(), u"Anna"_s);

    // An emptied field is no owner again.
    picker->lineEdit()->setFocus();
    picker->lineEdit()->selectAll();
    QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
    view->content().nameField()->field()->setFocus();
    EXPECT_EQ(picker->owner(), std::nullopt);
    EXPECT_EQ(view->model().draft().ownerID, std::nullopt);
    // The owner went from none to Anna and back to none, so the draft equals the original again.
    EXPECT_FALSE(view->model().hasChanges());
    // Nothing left to lose: Esc in the picker closes at once.
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(PetFormViewTest, EditShowsTheFixedOwnerAndKeepsAStoredSpeciesUntilAnotherIsChosen)
{
    // Names with markup are saved before the sheet opens, so that the plain text check covers
    // stored values and not just fixed labels.
    pets.bello->setName(u"<b>Bello</b> & Co"_s);
    pets.bello->setSpecies(u"ferret"_s);
    pets.anna->setDisplayName(u"Anna <i>&</i> Tom"_s);
    pets.store.context().save();
    PetFormView *view = open(PetSheetMode::edit(pets.belloID()));
    const PetFormContent &content = view->content();
    EXPECT_EQ(view->windowTitle(), u"Tier bearbeiten"_s);
    EXPECT_EQ(content.ownerPicker(), nullptr);
    ASSERT_NE(content.fixedOwner(), nullptr);
    EXPECT_EQ(content.fixedOwner()->text(), u"Anna <i>&</i> Tom"_s);
    ASSERT_NE(content.ownerFooter(), nullptr);
    EXPECT_EQ(content.ownerFooter()->text(),
              u"Der Besitzer eines gespeicherten Tieres kann in dieser Version nicht geändert werden."_s);
    EXPECT_EQ(content.nameField()->text(), u"<b>Bello</b> & Co"_s);
    EXPECT_EQ(QApplication::focusWidget(), content.nameField()->field());
    EXPECT_EQ(comboItems(*content.speciesBox()),
              (QStringList{u"Hund"_s, u"Katze"_s, u"Unbekannt"_s, u"Unbekannter Wert (ferret)"_s}));
    // The stored "ferret" is added behind the three regular species, at index 3, and is selected
    // there.
    EXPECT_EQ(content.speciesBox()->currentIndex(), 3);
    EXPECT_EQ(content.sexBox()->currentText(), u"Weiblich"_s);
    expectPlainLabels();
    shootSheet(PetSheetMode::edit(pets.belloID()), u"pet-form-edit"_s);

    // Emits the signal a user's pick would send; setCurrentIndex() would move the selection
    // without it. Index 1 is "Katze".
    content.speciesBox()->activated(1);
    EXPECT_EQ(view->model().draft().species, PetSpecies(PetSpeciesValue::Cat));
    EXPECT_EQ(comboItems(*content.speciesBox()),
              (QStringList{u"Hund"_s, u"Katze"_s, u"Unbekannt"_s}));
    EXPECT_EQ(content.speciesBox()->currentIndex(), 1);

    // Esc asks first; kept editing, nothing is lost; then thrown away, nothing is written.
    QTest::keyClick(content.nameField()->field(), Qt::Key_Escape);
    // The preset Cancel answers this with "Weiter bearbeiten", so the sheet stays. Confirm, set
    // for the next question, stands for "Verwerfen".
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Änderungen verwerfen?"_s,
                                         u"Die Eingaben wurden noch nicht gespeichert."_s,
                                         {u"Verwerfen"_s, u"Weiter bearbeiten"_s}}}));
    ASSERT_TRUE(sheetOpen());
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::keyClick(content.nameField()->field(), Qt::Key_Escape);
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(pets.storedPet(pets.belloID())->species.rawValue(), u"ferret"_s);
}

TEST_F(PetFormViewTest, ReturnSavesOnceAndReportsTheEditedPet)
{
    PetFormView *view = open(PetSheetMode::edit(pets.belloID()));
    const PetFormContent &content = view->content();
    // The cursor of a filled line edit stands at the end, so the keys turn "Pudel" into
    // "Pudel-Mix".
    QTest::keyClicks(content.breedField()->field(), u"-Mix"_s);
    content.noteEditor()->setFocus();
    QTest::keyClicks(content.noteEditor(), u"Ohren"_s);
    EXPECT_EQ(view->model().draft().note, u"Ohren"_s);
    QTest::keyClick(content.breedField()->field(), Qt::Key_Return);
    EXPECT_FALSE(sheetOpen());
    // Exactly one id, and that of the existing pet: the edit was reported once and made no new
    // pet.
    EXPECT_EQ(saved, QList<QUuid>{pets.belloID()});
    const PetRecord stored = *pets.storedPet(pets.belloID());
    EXPECT_EQ(stored.breed, u"Pudel-Mix"_s);
    EXPECT_EQ(stored.note, u"Ohren"_s);
    // Breed and note go out together in one write.
    EXPECT_EQ(pets.repository.revision(), 1);
}

TEST_F(PetFormViewTest, AConflictKeepsTheSheetOpenWithTheInput)
{
    PetFormView *view = open(PetSheetMode::edit(pets.belloID()));
    QLineEdit *name = view->content().nameField()->field();
    name->selectAll();
    QTest::keyClicks(name, u"Rex"_s);
    // Comes after the sheet has read "Bello" and "Rex" has been typed, so the stored name matches
    // neither when the save runs.
    pets.renameBelloUnderneath(u"Bruno"_s);
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, u"Nicht gespeichert"_s);
    // Only the start is compared, as the rest advises on how to go on and the model's own test
    // checks the full wording.
    EXPECT_TRUE(shown.first().text.startsWith(
        u"Nicht gespeichert: Tier wurde inzwischen an anderer Stelle geändert (Name)."_s));
    ASSERT_TRUE(sheetOpen());
    EXPECT_EQ(name->text(), u"Rex"_s);
    EXPECT_TRUE(saved.isEmpty());
    // The closed alert has to reset this flag, or the next refusal would find it already set.
    EXPECT_FALSE(view->model().isShowingError());
}

TEST_F(PetFormViewTest, ClientCardFixesTheOwnerWithoutFooter)
{
    PetFormView *view = open(PetSheetMode::create(pets.annaID()));
    const PetFormContent &content = view->content();
    ASSERT_NE(content.fixedOwner(), nullptr);
    EXPECT_EQ(content.fixedOwner()->text(), u"Anna"_s);
    // The footer about a fixed owner belongs to saved pets; a new pet opened from a client card
    // goes without it.
    EXPECT_EQ(content.ownerFooter(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), content.nameField()->field());
    // Nothing typed: "Abbrechen" closes without asking.
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(PetFormViewTest, NothingToPickOrToReadBlocksSaving)
{
    // Trashing Anna also hides Bello below her, which the second half of the test uses to open a
    // pet that cannot be read.
    pets.trash(TrashRootType::Client, pets.annaID());
    pets.trash(TrashRootType::Client, pets.bertID());
    PetFormView *empty = open(PetSheetMode::create(std::nullopt));
    ASSERT_NE(empty->content().noOwners(), nullptr);
    EXPECT_EQ(empty->content().noOwners()->text(),
              u"Noch keine Kunden vorhanden. Bitte zuerst einen Kunden anlegen."_s);
    EXPECT_EQ(empty->content().ownerPicker(), nullptr);
    EXPECT_FALSE(empty->saveButton()->isEnabled());
    ViewShots::shoot(*empty, u"pet-form-no-clients"_s, false);
    // Removed by hand before the next sheet opens, because the fixture tracks one sheet at a time.
    delete empty;

    PetFormView *missing = open(PetSheetMode::edit(pets.belloID()));
    EXPECT_TRUE(missing->content().loadError()->isVisibleTo(missing));
    EXPECT_EQ(missing->content().loadError()->message(),
              u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    // Neither owner hint may appear: the pet could not be read, which says nothing about whether
    // there are clients.
    EXPECT_EQ(missing->content().noOwners(), nullptr);
    EXPECT_EQ(missing->content().fixedOwner(), nullptr);
    // The fields stay, but Return saves nothing.
    EXPECT_TRUE(missing->content().nameField()->isVisibleTo(missing));
    EXPECT_FALSE(missing->saveButton()->isEnabled());
    QTest::keyClick(missing->content().nameField()->field(), Qt::Key_Return);
    EXPECT_TRUE(sheetOpen());
    // Return is ignored here without an alert, unlike the missing owner of a new pet, which is
    // refused with one.
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    ViewShots::shoot(*missing, u"pet-form-load-error"_s, false);
}

TEST_F(PetFormViewTest, PresentOpensASelfDeletingSheetOverItsParent)
{
    QList<QUuid> reported;
    // Uses the entry point for callers instead of open(), so visibility, parent and self-deletion
    // must come from present() itself.
    PetFormView *view = PetFormView::present(pets.repository, PetSheetMode::create(pets.annaID()),
                                             [&reported](const QUuid &id) { reported.append(id); },
                                             &host);
    // Hands the sheet to the fixture, which deletes it if a check ends the test early.
    sheet = view;
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->parentWidget(), &host);
    // Saves without any typing: the owner comes from the mode, and a name is not required.
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(pets.storedPet(reported.first())->clientID, pets.annaID());
    // Deletion on close is deferred to the event loop, which does not run here, so the pending
    // deletions are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
