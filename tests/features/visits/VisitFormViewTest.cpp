/*
 * Operates the visit form as a user would, by keys, clicks and list choices, and checks the
 * widgets, the message boxes and what reaches the store. The fixture opens the sheet over a host
 * widget and records the ids passed to its save callback; closed tells whether the sheet is gone.
 * Message boxes are answered without a user and collected, so a test can read what was asked. The
 * care field cases at the end build the view directly, because they need their own store
 * environment and server capabilities.
 */
#include "VisitFormStore.h"

#include "features/ViewShots.h"
#include "features/StoreSandbox.h"
#include "features/trash/TrashScreenFixture.h"
#include "features/trash/TrashSyncState.h"

#include "features/shared/cards/NamedMultilineField.h"
#include "features/shared/cards/ValueRow.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/DurationField.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/visits/VisitFormContent.h"
#include "features/visits/VisitFormModel.h"
#include "features/visits/VisitFormView.h"
#include "features/visits/VisitPetPicker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SheetMode = VisitFormModel::Mode;

/** Tall enough that every section is in the picture. */
void shootVisitSheet(QWidget &sheet, const QString &name)
{
    sheet.resize(580, 1180);
    // Lets the new size take effect in the layout before the picture is taken.
    QCoreApplication::processEvents();
    ViewShots::shoot(sheet, name, false);
}

// The entries in the order shown, so a comparison covers their sequence and number as well as
// their wording.
QStringList visitSheetItems(const QComboBox *box)
{
    QStringList items;
    for (int index = 0; index < box->count(); ++index)
        items.append(box->itemText(index));
    return items;
}

class VisitFormViewTest : public testing::Test
{
protected:
    VisitFormViewTest()
    {
        // Cancel is the answer that keeps unsaved input, so a question nobody expected does not
        // discard anything. The destructor resets this static setting for the tests that follow.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(900, 800);
        host.show();
    }
    ~VisitFormViewTest() override { MessageBox::reset(); }

    /** Opens the sheet as the screens do; onSaved records what it was told. */
    VisitFormView *present(const SheetMode &mode)
    {
        // The callback stores into the fixture, so a test can tell a saved sheet from one that was
        // merely closed.
        VisitFormView *view = VisitFormView::present(
            visits.repository, TrashSyncState::notYetKnown(), mode, VisitFormStore::openedAt(),
            [this](const QUuid &visitID) { savedIDs.append(visitID); }, &host);
        sheet = view;
        return view;
    }

    // Both states count because the sheet deletes itself on close: it is hidden at once, but the
    // object may live on until its deferred deletion runs, and then the pointer turns null.
    bool closed() const { return sheet.isNull() || !sheet->isVisible(); }

    // Declared first, so it is set up before the store and the widgets and outlives them.
    StoreSandbox sandbox;
    VisitFormStore visits;
    QWidget host;
    // A guarded pointer, as the sheet may delete itself during a test while the fixture still asks
    // about it.
    QPointer<VisitFormView> sheet;
    QList<QUuid> savedIDs;
};

