/*
 * Drives the backfill page with clicks and keys against a test store and a test server. The
 * fixture puts a mixed plan into the store, a test adjusts store or server, and shownView() then
 * builds the page from them. After a click or a commit, settle() lets the page catch up; the
 * effect is then read from the store's decisions and applies and from the page's sections, which
 * are looked up by key. Answers to questions are static state of MessageBox, so the fixture sets
 * them up and clears them around each test.
 */
#include "BackfillScreenFixture.h"

#include "features/ViewShots.h"
#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillReviewRow.h"
#include "features/backfill/LegacyBackfillTexts.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/shared/cards/EmptyStateRow.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/StatusLine.h"
#include "persistence/errors/CRMError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FactKind = LegacyFactOutcome::Kind;

// The starting plan covers the main outcomes: two weights from notes that wait for a decision, one
// of them unreadable, and three table weights, of which w1 is to be created, w2 already exists and
// w3 is left behind.
class LegacyBackfillViewTest : public testing::Test
{
protected:
    LegacyBackfillViewTest()
    {
        // With an answer preset no real box opens, so a test that triggers a question without
        // preparing for it gets Cancel and nothing is applied.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        store.plan.noteWeights = {backfillNoteWeight(u"n1"_s)};
        LegacyFactItem unreadable = backfillNoteWeight(u"n2"_s);
        // The item still needs a review but has no value to take over; its raw cell is what the
        // row can show.
        unreadable.weight.reset();
        unreadable.raw = u"12 kilo?"_s;
        store.plan.noteWeights.append(unreadable);
        store.plan.weights = {backfillWeight(u"w1"_s, FactKind::Create),
                              backfillWeight(u"w2"_s, FactKind::AlreadyExists, u"bereits aus diesem Datensatz übernommen"_s),
                              backfillWeight(u"w3"_s, FactKind::Unmatched, u"zurückgestellt (nie importiert)"_s)};
        // These two fields belong to w2, the second weight: a fact that exists but was withdrawn,
        // with a reason to look at it again.
        store.plan.weights[1].reviewReason = u"Katze ab 10 kg – bitte prüfen"_s;
        store.plan.weights[1].existingFactStatus = PetFactStatus(PetFactStatusValue::Withdrawn);
    }
    // The answers are static and would otherwise carry over into the next test.
    ~LegacyBackfillViewTest() override { MessageBox::reset(); }

    LegacyBackfillView &shownView(bool showsDone = false)
    {
        // Each call builds a new page and destroys the previous one, so a reference from an
        // earlier call must not be used afterwards. What the first read should find has to be in
        // the store before this point.
        view = std::make_unique<LegacyBackfillView>(store, &server, showsDone);
        view->resize(640, 900);
        view->show();
        return *view;
    }
    // Handles the events that are pending now and returns; it does not wait for ones that arrive
    // later.
    static void settle() { QCoreApplication::processEvents(); }
    static QStringList texts(const QWidget &widget)
    {
        // The search goes through all levels below the widget and includes hidden labels, so a hit
        // proves that a label exists, not that it can be seen.
        QStringList all;
        for (const QLabel *label : widget.findChildren<QLabel *>())
            all.append(label->text());
        return all;
    }

    // The view comes last because members are destroyed in reverse order: it goes first, while the
    // store and the server it was given still exist.
    BackfillTestStore store;
    BackfillTestServer server;
    std::unique_ptr<LegacyBackfillView> view;
};

TEST_F(LegacyBackfillViewTest, AFailingFirstReadKeepsTheProgressAndShowsTheError)
{
    // Set before the page is made, so that its very first read fails. No plan exists then, which
    // is why the progress stays and no status section is built. The message joins the error's own
    // text with the assurance that nothing was taken over.
    store.planError = std::make_exception_ptr(CRMError::legacyBackfillNotAllowed(u"Kaputt."_s));
    LegacyBackfillView &page = shownView();
    EXPECT_TRUE(page.progress()->isVisible());
    EXPECT_TRUE(page.messageLine()->isVisible());
    EXPECT_EQ(page.messageLine()->text(), u"Kaputt. Es wurde nichts übernommen."_s);
    EXPECT_EQ(page.section(u"backfillStatus"_s), nullptr);
}

