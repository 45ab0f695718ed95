/*
 * Drives the page model against the in-memory store and server of the fixture. A test shapes the
 * store's plan, counts and errors, shows the model and then checks its plan, message, status and
 * counts. After a commit or a choice the tests run the event loop before they look, because the
 * model gathers revision changes there instead of reading within the signal. An apply, in
 * contrast, is checked right after the call.
 */
#include "BackfillScreenFixture.h"

#include "domain/backfill/LegacyBackfillIdentity.h"
#include "features/backfill/LegacyBackfillPageModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FactKind = LegacyFactOutcome::Kind;
using Status = LegacyBackfillPageModel::Status;

class LegacyBackfillPageModelTest : public testing::Test
{
protected:
    // Replaces the model of an earlier call, so a reference from that call is dangling afterwards.
    // Showing the model makes it read the store at once, which is why the plan must be set before.
    LegacyBackfillPageModel &shownModel(LegacyBackfillServer *withServer)
    {
        model = std::make_unique<LegacyBackfillPageModel>(store, withServer, false);
        model->setShown(true);
        return *model;
    }

    // Store and server are declared before the model, so the model that uses them is destroyed
    // first.
    BackfillTestStore store;
    BackfillTestServer server;
    std::unique_ptr<LegacyBackfillPageModel> model;
};

TEST_F(LegacyBackfillPageModelTest, AFailedReadShowsItsErrorAndKeepsThePlanBefore)
{
    store.plan.weights = {backfillWeight(u"a"_s, FactKind::Create)};
    LegacyBackfillPageModel &page = shownModel(&server);
    ASSERT_TRUE(page.plan());
    const LegacyBackfillPlan before = *page.plan();

    const CRMError corrupt = CRMError::legacyBackfillNotAllowed(u"Datensatz unlesbar."_s);
    store.planError = std::make_exception_ptr(corrupt);
    // Emptied as well, so the page can only equal the earlier plan if it really kept it.
    store.plan.weights.clear();
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.plan(), before);
    EXPECT_EQ(page.message(), UserFacingMessage::text(std::make_exception_ptr(corrupt)));

    // A failing count read keeps the new plan and the counts before.
    store.planError = nullptr;
    // The store now says 4 while its count read fails, so a page that still shows 0 has kept its
    // old counts.
    store.counts.pending = 4;
    store.countsError = std::make_exception_ptr(corrupt);
    store.commit();
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.plan());
    EXPECT_TRUE(page.plan()->weights.isEmpty());
    EXPECT_EQ(page.counts().pending, 0);
    EXPECT_TRUE(page.message().has_value());
}

// With no earlier plan to fall back on, the page has none at all and the message is what remains
// to show.
TEST_F(LegacyBackfillPageModelTest, AFirstFailedReadLeavesNoPlan)
{
    store.planError = std::make_exception_ptr(CRMError::legacyBackfillNotAllowed(u"Kaputt."_s));
    LegacyBackfillPageModel &page = shownModel(nullptr);
    EXPECT_FALSE(page.plan().has_value());
    EXPECT_EQ(page.message(), u"Kaputt. Es wurde nichts übernommen."_s);
}

TEST_F(LegacyBackfillPageModelTest, PlansOncePerRevisionAndOnlyWhileShown)
{
    LegacyBackfillPageModel &page = shownModel(&server);
    EXPECT_EQ(store.planReads, 1);
    // Three commits before the event loop runs cost one read together: the count goes from 1 to 2,
    // not to 4.
    store.commit();
    store.commit();
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.planReads, 2);

    // A hidden page ignores the commit and catches up when shown, which makes 3 reads. Hiding and
    // showing it again without a commit in between adds none, as the revision is still the one it
    // read.
    page.setShown(false);
    store.commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.planReads, 2);
    page.setShown(true);
    EXPECT_EQ(store.planReads, 3);
    page.setShown(false);
    page.setShown(true);
    EXPECT_EQ(store.planReads, 3);
}

TEST_F(LegacyBackfillPageModelTest, AllDoneOnlyWhenNothingIsLeftOpen)
{
    struct Row
    {
        QList<LegacyFactItem> weights;
        Status status;
    };
    // One waiting item outranks one ready to create. Items that exist already count as done, but
    // an unmatched, ambiguous or invalid one keeps the page from AllDone.
    const QList<Row> rows{
        {{}, Status::AllDone},
        {{backfillWeight(u"a"_s, FactKind::AlreadyExists)}, Status::AllDone},
        {{backfillNoteWeight(u"a"_s), backfillWeight(u"b"_s, FactKind::Create)}, Status::Waiting},
        {{backfillWeight(u"a"_s, FactKind::Create)}, Status::Ready},
        {{backfillWeight(u"a"_s, FactKind::AlreadyExists), backfillWeight(u"b"_s, FactKind::Unmatched, u"leere Seite"_s)},
         Status::LeftBehind},
        {{backfillWeight(u"a"_s, FactKind::Ambiguous, u"Besuch gehört inzwischen zu einem anderen Tier"_s)},
         Status::LeftBehind},
        {{backfillWeight(u"a"_s, FactKind::Invalid)}, Status::LeftBehind},
    };
    for (const Row &row : rows) {
        store.plan.weights = row.weights;
        // A new model per row reads the changed plan when shown, so no commit is needed.
        EXPECT_EQ(shownModel(&server).status(), row.status);
    }

    // Rejections the server cannot take yet are no reason to apply, and not done either.
    store.plan.weights = {backfillWeight(u"a"_s, FactKind::Reject)};
    // The same rejection is left behind or ready depending only on the feature the server reports.
    server.features = QSet<QString>{u"bookings"_s};
    EXPECT_EQ(shownModel(&server).status(), Status::LeftBehind);
    server.features = QSet<QString>{u"bookings"_s, u"legacyRejections"_s};
    EXPECT_EQ(shownModel(&server).status(), Status::Ready);
}

