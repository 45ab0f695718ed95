/*
 * Drives the client form sheet with simulated clicks and keys and checks its widgets, the model's
 * draft, the message boxes shown and what reached the store. The fixture stores one client, opens
 * sheets over a host window and logs each save callback. Message boxes get a preset answer, so a
 * test never waits for a person; that setting is shared by the process and has to be reset
 * afterwards. Bad input is tested from a table outside the fixture, with a new store for each row.
 */
#include "ClientFormStore.h"

#include "../StoreSandbox.h"
#include "../ViewShots.h"

#include "features/clients/ClientFormContent.h"
#include "features/clients/ClientFormModel.h"
#include "features/clients/ClientFormView.h"
#include "features/clients/ContactRowEditor.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ClientSheetMode = ClientFormModel::Mode;

QStringList clientFormItems(const QComboBox *box)
{
    QStringList items;
    for (int index = 0; index < box->count(); ++index)
        items.append(box->itemText(index));
    return items;
}

/** The sheet at its own size, once its layout has settled. */
void clientFormShoot(QWidget &sheet, const QString &name)
{
    // Layout requests are posted events; handling them first lets the sheet reach its final
    // geometry before the picture is taken.
    QApplication::processEvents();
    ViewShots::shoot(sheet, name, false);
}

// Picks a kind by its visible label as a user would. An unknown label makes findText return -1,
// which fails here and leaves the picker alone.
void clientFormChooseKind(ContactRowEditor *row, const QString &label)
{
    QComboBox *picker = row->kindPicker();
    const int index = picker->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    picker->setCurrentIndex(index);
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so it is
    // emitted by hand for code that listens to it.
    Q_EMIT picker->activated(index);
}

// Each test starts with Anna stored and a visible host window. The members are declared in order
// of dependence: anna is created through clients, and the sheet's callback writes to savedIDs and
// openWhenSaved.
class ClientFormViewTest : public testing::Test
{
protected:
    ClientFormViewTest()
    {
        // Cancel is the answer to each box a test provokes, so a question about discarding input
        // leaves the sheet open.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(900, 800);
        host.show();
    }
    ~ClientFormViewTest() override
    {
        // Deleted before the members go: as a child of host it would otherwise outlive the lists
        // its callback appends to. The QPointer is null if the sheet has already deleted itself,
        // and deleting null does nothing.
        delete sheet;
        MessageBox::reset();
    }

    // Opens a sheet with a save callback that logs the ID and whether the sheet was still visible
    // at that moment, which lets a test check that reporting comes before closing.
    ClientFormView *open(ClientSheetMode mode)
    {
        sheet = new ClientFormView(
            std::make_unique<ClientFormModel>(clients.repository, mode),
            [this](const QUuid &id) {
                savedIDs.append(id);
                openWhenSaved.append(sheet && sheet->isVisible());
            },
            sandbox.defaults(), &host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // Returns at once instead of running a nested event loop, so the test can go on to type
        // into the sheet.
        sheet->open();
        return sheet;
    }
    // Accepts both stages of closing: with WA_DeleteOnClose the sheet is first hidden and is
    // deleted only when the deferred deletion is handled.
    bool closed() const { return sheet.isNull() || !sheet->isVisible(); }

    StoreSandbox sandbox;
    ClientFormStore clients;
    QUuid anna = clients.addAnna();
    QWidget host;
    QPointer<ClientFormView> sheet;
    QList<QUuid> savedIDs;
    QList<bool> openWhenSaved;
};

TEST_F(ClientFormViewTest, ANewClientSheetStartsEmptyWithTheCaretInTheName)
{
    // Goes through present instead of the fixture's open, so the delete-on-close attribute checked
    // below was not set by the test itself.
    sheet = ClientFormView::present(clients.repository, ClientSheetMode::create(), {}, &host);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(sheet->windowTitle(), u"Neuer Kunde"_s);
    const ClientFormContent &content = sheet->content();
    // isVisibleTo asks whether the section itself is hidden within the sheet, whatever the state
    // of the window.
    EXPECT_FALSE(content.loadError()->isVisibleTo(sheet));
    EXPECT_EQ(content.nameField()->text(), QString());
    EXPECT_EQ(content.nameField()->field()->placeholderText(), u"z. B. Familie Muster"_s);
    EXPECT_EQ(content.cityField()->field()->placeholderText(), u"optional"_s);
    EXPECT_TRUE(content.contactRows().isEmpty());
    EXPECT_EQ(content.noteEditor()->noteText(), QString());
    EXPECT_EQ(content.noteEditor()->placeholderText(), u"Notiz zum Kunden (optional)"_s);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->saveButton()->isDefault());
    // The sheet's own focusWidget is asked, since it names the focused child even when the test
    // window is not the active one.
    EXPECT_EQ(sheet->focusWidget(), content.nameField()->field());
    QStringList texts;
    for (const QLabel *label : sheet->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        // With automatic format detection a label would render text such as <b> as markup; plain
        // text shows it as typed.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(u"Kontakte sind optional. Gespeicherte Kontakte können in dieser "
                               u"Version geändert, aber noch nicht gelöscht werden."_s));
    clientFormShoot(*sheet, u"client-form-new"_s);

    // Nothing typed: "Abbrechen" closes without asking.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    // Checked after the click, so it covers both the opening and the cancelling of the untouched
    // sheet.
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

