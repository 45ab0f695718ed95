/*
 * Checks the updater, which sits between the application and an update framework and keeps its own
 * copy of the state it shows. The tests replace the framework with a fake: its controller plays
 * the machinery whose values the updater mirrors, and its driver takes the calls with which the
 * machinery announces an update. A found update becomes a reminder that stays until it is attended
 * to, the session ends or a manual check starts. Without a channel, or when told not to start, the
 * updater does not run.
 */
#include "features/shared/update/AppUpdater.h"
#include "platform/UpdateController.h"
#include "platform/UpdateFramework.h"

#include "features/shared/update/FakeUpdateFramework.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const AvailableUpdate update21{u"2.1"_s, u"214"_s};

TEST(AppUpdater, WithoutAChannelNothingRunsAndChecksOnlyClearTheReminder)
{
    // The plain framework supplies neither a channel nor version entries, so the updater stays off
    // even though it is told to start.
    AppUpdater updater(std::make_unique<UpdateFramework>(), true);
    EXPECT_EQ(updater.channel(), std::nullopt);
    EXPECT_FALSE(updater.isChannelConfigured());
    EXPECT_FALSE(updater.isRunning());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_FALSE(updater.hasController());

    QSignalSpy automatic(&updater, &AppUpdater::automaticChecksChanged);
    updater.setAutomaticChecks(true);
    // With no controller to keep the setting, the request has no effect and no change is
    // signalled.
    EXPECT_FALSE(updater.automaticChecks());
    EXPECT_EQ(automatic.count(), 0);

    updater.setReminder(update21);
    // The reminder goes even though there is nothing that could carry out the check.
    updater.checkForUpdates();
    EXPECT_EQ(updater.reminder(), std::nullopt);
    EXPECT_EQ(updater.installedVersion(), u"? (?)"_s);
}

TEST(AppUpdater, AConfiguredChannelInATestHostStaysOff)
{
    auto framework = std::make_unique<FakeFramework>();
    // The updater takes ownership in the next line, so the pointer is fetched before the move; it
    // is valid only as long as the updater lives.
    FakeFramework *fake = framework.get();
    const AppUpdater updater(std::move(framework), false);
    EXPECT_EQ(updater.channel(), UpdateChannel::Production);
    EXPECT_TRUE(updater.isChannelConfigured());
    EXPECT_FALSE(updater.isRunning());
    // The channel is known, but passing false keeps the updater from starting, so the fake was
    // never given a driver.
    EXPECT_EQ(fake->driver, nullptr);
}

class RunningUpdater : public testing::Test
{
protected:
    RunningUpdater()
    {
        auto made = std::make_unique<FakeFramework>();
        framework = made.get();
        updater = std::make_unique<AppUpdater>(std::move(made), true);
    }

    // Points into the object that the updater owns and must not be deleted or used after it.
    FakeFramework *framework;
    std::unique_ptr<AppUpdater> updater;
};

TEST_F(RunningUpdater, MirrorsTheMachinerySignallingOnlyChanges)
{
    EXPECT_TRUE(updater->isRunning());
    EXPECT_TRUE(updater->automaticChecks());
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->installedVersion(), u"2.0 (200)"_s);

    QSignalSpy canCheck(updater.get(), &AppUpdater::canCheckForUpdatesChanged);
    QSignalSpy lastCheck(updater.get(), &AppUpdater::lastCheckChanged);
    framework->controller->setCanCheck(true);
    framework->controller->setCanCheck(false);
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    framework->controller->setLastCheck(when);
    framework->controller->setLastCheck(when);
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->lastCheck(), when);
    // Checking was already possible, so true is silent and only the step to false counts. The
    // repeated date is likewise signalled once.
    EXPECT_EQ(canCheck.count(), 1);
    EXPECT_EQ(lastCheck.count(), 1);
}

TEST_F(RunningUpdater, AutomaticChecksShowWhatTheMachineryKeeps)
{
    QSignalSpy automatic(updater.get(), &AppUpdater::automaticChecksChanged);
    // A refusing controller keeps its old value. The updater has to show what the controller
    // holds, not what was asked for, so it stays on and signals nothing.
    framework->controller->refusesChanges = true;
    updater->setAutomaticChecks(false);
    EXPECT_TRUE(updater->automaticChecks());
    EXPECT_EQ(automatic.count(), 0);

    framework->controller->refusesChanges = false;
    updater->setAutomaticChecks(false);
    EXPECT_FALSE(updater->automaticChecks());
    EXPECT_EQ(automatic.count(), 1);
}

TEST_F(RunningUpdater, AFoundUpdateBecomesOneReminderUntilAttendedTo)
{
    UpdateUserDriver &driver = *framework->driver;
    EXPECT_TRUE(driver.supportsGentleReminders());
    EXPECT_FALSE(driver.shouldShowScheduledUpdate());

    QSignalSpy reminder(updater.get(), &AppUpdater::reminderChanged);
    // With true as first argument no reminder is left; only false makes one. The second, identical
    // announcement does not signal again.
    driver.willHandleUpdate(true, u"2.1"_s, u"214"_s);
    EXPECT_EQ(updater->reminder(), std::nullopt);
    driver.willHandleUpdate(false, u"2.1"_s, u"214"_s);
    driver.willHandleUpdate(false, u"2.1"_s, u"214"_s);
    EXPECT_EQ(updater->reminder(), update21);
    EXPECT_EQ(reminder.count(), 1);

    driver.didAttendToUpdate();
    EXPECT_EQ(updater->reminder(), std::nullopt);
    driver.willHandleUpdate(false, u"2.1"_s, u"214"_s);
    // The end of the session clears a reminder that nobody attended to, so it cannot outlive the
    // session.
    driver.willFinishUpdateSession();
    EXPECT_EQ(updater->reminder(), std::nullopt);
}

TEST_F(RunningUpdater, TheManualCheckClearsTheReminderAndAsksTheMachinery)
{
    updater->setReminder(update21);
    updater->checkForUpdates();
    EXPECT_EQ(updater->reminder(), std::nullopt);
    EXPECT_EQ(framework->controller->checks, 1);
}

TEST(AvailableUpdate, MessageNamesBothVersions)
{
    EXPECT_EQ(update21.message(u"2.0 (200)"_s),
              u"Tandor 2.1 (214) ist verfügbar. Installiert ist 2.0 (200).\n"
              u"Kundendaten, Gerätezugang und Warteschlange bleiben bei der Aktualisierung "
              u"erhalten. Installiert wird erst nach Ihrer Bestätigung."_s);
}

// Either part falls back to a question mark by itself. The build number 200 is given as a number
// and not as text, so it counts as missing, while the short version is still shown.
TEST(AppUpdater, InstalledVersionMarksMissingOrNonTextEntries)
{
    EXPECT_EQ(AppUpdater::installedVersion(std::nullopt), u"? (?)"_s);
    EXPECT_EQ(AppUpdater::installedVersion(QVariantMap{{UpdateFramework::shortVersionKey, u"2.0"_s},
                                                       {UpdateFramework::buildVersionKey, 200}}),
              u"2.0 (?)"_s);
}

} // namespace
