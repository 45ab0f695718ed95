/*
 * Checks that input is held back for as long as a UserInputPause lives. The pause takes effect in
 * its constructor, letting go of a pressed button, grabs and an open popup, and ends with its
 * scope. The tests send mouse, key and input method events during the pause, send some again after
 * it, and count what reached the widgets.
 */
#include "features/session/UserInputPause.h"

#include "features/shared/menus/StandardKeys.h"

#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A window with two buttons, a text field, and a command to quit and one to save by key. */
class UserInputPauseTest : public testing::Test
{
protected:
    UserInputPauseTest()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(held);
        column->addWidget(other);
        column->addWidget(field);
        quit->setShortcuts(StandardKeys::quit());
        save->setShortcut(Qt::CTRL | Qt::Key_S);
        window.addActions({quit, save});
        window.show();
        window.activateWindow();
        // Shortcuts are matched against the active window, so the tests for them need it active
        // first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /** Where the window system puts a click on `widget`. */
    QPoint centreOf(const QWidget *widget) const { return widget->mapTo(&window, widget->rect().center()); }

    // Declared before the widgets and actions, which take it as parent and are deleted with it.
    QWidget window;
    QPushButton *held = new QPushButton(u"Gedrückt"_s, &window);
    QPushButton *other = new QPushButton(u"Andere"_s, &window);
    QLineEdit *field = new QLineEdit(&window);
    QAction *quit = new QAction(u"Beenden"_s, &window);
    QAction *save = new QAction(u"Sichern"_s, &window);
};

TEST_F(UserInputPauseTest, AButtonHeldDownWhenThePauseBeginsIsLetGoWithoutAClick)
{
    QSignalSpy heldClicks(held, &QPushButton::clicked);
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    // The clicks go to the native window, so that Qt itself picks the widget under the point, as
    // with a real mouse.
    QWindow *surface = window.windowHandle();
    QTest::mousePress(surface, Qt::LeftButton, {}, centreOf(held));
    ASSERT_TRUE(held->isDown());
    {
        UserInputPause pause;
        EXPECT_FALSE(held->isDown());
        // Without the pause this release over the button would complete the click.
        QTest::mouseRelease(surface, Qt::LeftButton, {}, centreOf(held));
        QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf(other));
    }
    EXPECT_EQ(heldClicks.count(), 0);
    EXPECT_EQ(otherClicks.count(), 0);

    // The next click counts at once, and the held button has nothing left over from its press.
    QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf(other));
    EXPECT_EQ(otherClicks.count(), 1);
    EXPECT_EQ(heldClicks.count(), 0);
}

TEST_F(UserInputPauseTest, GrabsAndAnOpenPopupAreLetGo)
{
    field->grabMouse();
    field->grabKeyboard();
    {
        UserInputPause pause;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }

    QMenu menu(&window);
    menu.addAction(u"Löschen"_s);
    menu.popup(window.mapToGlobal(centreOf(field)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // This pause lasts to the end of the test and is destroyed before the menu.
    UserInputPause pause;
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(UserInputPauseTest, TypedAndComposedTextAndShortcutsAreDroppedButQuitting)
{
    field->setFocus();
    QSignalSpy quits(quit, &QAction::triggered);
    QSignalSpy saves(save, &QAction::triggered);
    {
        UserInputPause pause;
        QTest::keyClicks(field, u"ab"_s);
        // Composed text comes as an event of its own, not as key presses, so it is checked
        // separately.
        QInputMethodEvent composed;
        composed.setCommitString(u"ü"_s);
        QCoreApplication::sendEvent(field, &composed);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    }
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(saves.count(), 0);
    // The main window holds the quit back until the work is done.
    EXPECT_EQ(quits.count(), 1);

    QTest::keyClicks(field, u"c"_s);
    EXPECT_EQ(field->text(), u"c"_s);
}

} // namespace
