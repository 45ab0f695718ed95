/*
 * Checks the search field's keyboard behaviour: the find shortcut, the two stages of Escape, and
 * the keys that ask for results. Focus tests build a real window with a second control, since
 * focus and shortcuts depend on an active window. The key test needs no window and sends its keys
 * straight to the field.
 */
#include "features/shared/widgets/CRMSearchable.h"

#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QShortcut>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CRMSearchable, CtrlFPutsTheFocusIntoTheVisibleField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The hidden field comes first in the same window, so the shortcut has to pass over it to
    // reach the visible one.
    auto *hidden = new CRMSearchable(u"Tiere suchen"_s, &window);
    auto *search = new CRMSearchable(u"Kunden suchen"_s, &window);
    auto *other = new QPushButton(u"Neu"_s, &window);
    layout->addWidget(hidden);
    layout->addWidget(search);
    layout->addWidget(other);
    hidden->hide();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(search->placeholderText(), u"Kunden suchen"_s);
    EXPECT_EQ(search->findShortcut()->key(), QKeySequence(QKeySequence::Find));
    search->setSearchText(u"Bello"_s);
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    // The key goes to the button, which shows that the shortcut works from elsewhere in the
    // window.
    QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    // The old text is selected, so typing replaces it.
    EXPECT_EQ(search->selectedText(), u"Bello"_s);
    EXPECT_FALSE(hidden->hasFocus());
}

TEST(CRMSearchable, EscEmptiesTheSearchAndThenLeavesTheField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *search = new CRMSearchable(u"Kunden suchen"_s, &window);
    auto *other = new QPushButton(u"Neu"_s, &window);
    layout->addWidget(search);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    search->setFocus();
    QTest::keyClicks(search, u"Bello"_s);
    // The spy starts after the typing, so the five letters of "Bello" are not counted and the one
    // entry comes from Escape.
    QSignalSpy edited(search, &QLineEdit::textEdited);

    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(search->text(), QString());
    // The lists follow the search through textEdited.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().first().toString(), QString());
    EXPECT_TRUE(search->hasFocus());

    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_FALSE(search->hasFocus());
    EXPECT_TRUE(other->hasFocus());
}

TEST(CRMSearchable, DownAndReturnAskForTheResultsOtherKeysType)
{
    CRMSearchable search(u"Kunden suchen"_s);
    QSignalSpy asked(&search, &CRMSearchable::resultsRequested);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&search, key);
    // Down with Shift must not ask for results, which keeps the expected count at 3.
    QTest::keyClick(&search, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClicks(&search, u"Bello"_s);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(search.text(), u"Bello"_s);
    // The search icon is named by what it does.
    const QList<QAction *> actions = search.actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first()->text(), u"Suchen"_s);
}

} // namespace
