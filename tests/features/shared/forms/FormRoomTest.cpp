/*
 * Opens real form sheets and checks that a warning line or a growing field leaves the fields below
 * where they were and squeezes nothing. A FormRoomRow opens a sheet on the fixture's stores and
 * returns a FormRoomScene, which holds the widgets to watch, the user's action and a check that
 * the action took effect. The single test body settles the layouts, records the positions, acts,
 * settles again and compares. Both tables of rows run through that same body.
 */
#include "features/LayoutChecks.h"
#include "features/StoreSandbox.h"
#include "features/pets/PetFactStore.h"
#include "features/visits/VisitFormStore.h"

#include "features/pets/PetFactFormContent.h"
#include "features/pets/PetFactFormModel.h"
#include "features/pets/PetFactFormSheet.h"
#include "features/pets/PetFactSheet.h"
#include "features/shared/cards/NamedMultilineField.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/forms/DurationField.h"
#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/text/NoteEditor.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormContent.h"
#include "features/visits/VisitFormModel.h"
#include "features/visits/VisitFormView.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** An open sheet, the widget that comes or grows in it, and the fields below that the user aims at. */
struct FormRoomScene
{
    // The ancestor against which positions are measured; changing and the widgets in below must
    // lie inside it.
    QWidget *sheet = nullptr;
    QWidget *changing = nullptr;
    QList<QWidget *> below;
    /** What the user does: type a day that is not one, paste lines. */
    std::function<void()> act;
    /** Whether the line came or the field grew. */
    std::function<bool()> changed;
};

// Declared ahead because the row's function takes the fixture, while the fixture's base class
// needs the complete row type.
class FormRoomTest;

struct FormRoomRow
{
    const char *name;
    std::function<FormRoomScene(FormRoomTest &)> open;
};

class FormRoomTest : public testing::TestWithParam<FormRoomRow>
{
public:
    FormRoomTest()
    {
        // A static setting that would carry over into later tests, hence the reset in the
        // destructor.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        host.resize(900, 800);
        host.show();
    }
    ~FormRoomTest() override { MessageBox::reset(); }

    StoreSandbox sandbox;
    VisitFormStore visits;
    PetFactStore facts;
    // Passed to both sheets as their last argument. Being the last member it is destroyed first,
    // while the stores whose repositories the sheets were given still exist.
    QWidget host;
};

/** Types a day that is not in the calendar and leaves the field, as focus moving on does. */
void formRoomRefuseDay(DateField *field)
{
    // With the old day selected, the typed text replaces it instead of being added to it.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), u"30.02.26"_s);
    // Emitted by hand because typing alone does not send it and focus stays where it is.
    Q_EMIT field->lineEdit()->editingFinished();
}

FormRoomScene formRoomVisitSheet(FormRoomTest &test)
{
    VisitFormView *view = VisitFormView::present(
        test.visits.repository, TrashSyncState::notYetKnown(), VisitFormModel::Mode::edit(test.visits.visit),
        VisitFormStore::openedAt(), [](const QUuid &) {}, &test.host);
    FormRoomScene scene;
    scene.sheet = view;
    const VisitFormContent &content = view->content();
    // The fields whose place must hold when the day above them is refused; a row that changes one
    // of them takes it out of the list.
    scene.below = {content.statusBox(), content.serviceField(), content.careProductsField(),
                   content.durationField(), content.amountField()};
    return scene;
}

PetFactFormSheet *formRoomWeightSheet(FormRoomTest &test)
{
    return PetFactFormSheet::present(test.facts.repository, test.sandbox.defaults(), test.facts.bello,
                                     PetFactSheet::record(PetFactKindValue::Weight),
                                     *CalendarDate::fromIsoString(u"2025-06-15"), &test.host);
}

// The rows hold functions and no widgets, since they are built before a test runs; a sheet comes
// into being when the test calls open.
const FormRoomRow formRoomRows[] = {
    {"the visit's day refused",
     [](FormRoomTest &test) {
         FormRoomScene scene = formRoomVisitSheet(test);
         // The cast is valid because formRoomVisitSheet stores a VisitFormView in sheet.
         DateField *date = static_cast<VisitFormView *>(scene.sheet)->content().dateEdit();
         scene.changing = date;
         // Captures the pointer by value, as the lambda outlives this function's locals.
         scene.act = [date] { formRoomRefuseDay(date); };
         scene.changed = [date] { return !date->problem().isEmpty(); };
         return scene;
     }},
    {"three lines of service pasted",
     [](FormRoomTest &test) {
         FormRoomScene scene = formRoomVisitSheet(test);
         NamedMultilineField *service = static_cast<VisitFormView *>(scene.sheet)->content().serviceField();
         scene.changing = service;
         // The service field is the one that grows here, so it is not among the fields watched for
         // movement.
         scene.below.removeAll(service);
         scene.act = [service] {
             service->editor()->selectAll();
             service->editor()->insertPlainText(u"Baden\nSchneiden\nKrallen"_s);
         };
         // Two line breaks make three lines, and the field must have grown to show all three.
         scene.changed = [service] { return service->shownLines() == 3; };
         return scene;
     }},
    {"the fact's day refused",
     [](FormRoomTest &test) {
         PetFactFormSheet *view = formRoomWeightSheet(test);
         DateField *date = view->content().dateEdit();
         FormRoomScene scene;
         scene.sheet = view;
         scene.changing = date;
         scene.below = {view->content().noteEditor()};
         scene.act = [date] { formRoomRefuseDay(date); };
         scene.changed = [date] { return !date->problem().isEmpty(); };
         return scene;
     }},
};