TEST_F(VisitFormViewTest, ANewVisitForAPetIsTypedAndSavedWithReturn)
{
    VisitFormView *view = present(SheetMode::create(visits.bello));
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->windowTitle(), u"Neuer Besuch"_s);
    const VisitFormContent &content = view->content();
    EXPECT_FALSE(content.loadError()->isVisibleTo(view));
    // With the pet given by the caller the form shows it as fixed text and builds no picker.
    ASSERT_NE(content.fixedPet(), nullptr);
    EXPECT_EQ(content.fixedPet()->shownText(), u"Bello · Anna Muster"_s);
    EXPECT_EQ(content.petPicker(), nullptr);
    // A visit with a day shows the date field; the button that sets a day is for undated visits.
    EXPECT_TRUE(content.dateEdit()->isVisibleTo(view));
    EXPECT_FALSE(content.setDateButton()->isVisibleTo(view));
    EXPECT_EQ(content.dateEdit()->date(), QDate(2026, 3, 1));
    EXPECT_EQ(visitSheetItems(content.statusBox()),
              (QStringList{u"Noch zu ergänzen"_s, u"Abgeschlossen"_s, u"Abgesagt"_s,
                           u"Nicht erschienen"_s}));
    EXPECT_EQ(content.statusBox()->currentText(), u"Abgeschlossen"_s);
    EXPECT_EQ(visitSheetItems(content.paymentBox()),
              (QStringList{u"Nicht angegeben"_s, u"Bar"_s, u"Karte (EC)"_s, u"PayPal"_s}));
    EXPECT_EQ(content.paymentBox()->currentText(), u"Nicht angegeben"_s);
    EXPECT_NE(content.careProductsField(), nullptr);
    EXPECT_NE(content.clipperBladesField(), nullptr);
    EXPECT_EQ(content.provenanceSection(), nullptr);
    // Typing can start at once, in the first field that a visit with a fixed pet lets the user
    // fill in.
    EXPECT_EQ(view->focusWidget(), content.dateEdit()->lineEdit());
    shootVisitSheet(*view, u"visit-form-create"_s);

    // A day typed over the shown one is taken as typed.
    content.dateEdit()->lineEdit()->selectAll();
    QTest::keyClicks(content.dateEdit()->lineEdit(), u"7.3.2026"_s);
    QTest::keyClicks(content.amountField()->field(), u"45,50"_s);
    QTest::keyClicks(content.durationField()->minutesField(), u"45"_s);
    content.paymentBox()->setCurrentIndex(1);
    // Qt emits activated when the user picks an entry, not when code sets the index, so the choice
    // has to be announced by hand. Without it the draft would keep its old payment method.
    Q_EMIT content.paymentBox()->activated(1);
    EXPECT_EQ(content.durationField()->previewText(), u"= 45 Min."_s);
    // Return inside a text field saves like the button does.
    QTest::keyClick(content.amountField()->field(), Qt::Key_Return);

    EXPECT_TRUE(closed());
    ASSERT_EQ(savedIDs.size(), 1);
    const VisitRecord stored = *visits.stored(savedIDs.first());
    EXPECT_EQ(stored.petID, visits.bello);
    // The date field was not left by hand before saving, yet the typed day must arrive in the
    // store and not the 1 March shown at first.
    EXPECT_EQ(stored.visitDate, CalendarDate::fromYearMonthDay(2026, 3, 7));
    EXPECT_EQ(stored.amountCents, 4550);
    EXPECT_EQ(stored.durationMinutes, 45);
    EXPECT_EQ(stored.paymentMethod, PaymentMethod(PaymentMethodValue::Cash));
    // A save without problems asks and reports nothing.
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(VisitFormViewTest, ATwoDigitYearIsTakenAndARefusedDayKeepsItsTextBesideItsReason)
{
    VisitFormView *view = present(SheetMode::create(visits.bello));
    const VisitFormContent &content = view->content();
    QLineEdit *date = content.dateEdit()->lineEdit();
    date->selectAll();
    QTest::keyClicks(date, u"1.2.26"_s);
    // Leaving the field, as focus moving on does.
    Q_EMIT date->editingFinished();
    // On leaving the field the short form is written out in full, with 26 read as 2026.
    EXPECT_EQ(date->text(), u"01.02.2026"_s);
    EXPECT_EQ(content.dateEdit()->date(), QDate(2026, 2, 1));

    date->selectAll();
    QTest::keyClicks(date, u"30.02.26"_s);
    Q_EMIT date->editingFinished();
    EXPECT_EQ(date->text(), u"30.02.26"_s);
    // The reason names the refused day with its full year and the day that remains valid, because
    // text and value now differ.
    EXPECT_EQ(content.dateEdit()->problem(), u"Den 30.02.2026 gibt es nicht. Es gilt weiter der 01.02.2026."_s);
    EXPECT_EQ(content.dateEdit()->date(), QDate(2026, 2, 1));
    // Taken at two heights in light and dark, to show the refused text and its reason in a tall
    // and in a shorter sheet.
    for (const int height : {800, 599}) {
        ViewShots::shootLightAndDark([&](const QString &suffix) {
            view->resize(580, height);
            QCoreApplication::processEvents();
            ViewShots::shoot(*view, u"visit-form-refused-date-%1"_s.arg(height) + suffix, false);
        });
    }
}