// Loads Anna and compares each field with what addAnna stored, then types into the widgets and
// reads the model's draft without saving, so edits must reach the draft as they are made.
TEST_F(ClientFormViewTest, AnEditSheetShowsTheStoredClientAndWritesEditsIntoTheDraft)
{
    ClientFormView *view = open(ClientSheetMode::edit(anna));
    EXPECT_EQ(view->windowTitle(), u"Kunde bearbeiten"_s);
    const ClientFormContent &content = view->content();
    EXPECT_EQ(content.nameField()->text(), u"Anna Berger"_s);
    EXPECT_EQ(content.cityField()->text(), u"Kiel"_s);
    EXPECT_EQ(content.noteEditor()->noteText(), u"Mag keine lauten Föhne."_s);
    // Stops the test here if the count is wrong, because the rows are taken by position next: the
    // phone was stored first, the e-mail second.
    ASSERT_EQ(content.contactRows().size(), 2);
    const ContactRowEditor *phone = content.contactRows().at(0);
    EXPECT_EQ(phone->kindPicker()->currentText(), u"Telefon"_s);
    EXPECT_EQ(clientFormItems(phone->kindPicker()),
              (QStringList{u"Telefon"_s, u"E-Mail"_s, u"Sonstiges"_s}));
    EXPECT_EQ(phone->valueField()->text(), u"0171 1234567"_s);
    EXPECT_EQ(phone->labelField()->text(), u"mobil"_s);
    EXPECT_EQ(phone->labelField()->placeholderText(), u"Bezeichnung / Ansprechperson (optional)"_s);
    const ContactRowEditor *mail = content.contactRows().at(1);
    EXPECT_EQ(mail->kindPicker()->currentText(), u"E-Mail"_s);
    EXPECT_EQ(mail->valueField()->placeholderText(), u"E-Mail-Adresse"_s);
    // Stored contacts have no remove button.
    EXPECT_EQ(phone->removeButton(), nullptr);
    EXPECT_EQ(mail->removeButton(), nullptr);
    clientFormShoot(*view, u"client-form-edit"_s);

    // The name is selected as the sheet opens; typing goes after it here.
    content.nameField()->field()->end(false);
    QTest::keyClicks(content.nameField()->field(), u"-Lind"_s);
    // The keys are added to the stored city, so "Kiel" and "er Hafen" give "Kieler Hafen".
    QTest::keyClicks(content.cityField()->field(), u"er Hafen"_s);
    // Anna's e-mail was stored without a label, so the draft must hold exactly "privat"
    // afterwards.
    QTest::keyClicks(mail->labelField(), u"privat"_s);
    content.noteEditor()->moveCursor(QTextCursor::End);
    // Characters that mean something in HTML must arrive in the draft's note unchanged.
    QTest::keyClicks(content.noteEditor(), u" <b>&"_s);
    const ClientDraft &draft = view->model().draft();
    EXPECT_EQ(draft.displayName, u"Anna Berger-Lind"_s);
    EXPECT_EQ(draft.city, u"Kieler Hafen"_s);
    EXPECT_EQ(draft.contacts.at(1).label, u"privat"_s);
    EXPECT_EQ(draft.note, u"Mag keine lauten Föhne. <b>&"_s);
    EXPECT_TRUE(view->model().hasChanges());
}

