/*
 * Tests the update settings with a real AppUpdater on top of a fake framework. Clicks in the
 * section travel through the updater to the fake controller, and changes made on the controller
 * have to come back into the section's widgets. A build without a channel shows no rows, and a
 * channel that is not set up shows its rows locked.
 */
#include "features/settings/UpdateSettingsSection.h"
#include "features/settings/UpdateSettingsView.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shared/update/AppUpdater.h"

#include "features/ViewShots.h"
#include "features/shared/update/FakeUpdateFramework.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pairs an updater with a way to reach the fake inside it. The updater owns the framework, so the
// raw pointer is valid just as long as this struct keeps its updater.
struct UpdateSetup
{
    explicit UpdateSetup(UpdateChannel channel = UpdateChannel::Production, bool configured = true)
    {
        auto made = std::make_unique<FakeFramework>(channel, configured);
        // Taken before the move, after which made is null.
        framework = made.get();
        updater = std::make_unique<AppUpdater>(std::move(made), true);
    }

    FakeFramework *framework;
    std::unique_ptr<AppUpdater> updater;
};

} // namespace

// The plain UpdateFramework offers no channel, so the accessors return null and not even a heading
// label is created.
TEST(UpdateSettings, ABuildWithoutChannelShowsNoRows)
{
    AppUpdater updater(std::make_unique<UpdateFramework>(), true);
    UpdateSettingsView page(updater);
    EXPECT_EQ(page.section().installedVersionLabel(), nullptr);
    EXPECT_EQ(page.section().checkButton(), nullptr);
    EXPECT_TRUE(page.section().findChildren<QLabel *>().isEmpty());
}

// Version and channel stay readable in the locked state. The notice is there exactly when the
// controls are disabled, as the third row shows with the test channel.
TEST(UpdateSettings, ShowTheChannelAndLockEverythingWhileItIsNotSetUp)
{
    const struct
    {
        UpdateChannel channel;
        bool configured;
        QString channelText;
    } cases[] = {
        {UpdateChannel::Production, true, u"Produktiv"_s},
        {UpdateChannel::Test, true, u"TEST (nur Testversionen)"_s},
        {UpdateChannel::Test, false, u"TEST (nur Testversionen)"_s},
    };
    for (const auto &row : cases) {
        // The setup comes first so that its updater outlives the section built on it.
        const UpdateSetup setup(row.channel, row.configured);
        const UpdateSettingsSection section(*setup.updater);
        EXPECT_EQ(section.installedVersionLabel()->text(), u"2.0 (200)"_s);
        EXPECT_EQ(section.channelLabel()->text(), row.channelText);
        EXPECT_EQ(section.lockNotice() != nullptr, !row.configured);
        EXPECT_EQ(section.automaticChecksSwitch()->isEnabled(), row.configured);
        EXPECT_EQ(section.checkButton()->isEnabled(), row.configured);
        EXPECT_EQ(section.lastCheckLabel()->text(), u"noch nicht"_s);
    }
}

// Goes through one section step by step; later steps rely on the state left by earlier ones.
TEST(UpdateSettings, FollowTheMachineryAndShowWhatItKeeps)
{
    const UpdateSetup setup;
    UpdateSettingsSection section(*setup.updater);
    FakeController &controller = *setup.framework->controller;
    QCheckBox *automatic = section.automaticChecksSwitch();
    EXPECT_TRUE(automatic->isChecked());

    automatic->click();
    EXPECT_FALSE(controller.automatic);
    EXPECT_FALSE(automatic->isChecked());
    // The click ticks the box by itself, but the controller keeps its old value, so the section
    // has to take the tick back.
    controller.refusesChanges = true;
    automatic->click();
    EXPECT_FALSE(automatic->isChecked());

    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    controller.setLastCheck(when);
    EXPECT_EQ(section.lastCheckLabel()->text(), TimestampFormatting::display(when));

    // One click has two effects: a single check is started and the pending reminder is cleared.
    setup.updater->setReminder(AvailableUpdate{u"2.1"_s, u"214"_s});
    section.checkButton()->click();
    EXPECT_EQ(controller.checks, 1);
    EXPECT_EQ(setup.updater->reminder(), std::nullopt);
    controller.setCanCheck(false);
    EXPECT_FALSE(section.checkButton()->isEnabled());

    // The page is built inside the callback, once per appearance, and uses the unconfigured
    // channel so that the picture includes the lock notice.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        const UpdateSetup unconfigured(UpdateChannel::Test, false);
        UpdateSettingsView shown(*unconfigured.updater);
        shown.resize(600, 360);
        ViewShots::shoot(shown, u"settings-updates"_s + suffix, false);
    });
}