TEST_F(LegacyBackfillViewTest, ARowsChoiceMovesItBetweenTheSections)
{
    LegacyBackfillView &page = shownView();
    EXPECT_FALSE(page.progress()->isVisible());
    // The ID outlives any widget. The row is looked up by it again after each settle(), because
    // moving between sections may have replaced it.
    const QString id = store.plan.noteWeights.first().id();
    LegacyBackfillReviewRow *row = page.reviewRow(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parentWidget(), page.section(u"backfillOpen"_s));
    // The note contains "<b>lieb</b>"; only a plain text label shows these characters instead of
    // reading them as markup.
    EXPECT_EQ(row->contextLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->contextLabel()->text(), u"wiegt ca. 12 kg, <b>lieb</b>"_s);
    // An empty choice stands for "offen", the state without a decision.
    EXPECT_TRUE(row->choiceButton(std::nullopt)->isChecked());

    QTest::mouseClick(row->choiceButton(LegacyReviewChoice::Skip), Qt::LeftButton);
    settle();
    EXPECT_EQ(store.decisions.value(u"stage7|notizen|n1"_s), LegacyReviewChoice::Skip);
    row = page.reviewRow(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parentWidget(), page.section(u"backfillReady"_s));
    EXPECT_TRUE(row->choiceButton(LegacyReviewChoice::Skip)->isChecked());

    // The Menu key offers the same choices; "offen" sends it back.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Menu);
    ASSERT_NE(row->menu(), nullptr);
    QStringList entries;
    for (const QAction *action : row->menu()->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, (QStringList{u"offen"_s, u"übernehmen"_s, u"nicht übernehmen"_s}));
    // The check above has fixed the order of the entries, so the first one is "offen". Triggering
    // it must clear the stored decision, which is then read back as an empty optional.
    row->menu()->actions().first()->trigger();
    settle();
    EXPECT_EQ(store.decisions.value(u"stage7|notizen|n1"_s), std::nullopt);
    ASSERT_NE(page.reviewRow(id), nullptr);
    EXPECT_EQ(page.reviewRow(id)->parentWidget(), page.section(u"backfillOpen"_s));
}

TEST_F(LegacyBackfillViewTest, ACommitThatChangesNothingShownKeepsTheRows)
{
    LegacyBackfillView &page = shownView();
    const QString id = store.plan.noteWeights.first().id();
    // The QPointer turns null if the page deletes the row, so the comparison below fails cleanly
    // instead of using a dead widget.
    const QPointer<LegacyBackfillReviewRow> row = page.reviewRow(id);
    ASSERT_FALSE(row.isNull());
    store.commit();
    settle();
    // One read came from showing the page, the second from the commit. The plan is read again, but
    // as nothing visible differs the row object must survive.
    EXPECT_EQ(store.planReads, 2);
    EXPECT_EQ(page.reviewRow(id), row.data());
    // New counts build the sections again around the same row.
    const QPointer<FormSection> open = page.section(u"backfillOpen"_s);
    store.counts.pending = 1;
    store.commit();
    settle();
    EXPECT_NE(page.section(u"backfillOpen"_s), open.data());
    EXPECT_EQ(page.reviewRow(id), row.data());
    EXPECT_EQ(row->parentWidget(), page.section(u"backfillOpen"_s));
    // Qt hides a widget when its parent changes, so a row that is moved into a new section has to
    // be shown again explicitly.
    EXPECT_TRUE(row->isVisible());
}

TEST_F(LegacyBackfillViewTest, AnUnreadWeightCannotBeDecided)
{
    LegacyBackfillView &page = shownView();
    // The second note is the one with "12 kilo?" and no parsed weight. Both ways to a decision
    // must be closed, the button by being disabled and the Menu key by opening no menu.
    LegacyBackfillReviewRow *row = page.reviewRow(store.plan.noteWeights[1].id());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->weightLabel()->text(), u"Gewicht „12 kilo?“ → nicht erkannt"_s);
    EXPECT_FALSE(row->choiceButton(LegacyReviewChoice::Apply)->isEnabled());
    QTest::keyClick(row, Qt::Key_Menu);
    EXPECT_EQ(row->menu(), nullptr);
}

TEST_F(LegacyBackfillViewTest, TheApplyAsksFirstAndSaysWhatItWillDo)
{
    LegacyBackfillView &page = shownView();
    ASSERT_NE(page.applyButton(), nullptr);
    EXPECT_TRUE(page.applyButton()->isEnabled());

    // The first round cancels and must leave the store untouched; the second one confirms the same
    // question.
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    QTest::mouseClick(page.applyButton(), Qt::LeftButton);
    EXPECT_TRUE(store.applies.isEmpty());
    const QList<MessageBox::Shown> asked = MessageBox::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, u"Angaben aus den alten Tabellen übernehmen?"_s);
    EXPECT_EQ(asked.first().text, page.model().confirmMessage());
    // The count is 1 because only w1 is ready to be created: the two notes are undecided, w2
    // already exists and w3 has no match.
    EXPECT_EQ(asked.first().buttons, (QStringList{u"1 Angaben übernehmen"_s, u"Abbrechen"_s}));

    // The store hands this result back for the apply, so it must be in place before the click. The
    // status section has to show the sentence made from it, and one server pass must have
    // followed.
    store.applyResult = {1, 1, 0, 0, {}};
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::mouseClick(page.applyButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(store.applies.size(), 1);
    EXPECT_EQ(server.passes, 1);
    EXPECT_TRUE(texts(*page.section(u"backfillStatus"_s))
                    .contains(LegacyBackfillTexts::resultText(store.applyResult, true)));
}

