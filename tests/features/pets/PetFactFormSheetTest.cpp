/*
 * Drives the pet fact form through simulated keys and clicks, then checks what the sheet shows and
 * what the repository holds. Tests open it with present() in record or edit mode, on an empty
 * store or beside facts seeded through PetFactStore, and reach its widgets through
 * view->content(). Message boxes get a preset answer and are collected, so a test takes them with
 * takeShown() and compares title, text and buttons as one list. Once an action may have closed the
 * sheet, the plain view pointer is no longer usable and the tests turn to the guarded member
 * sheet.
 */
#include "PetFactStore.h"
#include "features/StoreSandbox.h"
#include "features/ViewShots.h"

#include "features/pets/PetFactFormContent.h"
#include "features/pets/PetFactFormModel.h"
#include "features/pets/PetFactFormSheet.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include "features/shared/forms/DateField.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Given to the form as today, so that the expected start date does not depend on the clock. It is
// dereferenced unchecked, so the literal has to stay a valid ISO date.
const CalendarDate sheetToday = *CalendarDate::fromIsoString(u"2025-06-15");

class PetFactFormSheetTest : public testing::Test
{
protected:
    PetFactFormSheetTest()
    {
        // With this answer the question about discarding changes leaves the form open, which the
        // cancelling test relies on.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(800, 760);
        host.show();
    }

    /** After the event loop has laid out what the last input changed, as the user sees it. */
    static void shoot(PetFactFormSheet &view, const QString &name)
    {
        QApplication::processEvents();
        ViewShots::shoot(view, name, false);
    }
    // The preset answer and the collected boxes are reached through static calls and so are not
    // tied to the fixture; the reset keeps them out of the next test.
    ~PetFactFormSheetTest() override { MessageBox::reset(); }

    PetFactFormSheet *present(const PetFactSheet &mode)
    {
        PetFactFormSheet *view =
            PetFactFormSheet::present(facts.repository, sandbox.defaults(), facts.bello, mode, sheetToday, &host);
        // A QPointer turns null when the sheet is deleted, which WA_DeleteOnClose makes happen
        // after closing.
        sheet = view;
        return view;
    }

    StoreSandbox sandbox;
    PetFactStore facts;
    // Declared after the sandbox and the store, so it is destroyed before them: a sheet still open
    // as its child goes while the repository it works on exists.
    QWidget host;
    QPointer<PetFactFormSheet> sheet;
};

TEST_F(PetFactFormSheetTest, RecordsAWeightWithWhatWasReadShownInline)
{
    PetFactFormSheet *view = present(PetFactSheet::record(PetFactKindValue::Weight));
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->windowTitle(), u"Wert erfassen"_s);
    const PetFactFormContent &content = view->content();
    EXPECT_FALSE(content.loadError()->isVisibleTo(view));
    EXPECT_TRUE(content.dateSwitch()->isChecked());
    EXPECT_EQ(content.dateEdit()->date(), QDate(2025, 6, 15));
    // An empty field blocks saving but is not yet reported as an issue.
    EXPECT_FALSE(content.issueLine()->isVisibleTo(view));
    EXPECT_FALSE(view->saveButton()->isEnabled());

    QLineEdit *weight = content.valueField()->field();
    // Half a range: "6-" is not a weight, so the issue line appears. The "7" typed next completes
    // "6-7", which is read as 6 to 7 kg.
    QTest::keyClicks(weight, u"6-"_s);
    EXPECT_TRUE(content.issueLine()->isVisibleTo(view));
    EXPECT_EQ(content.issueLine()->text(), u"Nicht als Gewicht erkannt."_s);
    EXPECT_FALSE(content.recognizedWeight()->isVisibleTo(view));
    EXPECT_FALSE(view->saveButton()->isEnabled());

    QTest::keyClicks(weight, u"7"_s);
    EXPECT_FALSE(content.issueLine()->isVisibleTo(view));
    EXPECT_TRUE(content.recognizedWeight()->isVisibleTo(view));
    EXPECT_EQ(content.recognizedWeight()->text(), u"6–7 kg (Bereich)"_s);
    QTest::keyClicks(content.noteEditor(), u"<b>nach</b> & vor dem Baden"_s);
    // Selecting the old text first makes the typed day replace it. "1.6.2025" is read day first
    // and is stored as 2025-06-01.
    content.dateEdit()->lineEdit()->selectAll();
    QTest::keyClicks(content.dateEdit()->lineEdit(), u"1.6.2025"_s);
    shoot(*view, u"pet-fact-form-weight"_s);

    QTest::keyClick(weight, Qt::Key_Return);
    // Deletion on close may wait for the event loop, so the sheet can be gone already or just
    // hidden; both count as closed.
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    const QList<PetFactRecord> stored = facts.repository.petFacts(facts.bello).facts;
    ASSERT_EQ(stored.size(), 1);
    // The upper end of "6-7" in grams: 7 kg is 7000.
    EXPECT_EQ(stored.first().weight->maxGrams, 7000);
    // The note comes back character for character, with the tags and the ampersand neither escaped
    // nor dropped.
    EXPECT_EQ(stored.first().note, u"<b>nach</b> & vor dem Baden"_s);
    EXPECT_EQ(stored.first().observedOn, CalendarDate::fromIsoString(u"2025-06-01"));
}