TEST_F(VisitFormViewTest, AnImportedVisitShowsItsTextsLiterallyAndItsOrigin)
{
    VisitFormView *view = present(SheetMode::edit(visits.visit));
    const VisitFormContent &content = view->content();
    EXPECT_EQ(view->windowTitle(), u"Besuch bearbeiten"_s);
    EXPECT_EQ(content.fixedPet()->shownText(), u"Bello · Anna Muster"_s);
    EXPECT_EQ(content.dateEdit()->date(), QDate(2026, 2, 14));
    // The stored tags and the ampersand come back unchanged, so editing and saving cannot alter
    // them on the way.
    EXPECT_EQ(content.serviceField()->text(), u"Baden & Schneiden <b>kurz</b>"_s);
    EXPECT_EQ(content.visitNoteEditor()->noteText(), u"Ruhig, <i>lieb</i>"_s);
    EXPECT_EQ(content.amountField()->text(), u"45,50"_s);
    EXPECT_EQ(content.tipField()->text(), u"5,00"_s);
    EXPECT_EQ(content.durationField()->draft(), (DurationDraft{u"1"_s, u"30"_s}));
    EXPECT_EQ(content.durationSourceField()->text(), u"ca. 1,5 Std."_s);
    EXPECT_EQ(content.paymentBox()->currentText(), u"Karte (EC)"_s);
    ASSERT_NE(content.provenanceSection(), nullptr);
    QStringList shown;
    for (const ValueRow *row : content.provenanceSection()->findChildren<ValueRow *>())
        shown.append(row->label() + u": "_s + row->shownText());
    EXPECT_EQ(shown, (QStringList{u"Quelle: notion"_s, u"Ursprüngliche ID: page-7f3a"_s}));
    // The default label format would interpret tags found in stored text, so labels with text must
    // be set to plain text.
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    // An edit can be saved before anything is changed.
    EXPECT_TRUE(view->saveButton()->isEnabled());
    shootVisitSheet(*view, u"visit-form-edit-imported"_s);
}

TEST_F(VisitFormViewTest, ARefusedSaveKeepsTheSheetOpenWithTheInput)
{
    VisitFormView *view = present(SheetMode::edit(visits.visit));
    QLineEdit *amount = view->content().amountField()->field();
    amount->selectAll();
    // A third decimal does not fit into cents, so the amount is refused and not rounded.
    QTest::keyClicks(amount, u"12,345"_s);
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);

    EXPECT_FALSE(closed());
    // Taking the list also empties it. The question after Esc further down is therefore first in
    // its own list.
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{
                  {u"Nicht gespeichert"_s,
                   u"Betrag: ungültige Eingabe. Beispiel: 45,50 – leer lassen, wenn unbekannt."_s,
                   {u"OK"_s}}}));
    EXPECT_EQ(amount->text(), u"12,345"_s);
    EXPECT_TRUE(savedIDs.isEmpty());
    // The store keeps the 45,50 euros from before; the refused text lives on in the field alone.
    EXPECT_EQ(visits.stored(visits.visit)->amountCents, 4550);

    // Esc with unsaved input asks first; the answer "Weiter bearbeiten" keeps the sheet.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(closed());
    EXPECT_EQ(MessageBox::takeShown().value(0).title, u"Änderungen verwerfen?"_s);
}

