/*
 * Shows the trash page in a real window and works it as a user would: by click, by Return and by
 * the row's context menu. The view brings its own model, built on the fixture's store and sync
 * with a fixed time, and its rows follow the commits that change the trash. Alerts are answered
 * unattended and then read back from MessageBox. Rows may be replaced along the way, so they are
 * fetched again after a restore.
 */
#include "TrashScreenFixture.h"

#include "domain/trash/TrashTexts.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/shared/widgets/StatusLine.h"
#include "features/trash/TrashRow.h"
#include "features/trash/TrashView.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TrashViewTest : public TrashScreenFixture
{
protected:
    // A failed restore raises an alert; answering it unattended keeps the test from waiting on a
    // box nobody closes.
    TrashViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~TrashViewTest() override { MessageBox::reset(); }

    // Not part of the constructor, so a test can fill the trash first. The ASSERT inside leaves
    // this helper alone, not the calling test.
    void showView()
    {
        view.resize(640, 620);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    static QString upperID(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    TrashView view{store.repository, sync, [] { return testInstant(7200); }};
};

TEST_F(TrashViewTest, RowsRestoreByButtonAndByReturn)
{
    moveToTrash(TrashRootType::Pet, pet);
    // The extra minute fixes the order: Anna's entry is newer and becomes row 0, Bello's row 1.
    store.now = store.now.addSecs(60);
    moveToTrash(TrashRootType::Client, client);
    showView();
    ASSERT_EQ(view.rows().size(), 2);
    EXPECT_FALSE(view.emptyLabel()->isVisible());
    EXPECT_FALSE(view.loadErrorLine()->isVisible());

    TrashRow *bello = view.rows()[1];
    EXPECT_EQ(bello->restoreButton()->objectName(), u"restore-"_s + upperID(bello->row().entryID));
    EXPECT_EQ(bello->restoreButton()->toolTip(), PlainToolTip::html(bello->row().restoreHelp));
    EXPECT_TRUE(bello->ownerHint()->isVisible());
    EXPECT_EQ(bello->ownerHint()->objectName(),
              u"trashOwnerHint-"_s + upperID(bello->row().entryID));
    EXPECT_FALSE(view.rows()[0]->ownerHint()->isVisible());
    trashShoot(view, u"trash-page"_s);

    // Bello's client is still in the trash: the alert tells to restore her first.
    bello->restoreButton()->click();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{
                  {u"Nicht wiederhergestellt"_s,
                   UserFacingMessage::text(CRMError::trashNotAllowed(TrashTexts::restoreRefusal(
                       u"Bello"_s, {{TrashRootType::Client, u"Anna Muster"_s}}))),
                   {u"OK"_s}}}));
    // The alert has been answered by now, and with that the model's failure is cleared; both rows
    // are still there.
    EXPECT_EQ(view.model().failure(), std::nullopt);
    EXPECT_EQ(view.rows().size(), 2);

    QPushButton *anna = view.rows()[0]->restoreButton();
    anna->setFocus();
    QTest::keyClick(anna, Qt::Key_Return);
    // Widgets released with deleteLater() go here, as no event loop runs. Row pointers from before
    // the restore are not used past this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(view.rows().size(), 1);
    EXPECT_FALSE(view.rows()[0]->ownerHint()->isVisible());
    EXPECT_TRUE(store.repository.clientDetail(client).has_value());

    // The Menu key on Bello's focused button opens his row's menu.
    QPushButton *focused = view.rows()[0]->restoreButton();
    focused->setFocus();
    const QPoint centre = focused->rect().center();
    // Sent to the button, not to the row, since the focused widget is where the key would arrive;
    // the menu is then looked for under the row.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre, focused->mapToGlobal(centre));
    QCoreApplication::sendEvent(focused, &menuKey);
    auto *menu = view.rows()[0]->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), u"Wiederherstellen"_s);
    menu->actions()[0]->trigger();
    // Triggering an action from code does not close its menu.
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_TRUE(view.emptyLabel()->isVisible());
}

TEST_F(TrashViewTest, AStoreWithoutServerPromisesNoPurgeAndNoTransfer)
{
    moveToTrash(TrashRootType::Client, client);
    sync.server = false;
    // A view of its own, with a clock eight days on: 09.03.2026, 12:30, well past the seven days
    // from the deletion at 11:30. The row still names no purge, because `server` is false.
    TrashView local{store.repository, sync, [] { return testInstant(7200 + 8 * 24 * 3600); }};
    local.resize(640, 420);
    local.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&local));
    ASSERT_EQ(local.rows().size(), 1);
    EXPECT_EQ(local.rows()[0]->row().dates,
              u"gelöscht am 01.03.2026, 11:30 · bleibt, bis er wiederhergestellt oder gelöscht wird"_s);
    QStringList texts;
    for (const QLabel *label : local.findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(TrashPageModel::footerText(false)));
    trashShoot(local, u"trash-page-without-server"_s);
}

TEST_F(TrashViewTest, EmptyAndFailedReadsSayWhatHappened)
{
    showView();
    EXPECT_TRUE(view.emptyLabel()->isVisible());
    EXPECT_EQ(view.emptyLabel()->text(), u"Der Papierkorb ist leer."_s);
    EXPECT_EQ(view.emptyLabel()->objectName(), u"trashEmpty"_s);
    trashShoot(view, u"trash-empty"_s);

    moveToTrash(TrashRootType::Visit, visit);
    ASSERT_EQ(view.rows().size(), 1);
    store.persistence.close();
    const std::optional<QString> readError = trashReadError(store.repository);
    ASSERT_TRUE(readError);
    // No commit follows the close, so the view is told to read again; the row from the last good
    // read stays alongside the error.
    view.model().reload();
    EXPECT_TRUE(view.loadErrorLine()->isVisible());
    EXPECT_EQ(view.loadErrorLine()->text(), *readError);
    EXPECT_EQ(view.rows().size(), 1);
    EXPECT_FALSE(view.emptyLabel()->isVisible());
    trashShoot(view, u"trash-load-error"_s);
}

} // namespace
