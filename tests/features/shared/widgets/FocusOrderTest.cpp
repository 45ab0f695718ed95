/*
 * Tests that the Tab key follows what is seen and that focus survives the exchange of a group of
 * controls. The fixture builds two columns whose creation order contradicts their layout, installs
 * FocusOrder on the application and shows the window. Tests then wait for the window to become
 * active, because without that there may be no focus widget to send keys to.
 */
#include "features/shared/widgets/FocusOrder.h"

#include "support/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Two columns of buttons, each made in the opposite order of the one it is seen in. */
class FocusOrderTest : public testing::Test
{
protected:
    FocusOrderTest()
    {
        auto *columns = new QHBoxLayout(&window);
        for (const QString &column : {u"links"_s, u"rechts"_s}) {
            auto *box = new QWidget(&window);
            auto *rows = new QVBoxLayout(box);
            QList<QPushButton *> made;
            // Buttons are created from 3 down to 1 but prepended, so the list and the layout run
            // from 1 to 3. Qt's default tab order follows creation and would go upwards here.
            for (int row = 3; row >= 1; --row)
                made.prepend(new QPushButton(column + u' ' + QString::number(row), box));
            for (QPushButton *button : std::as_const(made))
                rows->addWidget(button);
            columns->addWidget(box);
        }
        FocusOrder::install(*qApp);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Gives the texts in the order the focus visits them, starting at the named button. Five key
    // presses reach the other five of the six buttons. The name must match a button, as start is
    // used unchecked.
    QStringList tabbed(Qt::Key key, const QString &from)
    {
        QPushButton *start = nullptr;
        for (QPushButton *button : window.findChildren<QPushButton *>())
            if (button->text() == from)
                start = button;
        start->setFocus(Qt::TabFocusReason);
        QStringList order{from};
        for (int step = 0; step < 5; ++step) {
            // The key goes to whichever widget has the focus now, so each step continues from the
            // last.
            QTest::keyClick(QApplication::focusWidget(), key);
            order.append(static_cast<QPushButton *>(QApplication::focusWidget())->text());
        }
        return order;
    }

    QWidget window;
};

TEST_F(FocusOrderTest, TabGoesDownEachColumnLeftColumnFirst)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(tabbed(Qt::Key_Tab, u"links 1"_s),
              (QStringList{u"links 1"_s, u"links 2"_s, u"links 3"_s, u"rechts 1"_s, u"rechts 2"_s, u"rechts 3"_s}));
    EXPECT_EQ(tabbed(Qt::Key_Backtab, u"rechts 3"_s),
              (QStringList{u"rechts 3"_s, u"rechts 2"_s, u"rechts 1"_s, u"links 3"_s, u"links 2"_s, u"links 1"_s}));
}

TEST_F(FocusOrderTest, TheFocusGoesOverToTheControlThatTakesItsPlace)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *old = window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).first();
    // Index 1 is "links 2" in creation order as well as on screen, as it is the middle of three.
    old->findChildren<QPushButton *>().at(1)->setFocus();
    auto *fresh = new QWidget(&window);
    auto *rows = new QVBoxLayout(fresh);
    // The matching button is placed second, so a handover that just picked the first control would
    // fail.
    for (const QString &text : {u"neu"_s, u"links 2"_s})
        rows->addWidget(new QPushButton(text, fresh));
    window.layout()->addWidget(fresh);
    FocusOrder::handOver(*old, *fresh);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget(), fresh);
    EXPECT_EQ(static_cast<QPushButton *>(QApplication::focusWidget())->text(), u"links 2"_s);

    // Without a control of that name, the first.
    auto *other = new QWidget(&window);
    new QVBoxLayout(other);
    other->layout()->addWidget(new QPushButton(u"anders"_s, other));
    window.layout()->addWidget(other);
    // The focus is on "links 2", which the new group lacks, so its first button is expected to
    // take over.
    FocusOrder::handOver(*fresh, *other);
    EXPECT_EQ(static_cast<QPushButton *>(QApplication::focusWidget())->text(), u"anders"_s);
}

} // namespace