TEST_F(LegacyBackfillPageModelTest, RejectionsAreRecordableWhereTheyReachEveryDevice)
{
    store.plan.weights = {backfillWeight(u"a"_s, FactKind::Reject), backfillWeight(u"b"_s, FactKind::Reject)};
    struct Row
    {
        StoreEnvironment environment;
        bool withServer;
        std::optional<QSet<QString>> features;
        int recordable;
    };
    // With a server, rejections count only if it names the feature, and unknown features (nullopt)
    // count as missing. Without a server the environment decides: Test records both, Production
    // none. The last row shows that a server lacking the feature blocks them even in Test.
    const Row rows[] = {
        {StoreEnvironment::SyncTest, true, QSet<QString>{u"legacyRejections"_s}, 2},
        {StoreEnvironment::SyncTest, true, QSet<QString>{u"bookings"_s}, 0},
        {StoreEnvironment::SyncTest, true, std::nullopt, 0},
        {StoreEnvironment::Production, false, std::nullopt, 0},
        {StoreEnvironment::Test, false, std::nullopt, 2},
        {StoreEnvironment::Test, true, QSet<QString>{u"bookings"_s}, 0},
    };
    for (const Row &row : rows) {
        store.environmentValue = row.environment;
        server.features = row.features;
        EXPECT_EQ(shownModel(row.withServer ? &server : nullptr).recordableRejections(), row.recordable);
    }
}

TEST_F(LegacyBackfillPageModelTest, DecideStoresUnderTheItemsKey)
{
    store.plan.noteWeights = {backfillNoteWeight(u"k1"_s)};
    LegacyBackfillPageModel &page = shownModel(&server);
    const QString id = store.plan.noteWeights.first().id();
    page.decide(id, LegacyReviewChoice::Skip);
    QCoreApplication::processEvents();
    // The decision key is the item's id with "stage7|" in front: notizen|k1 is stored as
    // stage7|notizen|k1.
    EXPECT_EQ(store.decisions.value(u"stage7|notizen|k1"_s), LegacyReviewChoice::Skip);
    // Skipping gives the item a Reject outcome, so it moves from the open to the decided items;
    // taking the choice back with nullopt opens it again.
    ASSERT_EQ(page.plan()->decidedItems().size(), 1);
    EXPECT_EQ(page.choiceOf(page.plan()->decidedItems().first()), LegacyReviewChoice::Skip);

    page.decide(id, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.plan()->openItems().size(), 1);
    // An id no longer in the plan changes nothing.
    page.decide(u"rasse|gone"_s, LegacyReviewChoice::Apply);
    EXPECT_FALSE(store.decisions.contains(u"stage7|rasse|gone"_s));
}

TEST_F(LegacyBackfillPageModelTest, TheApplyReadsTheOutboxAfreshAndRefusesWhenItCannot)
{
    store.plan.weights = {backfillWeight(u"a"_s, FactKind::Create)};
    LegacyBackfillPageModel &page = shownModel(&server);
    EXPECT_TRUE(page.canApply());

    // Changes queued since the page read the counts reach the gate.
    store.counts.pending = 2;
    store.applyError = std::make_exception_ptr(
        CRMError::legacyBackfillNotAllowed(u"Die Warteschlange ist nicht leer."_s));
    // The store records the gate and then throws. The fresh count stays on the page after the
    // refusal, and 2 pending changes now rule out another apply.
    EXPECT_FALSE(page.apply());
    ASSERT_EQ(store.applies.size(), 1);
    EXPECT_EQ(store.applies.first().counts.pending, 2);
    EXPECT_EQ(page.counts().pending, 2);
    EXPECT_FALSE(page.canApply());

    const CRMError unreadable = CRMError::legacyBackfillNotAllowed(u"Warteschlange unlesbar."_s);
    store.countsError = std::make_exception_ptr(unreadable);
    store.applyError = nullptr;
    EXPECT_FALSE(page.apply());
    // Still one: the count read failed first, so the store was not asked to apply a second time.
    EXPECT_EQ(store.applies.size(), 1);
    EXPECT_EQ(page.message(), UserFacingMessage::text(std::make_exception_ptr(unreadable))
                                  + u" Es wurde nichts übernommen."_s);
    // A refused apply must not start a sync pass.
    EXPECT_EQ(server.passes, 0);
}

TEST_F(LegacyBackfillPageModelTest, AGoodApplyShowsItsResultAndSyncsWhereAServerExists)
{
    store.plan.weights = {backfillWeight(u"a"_s, FactKind::Create)};
    store.applyResult = {1, 1, 0, 0, {{u"weight"_s, 1}}};
    // The casts give both elements one type; a braced list of a derived pointer and nullptr would
    // not deduce.
    for (LegacyBackfillServer *withServer : {static_cast<LegacyBackfillServer *>(&server),
                                             static_cast<LegacyBackfillServer *>(nullptr)}) {
        LegacyBackfillPageModel &page = shownModel(withServer);
        // The first apply fails on purpose to leave a message, so the good one after it can be
        // seen to clear it.
        store.countsError = std::make_exception_ptr(CRMError::legacyBackfillNotAllowed(u"x"_s));
        page.apply();
        store.countsError = nullptr;
        ASSERT_TRUE(page.message().has_value());
        EXPECT_TRUE(page.apply());
        EXPECT_FALSE(page.message().has_value());
        EXPECT_EQ(page.result(), store.applyResult);
    }
    // Two good applies, but only the round with a server starts a pass.
    EXPECT_EQ(server.passes, 1);
}

} // namespace
