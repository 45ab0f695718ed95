/*
 * Checks the import page's model from its texts to a full import. The first test needs no store;
 * the others run on the fixture's session, where the model follows two separate sources: the
 * workflow for plan, phase and progress, and the repository for the review list. Both work in the
 * background, so tests check the state right after a call, then wait, then check the outcome.
 * Signal counts prove that a read or a plan happened as often as it should and no more.
 */
#include "ImportPageFixture.h"
#include "ImportPlanFixtures.h"

#include "features/import/ImportPageModel.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "persistence/model/CommitContext.h"
#include "support/FaultyDisk.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

using LineKind = ImportReviewContent::Line::Kind;

TEST(ImportPageTexts, ApplyMessageAndDisputesHeaderCountInPlainDigits)
{
    // The last three counts default to zero, so a case names them only if its message has the
    // "Außerdem" sentence. That sentence lists just the counts above zero: 1810 species updates
    // alone give one part, while 2, 3 and 4 give three parts joined by a comma and "und".
    struct Case
    {
        int clients, pets, visits, deferred;
        QString message;
        int speciesUpdates = 0, remarks = 0, changed = 0;
    };
    const QList<Case> cases{
        // "Datensätze" stays plural for one.
        {2, 3, 5, 1,
         u"2 Kunden, 3 Tiere und 5 Besuche werden angelegt, 1 Datensätze kommen auf die Prüfliste. "
         u"Zuvor wird eine Sicherung erstellt."_s},
        {1200, 0, 15000, 0,
         u"1200 Kunden, 0 Tiere und 15000 Besuche werden angelegt, 0 Datensätze kommen auf die "
         u"Prüfliste. Zuvor wird eine Sicherung erstellt."_s},
        // A run that only changes stored records says what it changes.
        {0, 0, 0, 14,
         u"0 Kunden, 0 Tiere und 0 Besuche werden angelegt, 14 Datensätze kommen auf die Prüfliste. "
         u"Außerdem werden 1810 Tierarten korrigiert. Zuvor wird eine Sicherung erstellt."_s,
         1810},
        {1, 1, 1, 0,
         u"1 Kunden, 1 Tiere und 1 Besuche werden angelegt, 0 Datensätze kommen auf die Prüfliste. "
         u"Außerdem werden 2 Tierarten korrigiert, 3 Bemerkungen ergänzt und 4 in der Quelle geänderte "
         u"Datensätze vermerkt. Zuvor wird eine Sicherung erstellt."_s,
         2, 3, 4},
    };
    for (const Case &c : cases) {
        ImportPlan plan;
        plan.summary.newClients = c.clients;
        plan.summary.newPets = c.pets;
        plan.summary.newVisits = c.visits;
        plan.summary.toDefer = c.deferred;
        plan.summary.speciesUpdates = c.speciesUpdates;
        plan.summary.remarks = c.remarks;
        plan.summary.changed = c.changed;
        EXPECT_EQ(ImportPageModel::applyMessage(plan), c.message);
    }

    // The header counts the plan's disputes themselves, not a number from its summary, which is
    // left untouched here.
    ImportPlan plan;
    plan.disputes = {ImportPlanFixtures::dispute(u"a"_s), ImportPlanFixtures::dispute(u"b"_s),
                     ImportPlanFixtures::dispute(u"c"_s)};
    EXPECT_EQ(ImportPageModel::disputesHeader(plan), u"Zu entscheiden (3)"_s);
}

using ImportPageModelTest = ImportPageFixture;

TEST_F(ImportPageModelTest, WithoutASessionOnlyTheFileButtonAndTheReviewRemain)
{
    // A null workflow is allowed: load, choose and apply then do nothing. The fixture's own
    // workflow still being idle at the end of these calls shows that none of them reached it
    // another way.
    ImportPageModel model(repository(), nullptr);
    model.load(write(u"export.zip"_s, exportArchive(salonRecords())));
    model.choose(u"ownerMerge|x"_s, u"merge"_s);
    model.apply();
    EXPECT_TRUE(model.canChooseFile());
    EXPECT_EQ(model.plan(), nullptr);
    EXPECT_FALSE(model.canApply());
    EXPECT_EQ(model.applyMessage(), QString());
    EXPECT_EQ(model.phaseContent(), ImportPhaseContent());
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());

    // The review list comes from the repository, so it works without a workflow. Nothing is read
    // until the page is shown.
    model.setShown(true);
    waitForReview(model);
    ASSERT_TRUE(model.review().has_value());
    // value() gives an empty line if the list is shorter than three, so a missing note fails the
    // comparison and does not end the run.
    EXPECT_EQ(model.reviewLines().value(2),
              (ImportReviewContent::Line{LineKind::Note, {}, u"Keine offenen Einträge."_s}));
}

