/*
 * Sends one key to a focused QToolButton while a ToolButtonReturnKey filters the events of the
 * whole application, then checks whether the button emits clicked. Each row of the table at the
 * end gives the key, its modifiers, the enabled state and the expected result, and its name
 * becomes the suffix of the test's name.
 */
#include "features/shared/widgets/ToolButtonReturnKey.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

struct ReturnKeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enabled;
    bool presses;
};

void PrintTo(const ReturnKeyCase &row, std::ostream *out)
{
    *out << row.name;
}

class ToolButtonReturnKeyTest : public testing::TestWithParam<ReturnKeyCase>
{
};

TEST_P(ToolButtonReturnKeyTest, ReturnOnAFocusedToolButtonPressesIt)
{
    const ReturnKeyCase &row = GetParam();
    ToolButtonReturnKey keys;
    // On the application object the filter sees the key before the button does.
    qApp->installEventFilter(&keys);
    QToolButton button;
    button.setFocusPolicy(Qt::StrongFocus);
    button.setEnabled(row.enabled);
    QSignalSpy clicked(&button, &QToolButton::clicked);
    button.show();
    QApplication::setActiveWindow(&button);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&button));
    button.setFocus();

    QTest::keyClick(&button, row.key, row.modifiers);
    if (row.presses) {
        // wait() counts only signals that arrive after it has started, so this expects a click
        // that comes later from the event loop, not one emitted inside keyClick.
        EXPECT_TRUE(clicked.wait(2000));
    } else {
        QApplication::processEvents();
        EXPECT_EQ(clicked.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ToolButtonReturnKeyTest,
    testing::Values(ReturnKeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true, true},
                    ReturnKeyCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, true, true},
                    ReturnKeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, true, false},
                    ReturnKeyCase{"Disabled", Qt::Key_Return, Qt::NoModifier, false, false},
                    ReturnKeyCase{"OtherKey", Qt::Key_A, Qt::NoModifier, true, false}),
    [](const testing::TestParamInfo<ReturnKeyCase> &row) { return row.param.name; });

} // namespace