// Follows rows that are not stored yet: adding one focuses its value field, changing the kind
// changes only the prompt and the draft's kind, and removing one takes it out of both the sheet
// and the draft.
TEST_F(ClientFormViewTest, ContactRowsAreAddedAndRemovedAndPromptByKind)
{
    ClientFormView *view = open(ClientSheetMode::create());
    ClientFormContent &content = view->content();
    QTest::mouseClick(content.addContactButton(), Qt::LeftButton);
    ASSERT_EQ(content.contactRows().size(), 1);
    ContactRowEditor *row = content.contactRows().at(0);
    EXPECT_EQ(row->kindPicker()->currentText(), u"Telefon"_s);
    EXPECT_EQ(row->valueField()->placeholderText(), u"Telefonnummer"_s);
    EXPECT_EQ(view->focusWidget(), row->valueField());
    ASSERT_NE(row->removeButton(), nullptr);
    EXPECT_EQ(row->removeButton()->accessibleName(), u"Zeile entfernen"_s);
    EXPECT_TRUE(row->removeButton()->toolTip().contains(u"Zeile entfernen"_s));

    // The text is typed while the row is still a phone number, so the two changes of kind below
    // have something they could lose.
    QTest::keyClicks(row->valueField(), u"anna@"_s);
    clientFormChooseKind(row, u"E-Mail"_s);
    EXPECT_EQ(row->valueField()->placeholderText(), u"E-Mail-Adresse"_s);
    clientFormChooseKind(row, u"Sonstiges"_s);
    EXPECT_EQ(row->valueField()->placeholderText(), u"Wert"_s);
    // A new kind keeps what was typed.
    EXPECT_EQ(row->valueField()->text(), u"anna@"_s);
    EXPECT_EQ(view->model().draft().contacts.at(0).kind, ContactKind(ContactKindValue::Other));

    QTest::mouseClick(content.addContactButton(), Qt::LeftButton);
    ASSERT_EQ(content.contactRows().size(), 2);
    // The same editor object must survive the second addition; rebuilding the rows would lose
    // focus and leave the pointer held here dangling.
    EXPECT_EQ(content.contactRows().at(0), row);
    clientFormShoot(*view, u"client-form-new-rows"_s);
    // Rows made later still sit between the city and "Kontakt hinzufügen" for Tab.
    content.cityField()->field()->setFocus();
    // Tab order is by default the order in which widgets are created, so rows added after the
    // button need it set explicitly.
    QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(view->focusWidget(), row->kindPicker());
    content.contactRows().last()->labelField()->setFocus();
    QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(view->focusWidget(), content.addContactButton());
    // Watches the editor's lifetime, because the raw pointer may not be dereferenced once the row
    // is removed.
    const QPointer<ContactRowEditor> removed = row;
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    ASSERT_EQ(content.contactRows().size(), 1);
    EXPECT_NE(content.contactRows().at(0), row);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
    EXPECT_EQ(view->model().draft().contacts.size(), 1);
}

// An unknown stored kind stays visible as an extra entry at index 3 and uses the neutral value
// prompt. Picking one of the three known kinds drops the entry again, so it cannot be chosen a
// second time.
TEST_F(ClientFormViewTest, AStoredKindOfANewerVersionIsTheFourthChoiceUntilAnotherIsPicked)
{
    // Must happen before the sheet is opened, so that the form loads Anna's phone contact with the
    // kind "fax".
    clients.setStoredKind(clients.stored(anna)->contacts.at(0).id, u"fax"_s);
    ClientFormView *view = open(ClientSheetMode::edit(anna));
    ContactRowEditor *row = view->content().contactRows().at(0);
    EXPECT_EQ(clientFormItems(row->kindPicker()),
              (QStringList{u"Telefon"_s, u"E-Mail"_s, u"Sonstiges"_s, u"Unbekannte Art (fax)"_s}));
    EXPECT_EQ(row->kindPicker()->currentIndex(), 3);
    EXPECT_EQ(row->valueField()->placeholderText(), u"Wert"_s);
    clientFormChooseKind(row, u"Telefon"_s);
    EXPECT_EQ(clientFormItems(row->kindPicker()),
              (QStringList{u"Telefon"_s, u"E-Mail"_s, u"Sonstiges"_s}));
    EXPECT_EQ(row->kindPicker()->currentText(), u"Telefon"_s);
}