TEST_F(LegacyBackfillViewTest, ReturnConfirmsAndEscCancelsTheRealQuestion)
{
    // Removes the answer preset by the fixture, so that confirmApply() opens a real box. The call
    // returns while the box is open, which lets the test send keys to it.
    MessageBox::reset();
    LegacyBackfillView &page = shownView();
    page.confirmApply();
    auto *box = qobject_cast<QMessageBox *>(page.confirmation());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Return presses the default button, so that button must be the confirming one. Escape must
    // leave no apply and no box behind.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), page.model().confirmTitle());
    QTest::keyClick(box, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(store.applies.isEmpty());
    EXPECT_EQ(page.confirmation(), nullptr);

    page.confirmApply();
    box = qobject_cast<QMessageBox *>(page.confirmation());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_EQ(store.applies.size(), 1);
}

TEST_F(LegacyBackfillViewTest, BlockersAndLeftBehindRowsAreShown)
{
    // Three pending changes are enough to disable the apply button, and the reason must be
    // readable in the ready section.
    store.counts.pending = 3;
    store.plan.noteWeights.first() = backfillNoteWeight(u"n1"_s);
    // The first note becomes a rejected item. As the server below offers only "bookings", the
    // status section must say that rejections stay on this device.
    store.plan.noteWeights.first().outcome = LegacyFactOutcome::reject(
        backfillFact(store.plan.noteWeights.first(), PetFactStatusValue::Rejected));
    // Invalid without a reason of its own, so the status section lists it under the general text
    // for unreadable cells.
    store.plan.ages = {backfillWeight(u"a1"_s, FactKind::Invalid)};
    server.features = QSet<QString>{u"bookings"_s};
    LegacyBackfillView &page = shownView(true);
    EXPECT_FALSE(page.applyButton()->isEnabled());
    const QStringList ready = texts(*page.section(u"backfillReady"_s));
    EXPECT_TRUE(ready.contains(u"Die Warteschlange ist nicht leer (3 offen / 0 fehlgeschlagen / 0 "
                               u"Konflikte) – zuerst synchronisieren."_s));

    const QStringList status = texts(*page.section(u"backfillStatus"_s));
    EXPECT_TRUE(status.contains(LegacyBackfillTexts::localOnlyRejectionsNote()));
    EXPECT_TRUE(status.contains(u"zurückgestellt (nie importiert)"_s));
    EXPECT_TRUE(status.contains(LegacyBackfillTexts::unreadableReason()));
    EXPECT_EQ(page.section(u"backfillStatus"_s)->findChild<EmptyStateRow *>(), nullptr);

    // Changes wait in the outbox, so the done items are not on the server yet.
    const QStringList done = texts(*page.section(u"backfillDone"_s));
    EXPECT_TRUE(done.contains(LegacyBackfillTexts::doneFooter(false, true)));
}

TEST_F(LegacyBackfillViewTest, Shots)
{
    // Turns w1 into a proposal so that the pictures show one too.
    store.plan.weights[0].outcome.fact->status = PetFactStatusValue::Proposed;
    ViewShots::shootLightAndDark([this](const QString &suffix) {
        LegacyBackfillView &page = shownView(true);
        auto *details = page.section(u"backfillDetails"_s)->findChild<DisclosureGroup *>();
        // An ASSERT leaves only the lambda, not the test, so the code after the shots still runs.
        ASSERT_NE(details, nullptr);
        details->disclosure()->click();
        EXPECT_TRUE(page.model().showsDetails());
        // The group stays open while the page plans again.
        store.commit();
        settle();
        settle();
        EXPECT_TRUE(page.section(u"backfillDetails"_s)->findChild<DisclosureGroup *>()->isExpanded());
        ViewShots::shoot(page, u"backfill-page"_s + suffix, false);
    });
    // An empty plan leaves nothing to decide, take over or report; the status section then holds
    // the empty state row that the blocker test expects to be missing.
    store.plan = {};
    LegacyBackfillView &done = shownView();
    ViewShots::shoot(done, u"backfill-all-done"_s, false);
    ASSERT_NE(done.section(u"backfillStatus"_s)->findChild<EmptyStateRow *>(), nullptr);
}

} // namespace