TEST_F(ImportPageModelTest, ReviewIsReadOncePerRevisionWhileShownAndAFailureKeepsTheLastList)
{
    ImportPageModel model(repository(), workflow);
    QSignalSpy reads(&model, &ImportPageModel::reviewChanged);
    model.setShown(true);
    // The store on disk is read on a pool thread.
    EXPECT_TRUE(model.isReadingReview());
    waitForReview(model);
    EXPECT_EQ(reads.count(), 1);
    // Hiding and showing again without a commit in between must not start a read, as the list is
    // still current.
    model.setShown(false);
    model.setShown(true);
    EXPECT_EQ(reads.count(), 1);

    // An answer to a dispute changes no import record or run: the list stays as read.
    repository().setImportDecision(u"ownerMerge|x"_s, u"merge"_s);
    // Both checks are needed: the count rises only when a read arrives, so on its own it would
    // miss one that has just been started.
    EXPECT_FALSE(model.isReadingReview());
    EXPECT_EQ(reads.count(), 1);

    // A commit of records reads again, decoding only those; one while hidden waits for the
    // page to come back.
    const auto addRecords = [&](int count) {
        // All records of one call go into a single commit, so two records cause one read and not
        // two.
        repository().performCommit(MutationOrigin::User, [count](const CommitContext &commit) {
            for (int i = 0; i < count; ++i)
                addImportRecord(commit.context);
        });
    };
    const int imported = model.review()->importedCount;
    addRecords(2);
    waitForReview(model);
    EXPECT_EQ(reads.count(), 2);
    EXPECT_EQ(model.review()->importedCount, imported + 2);
    model.setShown(false);
    addRecords(1);
    // The model is hidden, so the commit is only noted. The count goes from 2 to 3 once the page
    // is shown again.
    EXPECT_EQ(reads.count(), 2);
    model.setShown(true);
    waitForReview(model);
    EXPECT_EQ(reads.count(), 3);
    EXPECT_EQ(model.review()->importedCount, imported + 3);
    // The same as a read of every record afresh.
    EXPECT_EQ(model.review(), repository().importReviewList());

    const std::optional<ImportReviewList> before = model.review();
    // Closing the store under the model makes the next read fail. The list is copied beforehand to
    // show that the failure leaves it as it was.
    session->state().dependencies()->persistence().close();
    model.reloadReview();
    // No wait is needed here: with the store closed, the error is already set when reloadReview
    // returns.
    ASSERT_TRUE(model.reviewError().has_value());
    EXPECT_FALSE(model.reviewError()->isEmpty());
    EXPECT_EQ(model.review(), before);
    const QList<ImportReviewContent::Line> lines = model.reviewLines();
    ASSERT_GE(lines.size(), 2);
    // The error comes first and the last good list follows it, so the user still sees the earlier
    // figures.
    EXPECT_EQ(lines[0], (ImportReviewContent::Line{LineKind::Error, {}, *model.reviewError()}));
    EXPECT_EQ(lines[1].label, u"Importierte Datensätze"_s);
}

TEST_F(ImportPageModelTest, TheFirstReadShowsThatTheListIsReadAndALaterOneKeepsTheList)
{
    ImportPageModel model(repository(), workflow);
    QSignalSpy started(&model, &ImportPageModel::reviewReadStarted);
    model.setShown(true);
    ASSERT_TRUE(model.isReadingReview());
    EXPECT_EQ(started.count(), 1);
    // With no list to show yet, a single line says that it is being read. Later reads leave the
    // old lines in place, so the page does not flicker to empty after each commit.
    EXPECT_EQ(model.reviewLines(), QList<ImportReviewContent::Line>{ImportReviewContent::reading()});
    waitForReview(model);
    EXPECT_EQ(model.reviewLines(), ImportReviewContent::lines(model.review(), std::nullopt));

    const QList<ImportReviewContent::Line> before = model.reviewLines();
    repository().performCommit(MutationOrigin::User,
                               [](const CommitContext &commit) { addImportRecord(commit.context); });
    ASSERT_TRUE(model.isReadingReview());
    // The commit alone started the second read, since the page is shown. The lines must be the old
    // ones until its result arrives.
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(model.reviewLines(), before);
    waitForReview(model);
    EXPECT_EQ(model.reviewLines(), ImportReviewContent::lines(model.review(), std::nullopt));
}

