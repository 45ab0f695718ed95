/*
 * Checks how the stored appearance choice is read, applied and shown, and that the text input
 * switches start on. The tests write to sandboxed settings and observe the result through the
 * page's segments and the application palette. A click in the page stores the choice and changes
 * the palette at once, except while the environment variable of a test host is set.
 */
#include "features/settings/AppearanceSettings.h"
#include "features/settings/AppearanceSettingsView.h"
#include "features/settings/TextInputSettingsView.h"

#include "features/shared/brand/AppPalette.h"
#include "features/shared/text/TextInputSettingsSection.h"
#include "platform/UserDefaults.h"

#include "features/AppearanceRestorer.h"
#include "features/StoreSandbox.h"
#include "features/ViewShots.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStyle>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The window colour of the application palette tells which appearance is in force. Reading it from
// the application, not from a page, shows that the change applies everywhere.
QColor appearanceWindowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

TEST(AppearanceSettings, ReadsOnlyLightAndDarkAndFollowsTheSystemOtherwise)
{
    StoreSandbox sandbox;
    auto settings = std::make_unique<QSettings>(sandbox.path(u"raw.ini"_s), QSettings::IniFormat);
    // UserDefaults takes ownership of the settings object. The plain pointer stays usable while
    // `defaults` lives and lets the test store raw text that the typed interface would not write.
    QSettings *raw = settings.get();
    const UserDefaults defaults(std::move(settings));
    EXPECT_EQ(AppearanceSettings::mode(defaults), AppearanceMode::System);
    // The match is exact, so "Dark" with a capital falls back to System just as an empty text
    // does.
    const std::pair<QString, AppearanceMode> cases[] = {
        {u"light"_s, AppearanceMode::Light}, {u"dark"_s, AppearanceMode::Dark},
        {u"Dark"_s, AppearanceMode::System}, {QString(), AppearanceMode::System},
        {u"system"_s, AppearanceMode::System}};
    for (const auto &[stored, mode] : cases) {
        raw->setValue(UserDefaults::appearanceMode.name, stored);
        EXPECT_EQ(AppearanceSettings::mode(defaults), mode) << stored.toStdString();
    }
}

TEST(AppearanceSettings, AChoiceIsStoredAndAppliedAtOnceExceptInATestHost)
{
    const AppearanceRestorer restorer;
    for (const bool testHost : {true, false}) {
        StoreSandbox sandbox;
        if (testHost)
            qputenv("XCTestBundlePath", "/tmp/host");
        // Every pass starts light, so a change to dark is visible and the test host pass can show
        // that nothing changed.
        QApplication::setPalette(AppPalette::light());
        AppearanceSettingsView page(sandbox.defaults());
        EXPECT_TRUE(page.segment(AppearanceMode::System)->isChecked());

        page.segment(AppearanceMode::Dark)->click();
        // Removed right after the click that needs it, so that the second click and the next pass
        // run without it.
        qunsetenv("XCTestBundlePath");
        // Holds in both passes: a test host suppresses only the palette change, not the storing.
        EXPECT_EQ(sandbox.defaults().value(UserDefaults::appearanceMode), AppearanceMode::Dark);
        EXPECT_EQ(appearanceWindowColor(),
                  (testHost ? AppPalette::light() : AppPalette::dark()).color(QPalette::Window))
            << testHost;
        page.segment(AppearanceMode::Light)->click();
        EXPECT_EQ(appearanceWindowColor(), AppPalette::light().color(QPalette::Window));
    }
}

TEST(AppearanceSettings, PagesShowTheStoredChoicesAndTheTextInputSwitchesStartOn)
{
    StoreSandbox sandbox;
    sandbox.defaults().setValue(UserDefaults::appearanceMode, AppearanceMode::Light);
    AppearanceSettingsView appearance(sandbox.defaults());
    EXPECT_TRUE(appearance.segment(AppearanceMode::Light)->isChecked());
    // The page already exists when the setting is reset, and its segment follows without being
    // built again.
    sandbox.defaults().reset(UserDefaults::appearanceMode);
    EXPECT_TRUE(appearance.segment(AppearanceMode::System)->isChecked());

    TextInputSettingsView textInput(sandbox.defaults());
    // Nothing was stored for these switches, so they show their defaults.
    for (QCheckBox *toggle : {textInput.section().spellCheckingSwitch(),
                              textInput.section().autoCorrectionSwitch(),
                              textInput.section().autoCapitalizationSwitch()})
        EXPECT_TRUE(toggle->isChecked());

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // Pages are built anew for each appearance, so every picture shows one created under it.
        AppearanceSettingsView shown(sandbox.defaults());
        shown.resize(560, 300);
        ViewShots::shoot(shown, u"settings-appearance"_s + suffix, false);
        TextInputSettingsView input(sandbox.defaults());
        input.resize(560, 420);
        ViewShots::shoot(input, u"settings-text-input"_s + suffix, false);
    });
}
