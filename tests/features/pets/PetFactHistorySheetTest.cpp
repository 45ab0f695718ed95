/*
 * Exercises the history window itself: its labels, fonts, buttons and closing, on top of the model
 * that fills it. present() opens the sheet on a shown host with a callback that stores the id of a
 * fact to be corrected in edited. Tests find a fact's row by its id and the labels in it by object
 * name, click the action buttons and look at the rows again. When the sheet may have closed, they
 * ask the guarded pointer sheet instead of view.
 */
#include "PetFactStore.h"
#include "features/ViewShots.h"

#include "features/pets/PetFactHistorySheet.h"
#include "features/shared/forms/FormLoadErrorSection.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SheetAction = PetFactHistoryModel::Action;

// Lets a missing row through as null, so that a test can assert on the label without checking the
// row first.
QLabel *historySheetLabel(QWidget *row, const QString &name)
{
    return row ? row->findChild<QLabel *>(name) : nullptr;
}

class PetFactHistorySheetTest : public testing::Test
{
protected:
    PetFactHistorySheetTest()
    {
        host.resize(800, 760);
        host.show();
    }

    PetFactHistorySheet *present()
    {
        // The sheet does not edit a fact itself: it hands the id to this callback, and the list
        // shows which ids arrived and how often.
        PetFactHistorySheet *view = PetFactHistorySheet::present(
            facts.repository, facts.bello, [this](const QUuid &id) { edited.append(id); }, &host);
        sheet = view;
        return view;
    }

    PetFactStore facts;
    QWidget host;
    QPointer<PetFactHistorySheet> sheet;
    QList<QUuid> edited;
};

TEST_F(PetFactHistorySheetTest, MarksTheCurrentValueAndSettlesFacts)
{
    const QUuid current = facts.add({.value = u"12,5"_s, .day = u"2025-03-01"_s, .note = u"<b>nüchtern</b>"_s});
    const QUuid proposal = facts.add({.value = u"ca. 14"_s, .day = u"2025-02-01"_s,
                                      .status = PetFactStatusValue::Proposed, .source = PetFactSourceValue::Booking});
    const QUuid note = facts.add({.kind = PetFactKindValue::Note, .value = u"Impfpass & Chip"_s,
                                  .status = PetFactStatusValue::Rejected});
    PetFactHistorySheet *view = present();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), u"Verlauf"_s);
    EXPECT_EQ(view->sectionTitles(), (QStringList{u"Gewicht"_s, u"Notiz"_s}));
    EXPECT_FALSE(view->messageLine()->isVisible());
    EXPECT_FALSE(view->loadErrorSection()->isVisible());

    QWidget *currentRow = view->row(current);
    ASSERT_NE(historySheetLabel(currentRow, u"current"_s), nullptr);
    EXPECT_EQ(historySheetLabel(currentRow, u"current"_s)->text(), u"aktuell"_s);
    // The current value stands out by its font weight as well as by the "aktuell" label.
    EXPECT_EQ(historySheetLabel(currentRow, u"value"_s)->font().weight(), QFont::DemiBold);
    EXPECT_EQ(historySheetLabel(currentRow, u"details"_s)->text(),
              u"manuell, Stand 01.03.2025 · Eingabe: 12,5 · <b>nüchtern</b>"_s);
    EXPECT_EQ(historySheetLabel(view->row(proposal), u"status"_s)->text(), u"Abweichung prüfen"_s);
    // QLabel guesses the format by default and would render "<b>nüchtern</b>" in bold. Plain text
    // on each label that has content keeps stored text literal.
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // A separate sheet for each picture, with an empty callback, so that the one under test is
        // left as it is.
        PetFactHistorySheet shown(facts.repository, facts.bello, {});
        shown.show();
        QApplication::processEvents();
        ViewShots::shoot(shown, u"pet-fact-history"_s + suffix, false);
    });

    // Rows whose fact reads the same keep their widgets.
    const QPointer<QWidget> noteRow = view->row(note);
    // Accepting makes the 14 kg current and rejects the 12,5 kg although it has the later day. The
    // note is not touched by this, so its row must remain the same widget and not an equal new
    // one.
    QTest::mouseClick(view->button(proposal, SheetAction::Accept), Qt::LeftButton);
    EXPECT_EQ(view->row(note), noteRow.data());
    EXPECT_EQ(historySheetLabel(view->row(proposal), u"current"_s)->text(), u"aktuell"_s);
    EXPECT_TRUE(historySheetLabel(view->row(current), u"value"_s)->font().strikeOut());
    EXPECT_EQ(historySheetLabel(view->row(current), u"status"_s)->text(), u"verworfen"_s);
    // The value just rejected must now offer the way back.
    ASSERT_NE(view->button(current, SheetAction::Reactivate), nullptr);

    // Correct reports the id and closes the sheet, so view is not to be used after this click.
    QTest::mouseClick(view->button(current, SheetAction::Correct), Qt::LeftButton);
    EXPECT_EQ(edited, QList<QUuid>{current});
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

TEST_F(PetFactHistorySheetTest, AFailedReadShowsItsErrorAndDoneCloses)
{
    facts.add({.value = u"12"_s, .damaged = true});
    PetFactHistorySheet *view = present();
    EXPECT_TRUE(view->loadErrorSection()->isVisible());
    // Compared with the model's own error, so this checks that the sheet passes it on, whatever
    // its wording.
    EXPECT_EQ(view->loadErrorSection()->message(), view->model().loadError());
    EXPECT_TRUE(view->sectionTitles().isEmpty());
    // Return sets off the button that closes the sheet, without a click on it.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
}

} // namespace