TEST_F(ClientFormViewTest, AClientThatIsGoneShowsWhyAndCannotBeSaved)
{
    // A freshly generated ID belongs to no stored client, so loading fails.
    ClientFormView *view = open(ClientSheetMode::edit(QUuid::createUuid()));
    const ClientFormContent &content = view->content();
    EXPECT_TRUE(content.loadError()->isVisibleTo(view));
    EXPECT_EQ(content.loadError()->message(), u"Kunde wurde nicht gefunden. Möglicherweise wurde "
                                              u"die Ansicht nicht aktualisiert."_s);
    EXPECT_EQ(content.nameField()->text(), QString());
    EXPECT_TRUE(content.contactRows().isEmpty());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    clientFormShoot(*view, u"client-form-load-error"_s);

    // Still editable, so leaving asks before throwing the input away.
    QTest::keyClicks(content.nameField()->field(), u"x"_s);
    // Return must not get round the disabled save button: the sheet stays open.
    QTest::keyClick(content.nameField()->field(), Qt::Key_Return);
    EXPECT_TRUE(view->isVisible());
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    // Counts the boxes since the sheet was opened, so exactly one also shows that Return raised
    // none; the question comes from the cancel button.
    EXPECT_EQ(MessageBox::takeShown().size(), 1);
    EXPECT_TRUE(view->isVisible());
}

// Esc with typed input asks and, answered with Cancel, keeps both the sheet and the text. Return
// then saves the same input. The name contains markup to show that it is stored literally.
TEST_F(ClientFormViewTest, EscAsksBeforeDiscardingAndReturnSavesOnce)
{
    ClientFormView *view = open(ClientSheetMode::create());
    QLineEdit *name = view->content().nameField()->field();
    QTest::keyClicks(name, u"<b>Familie Muster</b> & Co"_s);
    QTest::keyClick(name, Qt::Key_Escape);
    // Taking the list also empties it, so a later call sees only newer boxes.
    const QList<MessageBox::Shown> asked = MessageBox::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0),
              (MessageBox::Shown{u"Änderungen verwerfen?"_s,
                                 u"Die Eingaben wurden noch nicht gespeichert."_s,
                                 {u"Verwerfen"_s, u"Weiter bearbeiten"_s}}));
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(name->text(), u"<b>Familie Muster</b> & Co"_s);

    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(closed());
    ASSERT_EQ(savedIDs.size(), 1);
    // One entry that is true: the callback ran once, while the sheet was still visible.
    EXPECT_EQ(openWhenSaved, QList<bool>{true});
    EXPECT_EQ(clients.stored(savedIDs.at(0))->displayName, u"<b>Familie Muster</b> & Co"_s);
}

// Saving without an edit counts as success: the sheet closes and the callback still gets Anna's
// ID.
TEST_F(ClientFormViewTest, SavingAnUnchangedClientClosesAndReportsIt)
{
    ClientFormView *view = open(ClientSheetMode::edit(anna));
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(savedIDs, QList<QUuid>{anna});
}

// One row of the table: how to spoil the form, and the alert text that must follow. The type
// function also gets the store and Anna's ID, so it can change the client behind the open form.
struct ClientFormBadInput
{
    const char *label;
    /** A new client; else Anna is edited. */
    bool isNew;
    std::function<void(ClientFormContent &, ClientFormStore &, const QUuid &anna)> type;
    QString alert;
};

void clientFormClearField(QLineEdit *field)
{
    // Select and Delete go through the key handling, so textEdited is emitted as for a user;
    // setText would not emit it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
}

