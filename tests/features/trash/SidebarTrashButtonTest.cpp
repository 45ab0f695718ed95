/*
 * Checks how the sidebar's trash button shows its count as badge, spoken name and tooltip, and how
 * a press differs from a selection. The first test drives a button on its own; the second goes
 * through the bottom block, which emits openTrash on a press and sets the checked state only when
 * told to.
 */
#include "TrashScreenFixture.h"

#include "features/shared/widgets/PlainToolTip.h"
#include "features/trash/SidebarBottomBlock.h"
#include "features/trash/SidebarTrashButton.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SidebarTrashButton, CountBadgeAndSpokenText)
{
    // `true` selects the tooltip that promises seven days; `false` gives the one without a time
    // limit.
    SidebarTrashButton button(true);
    const QString help = u"Gelöschte Kunden, Tiere und Besuche – 7 Tage wiederherstellbar"_s;
    const QString closed = u"Die lokale Datenbank ist geschlossen."_s;
    struct Row
    {
        int count;
        // Takes precedence over the count: 0 with an error shows "?", while 0 without one shows no
        // badge.
        std::optional<QString> error;
        QString badge;
        QString spoken;
        QString help;
    };
    const Row rows[] = {
        {0, std::nullopt, QString(), u"Papierkorb, leer"_s, help},
        {1, std::nullopt, u"1"_s, u"Papierkorb, 1 gelöschter Eintrag"_s, help},
        {12, std::nullopt, u"12"_s, u"Papierkorb, 12 gelöschte Einträge"_s, help},
        // A count that could not be read does not pass for an empty trash.
        {0, closed, u"?"_s, u"Papierkorb, Anzahl nicht lesbar"_s, help + u"\n"_s + closed},
    };
    for (const Row &row : rows) {
        // One button passes through the rows in turn, so each call must replace what the last one
        // left, such as the badge "12" by "?".
        button.setCount(row.count, row.error);
        EXPECT_EQ(button.badgeText(), row.badge) << row.count;
        EXPECT_EQ(button.accessibleName(), row.spoken) << row.count;
        EXPECT_EQ(button.toolTip(), PlainToolTip::html(row.help)) << row.count;
    }
    EXPECT_EQ(button.objectName(), u"sidebarTrash"_s);
}

TEST(SidebarTrashButton, APressOnlyAsksTheHostShowsWhatIsSelected)
{
    SidebarBottomBlock block(StoreEnvironment::Development, nullptr, nullptr);
    QSignalSpy opened(&block, &SidebarBottomBlock::openTrash);
    SidebarTrashButton *button = block.trashButton();
    block.resize(220, block.sizeHint().height());
    block.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));

    button->click();
    EXPECT_EQ(opened.count(), 1);
    // A click must not check the button by itself; setTrashSelected(true) does that further down.
    EXPECT_FALSE(button->isChecked());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The spy keeps adding up: one signal from click() and one from the Return key.
    EXPECT_EQ(opened.count(), 2);

    block.setTrashCount(3);
    trashShoot(block, u"sidebar-trash"_s);
    block.setTrashSelected(true);
    EXPECT_TRUE(button->isChecked());
    trashShoot(block, u"sidebar-trash-selected"_s);
}

} // namespace