/** The user pastes eight lines into a note, more than any note editor shows at once. */
FormRoomScene formRoomNoteScene(QWidget *sheet, NoteEditor *note, QList<QWidget *> below)
{
    FormRoomScene scene;
    scene.sheet = sheet;
    scene.changing = note;
    scene.below = std::move(below);
    scene.act = [note] {
        note->selectAll();
        note->insertPlainText(u"1\n2\n3\n4\n5\n6\n7\n8"_s);
    };
    // Eight lines have seven breaks. The text is checked rather than the lines shown, because the
    // editor does not show all eight.
    scene.changed = [note] { return note->noteText().count(u'\n') == 7; };
    return scene;
}

const FormRoomRow formRoomNoteRows[] = {
    {"eight lines pasted into the visit note",
     [](FormRoomTest &test) {
         // Takes just the sheet from the scene; the fields below are replaced by the one note
         // editor that matters for this row.
         QWidget *sheet = formRoomVisitSheet(test).sheet;
         const VisitFormContent &content = static_cast<VisitFormView *>(sheet)->content();
         return formRoomNoteScene(sheet, content.visitNoteEditor(), {content.behaviorNoteEditor()});
     }},
    {"eight lines pasted into the fact's remark",
     [](FormRoomTest &test) {
         PetFactFormSheet *view = formRoomWeightSheet(test);
         QList<QWidget *> footer;
         // Finds the footer by its text. If no label matches, the list stays empty and the test
         // stops at its check for recorded positions instead of passing with nothing compared.
         for (QLabel *label : view->content().findChildren<QLabel *>()) {
             if (label->text() == PetFactFormModel::dateFooter())
                 footer.append(label);
         }
         return formRoomNoteScene(view, view->content().noteEditor(), footer);
     }},
};

/** Each layout that settles asks the one around it on a later turn of the loop. */
void formRoomSettle()
{
    for (int turn = 0; turn < 8; ++turn)
        QApplication::processEvents();
}

/** Where each widget is in its sheet. */
QList<int> formRoomTops(const FormRoomScene &scene)
{
    QList<int> tops;
    // Measured relative to the sheet, so a move of the window on the screen does not count as a
    // shift.
    for (const QWidget *widget : scene.below)
        tops.append(widget->mapTo(scene.sheet, QPoint(0, 0)).y());
    return tops;
}

/** The widgets given less height than they need, from the changing one out to the sheet. */
QStringList formRoomSqueezed(const FormRoomScene &scene)
{
    QStringList found;
    // Hidden children are skipped, as they take no room in the layout.
    for (const QWidget *widget : scene.changing->findChildren<QWidget *>()) {
        if (widget->isVisible())
            found += LayoutChecks::squeezed(*widget);
    }
    // Checks the parent on each step, so the sheet itself is the last one checked. With the
    // changing field in a content widget in the sheet, the steps check the content and then the
    // sheet.
    for (const QWidget *widget = scene.changing; widget && widget != scene.sheet; widget = widget->parentWidget())
        found += LayoutChecks::squeezed(*widget->parentWidget());
    return found;
}

TEST_P(FormRoomTest, AWarningLineOrAGrowingFieldMovesNothingBelowAndShowsWhole)
{
    const FormRoomRow &row = GetParam();
    const FormRoomScene scene = row.open(*this);
    // Before the window is exposed, its sizes and positions need not be final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.sheet));
    formRoomSettle();
    const QList<int> before = formRoomTops(scene);
    ASSERT_FALSE(before.isEmpty()) << row.name;
    // A sheet at its default size fits a laptop's screen of 800 px with the menu bar.
    EXPECT_LE(scene.sheet->frameGeometry().height(), 760) << row.name;

    scene.act();
    // Without this, an action that did nothing would pass as a layout that held still.
    ASSERT_TRUE(scene.changed()) << row.name;
    formRoomSettle();
    EXPECT_EQ(formRoomTops(scene), before) << row.name;
    EXPECT_EQ(formRoomSqueezed(scene), QStringList()) << row.name;
    for (const InlineNotice *notice : scene.changing->findChildren<InlineNotice *>()) {
        // A notice without text has nothing to show, so its visibility is not checked.
        if (!notice->text().isEmpty()) {
            EXPECT_TRUE(LayoutChecks::seen(*notice)) << row.name;
        }
    }
}

// No name generator is given, so the cases are numbered; the row names contain spaces and
// apostrophes, which test names may not, and appear in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(Sheets, FormRoomTest, testing::ValuesIn(formRoomRows));
INSTANTIATE_TEST_SUITE_P(Notes, FormRoomTest, testing::ValuesIn(formRoomNoteRows));

} // namespace
