/*
 * Drives UpdateReminderAlert through a real AppUpdater that runs on the fake framework. Setting a
 * reminder on the updater opens the alert, and the answer or a manual check clears it again.
 * Whether a check really started is read from the fake controller's counter.
 */
#include "features/shared/update/UpdateReminderAlert.h"

#include "features/shared/update/AppUpdater.h"
#include "features/shared/widgets/MessageBox.h"

#include "features/shared/update/FakeUpdateFramework.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const AvailableUpdate reminderUpdate{u"2.1"_s, u"214"_s};

class UpdateReminderAlertTest : public testing::Test
{
protected:
    UpdateReminderAlertTest()
    {
        // The plain pointer is taken before the move, because the updater owns the framework
        // afterwards.
        auto made = std::make_unique<FakeFramework>();
        framework = made.get();
        updater = std::make_unique<AppUpdater>(std::move(made), true);
    }
    // Prepared answers and recorded boxes are static state of MessageBox, so they are reset before
    // the next test.
    ~UpdateReminderAlertTest() override { MessageBox::reset(); }

    FakeFramework *framework;
    std::unique_ptr<AppUpdater> updater;
    QWidget window;
};

TEST_F(UpdateReminderAlertTest, AnAnswerClearsTheReminderAndOnlyTheConfirmationChecks)
{
    const UpdateReminderAlert alert(*updater, &window);
    // The counter runs on across both rounds, so Cancel has to come first: it leaves 0, then
    // Confirm raises it to 1.
    const std::pair<MessageBox::Answer, int> answers[] = {{MessageBox::Answer::Cancel, 0},
                                                          {MessageBox::Answer::Confirm, 1}};
    for (const auto &[answer, checks] : answers) {
        // The answer must be prepared before setReminder(), as the reminder is expected to be gone
        // once that call returns.
        MessageBox::setNextAnswer(answer);
        updater->setReminder(reminderUpdate);
        EXPECT_EQ(updater->reminder(), std::nullopt);
        EXPECT_EQ(framework->controller->checks, checks);
    }
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0],
              (MessageBox::Shown{u"Neue Version verfügbar"_s, reminderUpdate.message(u"2.0 (200)"_s),
                                 {u"Jetzt aktualisieren"_s, u"Später"_s}}));
}

TEST_F(UpdateReminderAlertTest, IsOpenWhileAReminderIsSetAndClosesWhenItIsClearedElsewhere)
{
    const UpdateReminderAlert alert(*updater, &window);
    EXPECT_EQ(alert.alert(), nullptr);
    updater->setReminder(reminderUpdate);
    ASSERT_NE(alert.alert(), nullptr);
    EXPECT_TRUE(alert.alert()->isVisible());

    // A manual check from the menu clears the reminder before it starts.
    updater->checkForUpdates();
    EXPECT_EQ(alert.alert(), nullptr);
    EXPECT_EQ(framework->controller->checks, 1);
    QApplication::processEvents();
}

} // namespace