TEST_F(PetFactFormSheetTest, CancellingAfterChangingOnlyTheDayAsksFirst)
{
    const QUuid id = facts.add({.kind = PetFactKindValue::Age, .value = u"4 Jahre"_s, .day = u"2025-03-01"_s});
    PetFactFormSheet *view = present(PetFactSheet::edit(id));
    const PetFactFormContent &content = view->content();
    EXPECT_EQ(view->windowTitle(), u"Angabe korrigieren"_s);
    EXPECT_EQ(content.valueField()->text(), u"4 Jahre"_s);

    // Switching the date off is the sole change here, and it has to count as unsaved input just as
    // typed text would.
    content.dateSwitch()->click();
    EXPECT_FALSE(content.dateEdit()->isVisibleTo(view));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Änderungen verwerfen?"_s, u"Die Eingaben wurden noch nicht gespeichert."_s,
                                         {u"Verwerfen"_s, u"Weiter bearbeiten"_s}}}));
    EXPECT_TRUE(view->isVisible());

    // Switching it on again brings the form back to what was stored, so Cancel closes without a
    // question. The list is empty at that point because takeShown() above also cleared it.
    content.dateSwitch()->click();
    EXPECT_TRUE(content.dateEdit()->isVisibleTo(view));
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

TEST_F(PetFactFormSheetTest, ARabiesAnswerThatIsNeitherChoosesNothingUntilAnswered)
{
    const QUuid id = facts.add({.kind = PetFactKindValue::Rabies, .value = u"vielleicht"_s});
    PetFactFormSheet *view = present(PetFactSheet::edit(id));
    const PetFactFormContent &content = view->content();
    ASSERT_EQ(content.rabiesButtons().size(), 2);
    // A rabies fact is answered with two buttons and has no text field, so valueField() is null
    // for this kind and must not be followed.
    EXPECT_EQ(content.valueField(), nullptr);
    EXPECT_FALSE(content.rabiesButtons()[0]->isChecked());
    EXPECT_FALSE(content.rabiesButtons()[1]->isChecked());
    EXPECT_EQ(content.issueLine()->text(), u"Bitte Ja oder Nein wählen."_s);
    // The fact was added without a day, so the date starts switched off, unlike in a newly
    // recorded one.
    EXPECT_FALSE(content.dateSwitch()->isChecked());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    shoot(*view, u"pet-fact-form-rabies"_s);

    // The second button is No; the answer is stored as the raw text "no", not as the German label.
    content.rabiesButtons()[1]->click();
    EXPECT_FALSE(content.issueLine()->isVisibleTo(view));
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_EQ(facts.stored(id)->textValue, u"no"_s);
}

TEST_F(PetFactFormSheetTest, AFactThatIsGoneShowsOnlyTheLoadError)
{
    // A fresh random id matches no row, which stands in for a fact deleted before the form was
    // opened.
    PetFactFormSheet *view = present(PetFactSheet::edit(QUuid::createUuid()));
    const PetFactFormContent &content = view->content();
    EXPECT_TRUE(content.loadError()->isVisibleTo(view));
    EXPECT_EQ(content.loadError()->message(),
              u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    EXPECT_FALSE(content.valueSection()->isVisibleTo(view));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    shoot(*view, u"pet-fact-form-load-error"_s);
    // With nothing to edit there is nothing to lose: Escape closes at once. A question would be
    // answered with Cancel and keep the sheet open.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

TEST_F(PetFactFormSheetTest, AFailedSaveKeepsTheInputAndSaysWhy)
{
    // The pet is in the trash before the form opens. The form still opens and takes input; the
    // refusal comes with the save.
    facts.trashBello();
    PetFactFormSheet *view = present(PetFactSheet::record(PetFactKindValue::Behavior));
    QTest::keyClicks(view->content().valueField()->field(), u"ruhig"_s);
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Nicht gespeichert"_s,
                                         u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s,
                                         {u"OK"_s}}}));
    // After the refusal the sheet has to stay open with the typed text, so that the input is not
    // lost.
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->content().valueField()->text(), u"ruhig"_s);
}

} // namespace
