/*
 * Checks which menus and commands AppMenuBar offers in the main window and in a card window. Both
 * can quit, but only the card window has a close command, and the update command depends on the
 * main window's AppUpdater having a channel.
 */
#include "app/AppMenuBar.h"
#include "app/CardWindowRoot.h"
#include "features/shared/update/AppUpdater.h"
#include "platform/UpdateFramework.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

using namespace Qt::StringLiterals;

namespace {

// A build with an update channel but nothing set up to run it.
class ChannelOnlyFramework : public UpdateFramework
{
public:
    std::optional<UpdateChannel> channel() const override { return UpdateChannel::Production; }
};

QStringList menuTitles(const QMenuBar &bar)
{
    // The ampersand of a mnemonic is part of an action's text, so expected titles spell it, as in
    // "&Datei".
    QStringList titles;
    for (const QAction *action : bar.actions())
        titles.append(action->text());
    return titles;
}

TEST(AppMenuBar, TheMainWindowQuitsAndChecksForUpdatesOnlyWithAChannel)
{
    QMainWindow window;
    // No framework means no update channel, hence no "&Hilfe" menu.
    AppUpdater withoutChannel(nullptr, false);
    const AppMenuBar *bar = AppMenuBar::forMainWindow(&withoutChannel, &window);
    EXPECT_EQ(menuTitles(*bar), QStringList{u"&Datei"_s});
    ASSERT_NE(bar->quitAction(), nullptr);
    EXPECT_EQ(bar->quitAction()->text(), u"Beenden"_s);
    EXPECT_EQ(bar->quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(bar->closeAction(), nullptr);
    EXPECT_EQ(bar->updateAction(), nullptr);

    AppUpdater withChannel(std::make_unique<ChannelOnlyFramework>(), false);
    bar = AppMenuBar::forMainWindow(&withChannel, &window);
    EXPECT_EQ(menuTitles(*bar), (QStringList{u"&Datei"_s, u"&Hilfe"_s}));
    ASSERT_NE(bar->updateAction(), nullptr);
    EXPECT_EQ(bar->updateAction()->text(), u"Nach Updates suchen …"_s);
    // The channel alone makes the command appear; with nothing behind it to run an update it stays
    // disabled.
    EXPECT_FALSE(bar->updateAction()->isEnabled());
}

TEST(AppMenuBar, ACardWindowClosesWithItsOwnCommand)
{
    CardWindowRoot window(std::nullopt, nullptr, {});
    // Shown first, since otherwise the final visibility check would hold even if the close command
    // did nothing.
    window.show();
    AppMenuBar *bar = window.menuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->closeAction(), nullptr);
    EXPECT_EQ(bar->closeAction()->text(), u"Schließen"_s);
    EXPECT_EQ(bar->closeAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(bar->quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(bar->updateAction(), nullptr);

    bar->closeAction()->trigger();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