TEST_F(VisitFormViewTest, ThePetIsSearchedAmongThousands)
{
    // The rows are created unsaved and committed together after the loop, which spares 3000
    // separate saves.
    for (int number = 0; number < 3000; ++number) {
        PetMO *pet = addPet(addClient(visits.store.context(), u"Kunde %1"_s.arg(number)),
                            u"Hund %1"_s.arg(number));
        Q_UNUSED(pet);
    }
    visits.store.context().save();
    const QUuid luna = visits.addPet(u"Luna"_s, u"Bert"_s);

    VisitFormView *view = present(SheetMode::create(std::nullopt));
    VisitPetPicker *picker = view->content().petPicker();
    ASSERT_NE(picker, nullptr);
    // 3000 created here, Luna, Bello, and the prompt in first place that stands for no pet.
    EXPECT_EQ(picker->count(), 3003);
    EXPECT_EQ(picker->itemText(0), u"Bitte auswählen"_s);
    EXPECT_EQ(picker->chosenPet(), std::nullopt);
    // As the pet is still open, the form starts in the picker and not in the date field.
    EXPECT_EQ(view->focusWidget(), picker);
    EXPECT_TRUE(view->saveButton()->isEnabled());
    shootVisitSheet(*view, u"visit-form-create-without-pet"_s);

    // Return in the picker saves too; before a pet is chosen the repository refuses.
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(closed());
    EXPECT_EQ(MessageBox::takeShown().value(0).text, u"Bitte ein bestehendes Tier auswählen."_s);

    // Ctrl+F from another field goes back to the search.
    QApplication::setActiveWindow(view);
    // Ctrl+F is a shortcut, and Qt serves those in the active window, so the test waits until the
    // sheet is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    view->content().amountField()->field()->setFocus();
    QTest::keyClick(view->content().amountField()->field(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(view->focusWidget(), picker);

    // Any part of the label finds the pet; choosing it from the list sets the draft.
    QCompleter *search = picker->completer();
    // Lower case and a piece that reaches past the name must still find the label, and exactly one
    // of the thousands.
    search->setCompletionPrefix(u"luna (h"_s);
    ASSERT_EQ(search->completionCount(), 1);
    EXPECT_TRUE(search->currentCompletion().startsWith(u"Luna ("_s));
    // Stands for the click on the suggestion; the index belongs to the completer's filtered list
    // and not to the picker's own rows.
    Q_EMIT search->activated(search->currentIndex());
    EXPECT_EQ(picker->chosenPet(), luna);
    // The choice must arrive in the draft as well, since that is what gets saved.
    EXPECT_EQ(view->model().draft().petID, luna);

    // Typed text that names no pet goes back to the chosen one.
    picker->lineEdit()->setText(u"Nie"_s);
    Q_EMIT picker->lineEdit()->editingFinished();
    // The text is put back to match the current entry, so the field cannot show one pet while the
    // draft holds another.
    EXPECT_EQ(picker->lineEdit()->text(), picker->itemText(picker->currentIndex()));
    EXPECT_EQ(view->model().draft().petID, luna);

    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    ASSERT_EQ(savedIDs.size(), 1);
    EXPECT_EQ(visits.stored(savedIDs.first())->petID, luna);
}

TEST_F(VisitFormViewTest, WithoutPetsOnlyAHintShowsAndNothingSaves)
{
    // Bello is the only pet, so none is left to choose from.
    visits.trash(TrashRootType::Pet, visits.bello);
    VisitFormView *view = present(SheetMode::create(std::nullopt));
    const VisitFormContent &content = view->content();
    // The hint takes the place of the picker, which is not built at all when it would have nothing
    // to offer.
    ASSERT_NE(content.noPetsHint(), nullptr);
    EXPECT_EQ(content.noPetsHint()->text(),
              u"Noch keine Tiere vorhanden. Bitte zuerst ein Tier anlegen."_s);
    EXPECT_EQ(content.petPicker(), nullptr);
    EXPECT_FALSE(view->saveButton()->isEnabled());
}

TEST_F(VisitFormViewTest, AMissingVisitShowsOnlyWhyAndCloses)
{
    // Erased before the sheet opens, so the failure appears on loading and not on saving.
    visits.erase(VisitMO::entityName, visits.visit);
    VisitFormView *view = present(SheetMode::edit(visits.visit));
    EXPECT_TRUE(view->content().loadError()->isVisibleTo(view));
    EXPECT_EQ(view->content().loadError()->message(),
              u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // Esc closed the sheet without the question about discarding, as a form that could not load
    // holds no input to lose.
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(VisitFormViewTest, AnUndatedVisitGetsItsDayByButton)
{
    // Removes the day and stores a status the form does not know, so both special cases meet in
    // one sheet.
    visits.changeUnderneath([](VisitMO &row) {
        row.setVisitDate(std::nullopt);
        row.setStatus(u"rescheduled"_s);
    });
    VisitFormView *view = present(SheetMode::edit(visits.visit));
    const VisitFormContent &content = view->content();
    // Button and date field exclude each other: without a stored day the button is shown, which
    // avoids passing off a proposed date as a known one.
    EXPECT_TRUE(content.setDateButton()->isVisibleTo(view));
    EXPECT_FALSE(content.dateEdit()->isVisibleTo(view));
    EXPECT_EQ(content.statusBox()->currentText(), u"Unbekannter Status (rescheduled)"_s);
    // Four known statuses and the unknown one from the store.
    EXPECT_EQ(content.statusBox()->count(), 5);

    // The sheet stayed open until the next day: the button reads the salon's clock.
    view->model().setClock([] { return VisitFormStore::openedAt().addDays(1); });
    QTest::mouseClick(content.setDateButton(), Qt::LeftButton);
    EXPECT_FALSE(content.setDateButton()->isVisibleTo(view));
    EXPECT_TRUE(content.dateEdit()->isVisibleTo(view));
    // The opening day was 1 March; the clock set above is one day later, so the click gives the
    // 2nd.
    EXPECT_EQ(content.dateEdit()->date(), QDate(2026, 3, 2));

    content.statusBox()->setCurrentIndex(1);
    // As with the payment box, setting the index alone does not count as a choice by the user.
    Q_EMIT content.statusBox()->activated(1);
    // With the unknown status replaced, its entry leaves the list, so it cannot be chosen again.
    EXPECT_EQ(content.statusBox()->count(), 4);
    EXPECT_EQ(content.statusBox()->currentText(), u"Abgeschlossen"_s);
    EXPECT_EQ(view->model().draft().status, VisitStatus(VisitStatusValue::Completed));
}

// One combination of store environment and server capabilities, with the care fields expected to
// exist for it.
struct VisitCareFieldsCase
{
    const char *name;
    StoreEnvironment environment;
    // Without a value no capabilities have been reported. A set names the fields that the server
    // supports.
    std::optional<QSet<QString>> coverage;
    bool careProducts;
    bool clipperBlades;
};

// Carries the parameter alone; the test sets up what it needs itself, since the environment
// differs from row to row.
class VisitCareFields : public testing::TestWithParam<VisitCareFieldsCase>
{
};

TEST_P(VisitCareFields, FollowTheStoreAndTheServersCapabilities)
{
    const VisitCareFieldsCase &row = GetParam();
    // This suite does not inherit the other fixture's handling of message boxes, so it sets the
    // answer here and resets it at the end.
    MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
    StoreSandbox sandbox;
    VisitFormStore visits(row.environment);
    TrashTestSync sync;
    // Must be in place before the view is built, because the view decides then which fields to
    // create.
    sync.capabilities = row.coverage;
    // Built directly and not through present, so that this sync object and the sandbox's settings
    // can be handed in.
    VisitFormView view(std::make_unique<VisitFormModel>(visits.repository,
                                                        SheetMode::edit(visits.visit),
                                                        VisitFormStore::openedAt()),
                       visits.repository, sync, sandbox.defaults(), {});
    // A field that is not offered is not created, so a null pointer is the sign to test for.
    EXPECT_EQ(view.content().careProductsField() != nullptr, row.careProducts);
    EXPECT_EQ(view.content().clipperBladesField() != nullptr, row.clipperBlades);
    // A hidden field keeps what is stored.
    view.model().setServiceText(u"Baden"_s);
    EXPECT_TRUE(view.model().save());
    // The value comes from the store's prepared visit. Saving another field must not blank it,
    // even where the form has no field to show it.
    EXPECT_EQ(visits.stored(visits.visit)->careProducts, u"Banana 1:10"_s);
    MessageBox::reset();
}

// In development both fields exist without any reported capability. In production a field needs
// its own entry in the set, so care products can appear without the clipper blades.
INSTANTIATE_TEST_SUITE_P(
    VisitFormView, VisitCareFields,
    testing::Values(
        VisitCareFieldsCase{"Development", StoreEnvironment::Development, std::nullopt, true, true},
        VisitCareFieldsCase{"ProductionWithoutServer", StoreEnvironment::Production, std::nullopt,
                            false, false},
        VisitCareFieldsCase{"ProductionCareOnly", StoreEnvironment::Production,
                            QSet<QString>{u"visitCareProducts"_s}, true, false},
        VisitCareFieldsCase{"ProductionBoth", StoreEnvironment::Production,
                            QSet<QString>{u"visitCareProducts"_s, u"visitClipperBlades"_s}, true,
                            true}),
    [](const testing::TestParamInfo<VisitCareFieldsCase> &tested) { return tested.param.name; });

} // namespace