// A plain test without the fixture, because each row needs its own store. It therefore sets and
// resets the message box answer itself. The same checks run for each row: one alert, the sheet
// still open, the draft unchanged and no save reported.
TEST(ClientFormViewBadInput, ShowsTheAlertAndKeepsTheSheetWithTheInput)
{
    MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
    const ClientFormBadInput rows[] = {
        {"blank name", true,
         [](ClientFormContent &content, ClientFormStore &, const QUuid &) {
             // Three spaces are not an empty string, so this passes only if the name is judged
             // without its surrounding blanks.
             QTest::keyClicks(content.nameField()->field(), u"   "_s);
         },
         u"Bitte einen Namen für den Kunden eingeben."_s},
        {"stored contact cleared", false,
         [](ClientFormContent &content, ClientFormStore &, const QUuid &) {
             // The row stays in the draft with an empty value. A stored contact may not be emptied
             // this way, whereas a new row can simply be removed.
             clientFormClearField(content.contactRows().at(0)->valueField());
         },
         u"Ein gespeicherter Kontakt darf nicht geleert werden. Löschen ist in dieser Version "
         u"noch nicht möglich – bitte den Wert korrigieren."_s},
        {"new row with only a label", false,
         [](ClientFormContent &content, ClientFormStore &, const QUuid &) {
             QTest::mouseClick(content.addContactButton(), Qt::LeftButton);
             QTest::keyClicks(content.contactRows().last()->labelField(), u"Tochter"_s);
         },
         u"Ein neuer Kontakt hat eine Bezeichnung, aber keinen Wert. Bitte Wert eintragen oder "
         u"die Zeile entfernen."_s},
        {"name changed elsewhere too", false,
         [](ClientFormContent &content, ClientFormStore &clients, const QUuid &anna) {
             // Stands for another window saving first. The form was loaded with "Anna Berger", the
             // store now says "Anna Lind", and the form is about to save "Anna Berger-Lind". Both
             // sides changed the name since loading, so the save must be refused and the alert
             // must name that field.
             ClientDraft other = ClientDraft::fromRecord(*clients.stored(anna));
             // A copy taken before the edit: updateClient gets the new state together with the
             // state it was based on.
             const ClientDraft baseline = other;
             other.displayName = u"Anna Lind"_s;
             clients.repository.updateClient(anna, other, baseline);
             content.nameField()->field()->end(false);
             QTest::keyClicks(content.nameField()->field(), u"-Lind"_s);
         },
         u"Nicht gespeichert: Kunde wurde inzwischen an anderer Stelle geändert (Name). Es wurde "
         u"nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. Bitte prüfen "
         u"Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die Änderung "
         u"erneut eintragen."_s},
    };
    for (const ClientFormBadInput &row : rows) {
        SCOPED_TRACE(row.label);
        // Declared inside the loop, and before the view, so each row starts afresh and the view is
        // destroyed before the store it refers to.
        StoreSandbox sandbox;
        ClientFormStore clients;
        const QUuid anna = clients.addAnna();
        int saves = 0;
        const ClientSheetMode mode =
            row.isNew ? ClientSheetMode::create() : ClientSheetMode::edit(anna);
        // Lives on the stack without a parent, so WA_DeleteOnClose must not be set on it as it is
        // in the fixture.
        ClientFormView view(std::make_unique<ClientFormModel>(clients.repository, mode),
                            [&saves](const QUuid &) { ++saves; }, sandbox.defaults());
        view.open();
        // Runs after the form has been opened, which the row with the competing change depends on.
        row.type(view.content(), clients, anna);
        // A copy, not a reference: it is compared with the model's draft after the failed save to
        // show that no input was lost.
        const ClientDraft typed = view.model().draft();
        QTest::mouseClick(view.saveButton(), Qt::LeftButton);
        const MessageBox::Shown alert{u"Nicht gespeichert"_s, row.alert, {u"OK"_s}};
        EXPECT_EQ(MessageBox::takeShown(), QList<MessageBox::Shown>{alert});
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.model().draft(), typed);
        // Once the alert has been answered, the model must not go on reporting an error.
        EXPECT_FALSE(view.model().isShowingError());
        EXPECT_EQ(saves, 0);
    }
    // Undoes the preset answer, which would otherwise carry over to later tests in this process.
    MessageBox::reset();
}

} // namespace
