/*
 * Runs passes against a refusing server and checks how the alert's box reacts to continuing
 * offline, retrying and Escape. Each test lets a pass fail, waits for the box, answers it and then
 * reads two places: the engine's offlinePromptRequested() flag and alert->box(). The flag drives
 * whether a later failure asks again, so both must agree after an answer.
 */
#include "features/sync/SyncOfflineAlert.h"

#include "SyncTriggersHarness.h"
#include "features/ViewShots.h"
#include "engine/SyncEngine.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A configured engine whose server refuses every connection, and a window with the alert.
class SyncOfflineAlertTest : public testing::Test
{
protected:
    SyncOfflineAlertTest()
    {
        harness.storeToken();
        harness.makeEngine();
        // The pass needs a known token, so the token is stored before the engine is made and its
        // presence awaited here.
        harness.awaitTokenPresence();
        alert = std::make_unique<SyncOfflineAlert>(*harness.engine, &window);
        window.resize(640, 420);
        window.show();
    }

    /** Waits for the box the last failed pass asked for. */
    QWidget *awaitBox()
    {
        // The box comes up from the event loop. A timeout is recorded but does not stop the test,
        // so callers must check for null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alert->box() != nullptr; }));
        return alert->box();
    }
    void click(const char *objectName)
    {
        QWidget *box = awaitBox();
        ASSERT_NE(box, nullptr);
        auto *button = box->findChild<QPushButton *>(QString::fromLatin1(objectName));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    SyncTriggersHarness harness{SyncTriggersHarness::Server::Refusing};
    QWidget window;
    std::unique_ptr<SyncOfflineAlert> alert;
};

TEST_F(SyncOfflineAlertTest, FailedPassAsksOnceWithBothAnswers)
{
    const SyncPhase::Kind ended = harness.run().kind();
    EXPECT_TRUE(ended == SyncPhase::Kind::Offline || ended == SyncPhase::Kind::ServerUnavailable);

    QWidget *box = awaitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), SyncOfflineAlert::title());
    EXPECT_EQ(box->findChild<QPushButton *>(u"syncOfflineContinue"_s)->text(), u"Offline weiterarbeiten"_s);
    EXPECT_EQ(box->findChild<QPushButton *>(u"syncOfflineRetry"_s)->text(), u"Erneut versuchen"_s);
    EXPECT_EQ(window.findChildren<QWidget *>(u"syncOfflineAlert"_s).size(), 1);
    ViewShots::shoot(*box, u"SyncOfflineAlert"_s);
}

TEST_F(SyncOfflineAlertTest, ContinuingOfflineStopsLaterPrompts)
{
    harness.run();
    click("syncOfflineContinue");
    harness.settle();
    EXPECT_FALSE(harness.engine->offlinePromptRequested());

    // This second pass fails too, but the earlier answer keeps the flag down.
    harness.run();
    harness.settle();

    EXPECT_FALSE(harness.engine->offlinePromptRequested());
    EXPECT_EQ(alert->box(), nullptr);
}

TEST_F(SyncOfflineAlertTest, RetryAsksAgainAfterAnotherFailedPass)
{
    harness.run();
    click("syncOfflineRetry");
    // Read before the event loop runs again, so it shows the click itself clearing the flag.
    EXPECT_FALSE(harness.engine->offlinePromptRequested());

    // The count includes the first pass, so 2 means that the retry started one more.
    harness.awaitPasses(2);

    EXPECT_TRUE(harness.engine->offlinePromptRequested());
    EXPECT_NE(awaitBox(), nullptr);
}

TEST_F(SyncOfflineAlertTest, EscapeClearsThePrompt)
{
    harness.run();
    QWidget *box = awaitBox();
    ASSERT_NE(box, nullptr);

    QTest::keyClick(box, Qt::Key_Escape);
    harness.settle();

    EXPECT_FALSE(harness.engine->offlinePromptRequested());
    EXPECT_EQ(alert->box(), nullptr);
    EXPECT_EQ(harness.passes(), 1);
}

} // namespace