// An import run adds records while the list is read: they are read once, after the read under
// way, and never by reads side by side.
TEST_F(ImportPageModelTest, RecordsAddedDuringAReadAreReadOnceAfterIt)
{
    ImportPageModel model(repository(), workflow);
    FaultyDisk disk;
    // Reads are held back before the page is shown, so that the very first one is caught.
    disk.holdReads(true);
    QSignalSpy started(&model, &ImportPageModel::reviewReadStarted);
    model.setShown(true);
    // The read begins on a pool thread, so the test waits until it is really held. Commits made
    // earlier could still be covered by that first read, and the counts below would not be
    // certain.
    ASSERT_TRUE(QTest::qWaitFor([&disk] { return disk.readsHeld() == 1; }, 30'000));
    for (int i = 0; i < 3; ++i) {
        repository().performCommit(MutationOrigin::User,
                                   [](const CommitContext &commit) { addImportRecord(commit.context); });
    }
    model.reloadReview();
    // Three commits and an explicit reload came in during the held read, yet no second read has
    // begun; they are merely remembered.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(disk.readsBegun(), 1);

    disk.holdReads(false);
    waitForReview(model);
    // Two reads in total: the held one, and one more for the three commits and the reload
    // together. The wait above lasts through both, because the model counts as reading until the
    // follow-up is done.
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(disk.readsBegun(), 2);
    EXPECT_EQ(disk.mostReadsAtOnce(), 1);
    EXPECT_EQ(model.review(), repository().importReviewList());
}

TEST_F(ImportPageModelTest, LoadsDecidesAndAppliesThroughTheWorkflow)
{
    ImportPageModel model(repository(), workflow);
    model.setShown(true);
    QSignalSpy plans(&model, &ImportPageModel::planChanged);
    model.load(write(u"export.zip"_s, exportArchive(salonRecords())));
    // Checked before the event loop runs again: from the moment load returns, no other file can be
    // chosen, there is no plan, and progress is shown.
    EXPECT_FALSE(model.canChooseFile());
    EXPECT_EQ(model.plan(), nullptr);
    EXPECT_EQ(model.phaseContent().kind, ImportPhaseContent::Kind::Progress);
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready());
    ASSERT_NE(model.plan(), nullptr);
    EXPECT_TRUE(model.canChooseFile());
    EXPECT_TRUE(model.canApply());
    EXPECT_EQ(model.phaseContent().kind, ImportPhaseContent::Kind::Details);
    EXPECT_EQ(model.applyMessage(), ImportPageModel::applyMessage(*model.plan()));
    ASSERT_FALSE(model.plan()->disputes.isEmpty());

    // The suggestion is stored as picked, so a later plan cannot turn it around.
    const ImportDispute dispute = model.plan()->disputes.first();
    QSignalSpy reads(&model, &ImportPageModel::reviewChanged);
    // The dispute is a copy, because choosing leads to a new plan that replaces the one it was
    // taken from.
    model.choose(dispute.id, dispute.suggested);
    EXPECT_EQ(repository().importDecisions().choices.value(dispute.id), dispute.suggested);
    // Planned again off the main thread; no apply of the outdated plan meanwhile.
    EXPECT_FALSE(model.canApply());
    waitUntilIdle();
    // The answer changed no import record: the review list is not read again for it.
    EXPECT_EQ(reads.count(), 0);
    // One plan comes from the load and at least one more from the answer.
    EXPECT_GE(plans.count(), 2);
    EXPECT_TRUE(model.canApply());
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());

    const ImportPlan before = *model.plan();
    // An id that belongs to no dispute of the plan is ignored, so the plan stays equal to the copy
    // taken before.
    model.choose(u"ownerMerge|nobody"_s, u"merge"_s);
    EXPECT_EQ(*model.plan(), before);

    // The apply's progress shows only while it runs, where it was confirmed.
    EXPECT_EQ(model.applyProgress().kind, ImportPhaseContent::Kind::None);
    model.apply();
    EXPECT_FALSE(model.canApply());
    // While the apply runs, its progress is the same content as the phase's. Before and after, it
    // is empty even though the phase has something to show.
    EXPECT_EQ(model.applyProgress(), model.phaseContent());
    EXPECT_EQ(model.applyProgress().kind, ImportPhaseContent::Kind::Progress);
    waitUntilIdle();
    EXPECT_EQ(model.applyProgress().kind, ImportPhaseContent::Kind::None);
    ASSERT_EQ(workflow->phase().kind(), ImportPhase::Kind::Applied) << workflow->phase().message().toStdString();
    // The session starts at generation 0 and moves on with the apply, which reopens the store.
    // Repository references from before belong to the earlier one.
    EXPECT_EQ(session->generation(), 1);
    const ImportPhaseContent applied = model.phaseContent();
    EXPECT_EQ(applied.kind, ImportPhaseContent::Kind::Success);
    EXPECT_TRUE(applied.text.startsWith(u"Übernommen: "_s)) << applied.text.toStdString();
    // The success text names the backup made before the apply and closes with a full stop after
    // its id.
    EXPECT_TRUE(applied.text.endsWith(u"Sicherung: "_s + workflow->phase().backupID() + u'.'));

    // The page made anew over the reopened store lists the run.
    ImportPageModel reopened(repository(), workflow);
    // A new model is made because the first was given the repository of the store before the
    // apply; repository() now returns the one of the reopened store.
    reopened.setShown(true);
    waitForReview(reopened);
    ASSERT_TRUE(reopened.review().has_value());
    EXPECT_EQ(reopened.review()->batches.size(), 1);
    // This is the record e1 of the salon export, which has no cells. It is counted although it
    // adds no client, pet or visit.
    EXPECT_EQ(reopened.review()->emptyPageCount, 1);
}

} // namespace
