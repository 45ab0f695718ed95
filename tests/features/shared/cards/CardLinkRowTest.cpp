/*
 * Exercises a card row that opens a detail route, and the menu entries offered for such a route.
 * The fixture nests a card in a main window, and the tests install a navigation environment on one
 * or both of them; the row then pushes onto the nearest one above it. Mouse, key and context menu
 * tests read the outcome from the main navigation's detail path. The last test runs the menu
 * entries alone, with callbacks that record their calls.
 */
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"

#include "support/TestSupport.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const DetailRoute bello = DetailRoute::pet(QUuid::createUuid());

class CardLinkRowTest : public testing::Test
{
protected:
    CardLinkRowTest()
    {
        auto *layout = new QVBoxLayout(&mainWindow);
        layout->addWidget(&card);
        new QVBoxLayout(&card);
    }

    CardLinkRow *addRow()
    {
        auto *row = new CardLinkRow(bello, new QLabel(u"Bello"_s), u"Tier Bello öffnen"_s);
        // The layout makes card the parent of the row, so the returned pointer is not owned by the
        // test.
        card.layout()->addWidget(row);
        return row;
    }

    MainNavigation navigation{std::nullopt};
    // The order of these two members matters: card becomes a child of mainWindow and is destroyed
    // first, which detaches it. Declared the other way round, mainWindow would try to delete a
    // member.
    QWidget mainWindow;
    QWidget card;
    QList<DetailRoute> cardWindowPath;
};

TEST_F(CardLinkRowTest, PushesOntoTheNearestCardStack)
{
    CardLinkRow *row = addRow();
    // No environment is installed above the row yet, so opening must leave the path empty.
    row->open();
    EXPECT_TRUE(navigation.detailPath().isEmpty());

    NavigationEnvironment::install(&mainWindow)->setMainNavigation(&navigation);
    row->open();
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{bello});

    // The card is nearer to the row than mainWindow, so its callback takes the route from here on,
    // and the main path keeps its single entry from the call before.
    NavigationEnvironment::install(&card)->setCardWindowPush(
        [this](const DetailRoute &route) { cardWindowPath.append(route); });
    row->open();
    EXPECT_EQ(cardWindowPath, QList<DetailRoute>{bello});
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{bello});
}

TEST_F(CardLinkRowTest, TheMarginAroundTheRowIsClickable)
{
    NavigationEnvironment::install(&mainWindow)->setMainNavigation(&navigation);
    CardLinkRow *row = addRow();
    mainWindow.show();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{bello});
}

TEST_F(CardLinkRowTest, ReturnAndSpaceOpenTheNamedRow)
{
    NavigationEnvironment::install(&mainWindow)->setMainNavigation(&navigation);
    CardLinkRow *row = addRow();
    mainWindow.show();
    row->setFocus();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name), u"Tier Bello öffnen"_s);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Cleared before each key, since the route left by the previous key would otherwise
        // satisfy the wait below. The wait allows for a row that opens only after the key event
        // has returned.
        navigation.setDetailPath({});
        QTest::keyClick(row, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return navigation.detailPath() == QList<DetailRoute>{bello}; }))
            << key;
    }
}

TEST_F(CardLinkRowTest, TheContextMenuOpensWithoutWaiting)
{
    NavigationEnvironment::install(&mainWindow)->setMainNavigation(&navigation);
    CardLinkRow *row = addRow();
    mainWindow.show();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), row->mapToGlobal(QPoint(4, 4)));
    // sendEvent returns once the row has handled the event, so the menu has to be open by the next
    // line. A menu run with exec() would hold the test here.
    QCoreApplication::sendEvent(row, &click);
    auto *menu = row->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions()[0]->text(), u"Öffnen"_s);
    menu->actions()[0]->trigger();
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{bello});
    menu->close();
}

TEST(CardOpenMenuItems, OpenOnlyWithAnActionThenNewWindow)
{
    QList<DetailRoute> opened;
    int openCalls = 0;
    const auto openWindow = [&opened](const DetailRoute &route) { opened.append(route); };

    const QList<MenuEntry> withOpen = CardOpenMenuItems::entries(bello, [&openCalls] { ++openCalls; }, openWindow);
    ASSERT_EQ(withOpen.size(), 2);
    EXPECT_EQ(withOpen[0].title, u"Öffnen"_s);
    EXPECT_EQ(withOpen[1].title, u"In neuem Fenster öffnen"_s);
    withOpen[0].trigger(false);
    withOpen[1].trigger(false);
    EXPECT_EQ(openCalls, 1);
    EXPECT_EQ(opened, QList<DetailRoute>{bello});

    // An empty action drops "Öffnen", and the window entry moves from index 1 to index 0.
    const QList<MenuEntry> windowOnly = CardOpenMenuItems::entries(bello, {}, openWindow);
    ASSERT_EQ(windowOnly.size(), 1);
    EXPECT_EQ(windowOnly[0].title, u"In neuem Fenster öffnen"_s);
}

} // namespace
