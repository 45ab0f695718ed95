/*
 * Drives the sheet as a user would, with mouse clicks, the Menu key and Return, and checks what is
 * visible and what its model then holds. The rows' buttons are drawn by a delegate and are not
 * widgets, so clicks are aimed at positions taken from the delegate's layout. Effects of a click
 * are awaited through the event loop, while triggering a menu action is expected to work at once.
 * Some tests also take pictures in light and dark, using sheets of their own.
 */
#include "features/sync/SyncConflictsSheet.h"

#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/sync/SyncConflictDelegate.h"
#include "features/sync/SyncConflictsListModel.h"
#include "features/sync/SyncConflictsModel.h"

#include "ConflictsFixture.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Looks only at the menu's direct entries and matches the object name, not the translated text.
// Null means the entry is not offered, which one test relies on.
QAction *conflictsSheetAction(QMenu &menu, const QString &name)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

} // namespace

// Opens sheets on the fixture's engine and translates a record's ID into the row, menu or button
// position that a test needs.
class SyncConflictsSheetTest : public ConflictsFixture
{
protected:
    /** Shown at its least size, as the window opens it. */
    std::unique_ptr<SyncConflictsSheet> openSheet(SyncConflictsSheet::Part part = SyncConflictsSheet::Part::Conflicts)
    {
        auto sheet = std::make_unique<SyncConflictsSheet>(engine, nullptr, part);
        sheet->show();
        // Clicks and row rectangles need a window that is laid out and on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }

    /** The menu the Menu key opens on the row of the conflict or failed operation, or null. */
    QMenu *pressMenuKeyOn(SyncConflictsSheet &sheet, const QUuid &id)
    {
        QListView *list = sheet.listView();
        list->setFocus();
        // The event below has the same position whatever the row, so the sheet must take the row
        // from the current index set here.
        list->setCurrentIndex(sheet.listModel().index(sheet.listModel().rowOfID(id)));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
        // Delivered directly, so the menu is already open when this returns. It must not block, or
        // the helper would never hand the menu back.
        QCoreApplication::sendEvent(list, &menuKey);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

    /**
     * The centre of a drawn button of the conflict or failed operation, in the list's
     * viewport: the left one ("Lokale Fassung behalten", "Erneut senden") or the right one.
     */
    QPoint buttonCentre(SyncConflictsSheet &sheet, const QUuid &id, bool left)
    {
        QListView *list = sheet.listView();
        const QModelIndex index = sheet.listModel().index(sheet.listModel().rowOfID(id));
        // Scrolling comes first because the row's rectangle depends on the scroll position; a
        // centre worked out earlier could miss the button.
        list->scrollTo(index);
        // The rectangle is in viewport coordinates and so is the result. Clicks therefore go to
        // the list's viewport, not to the list itself.
        const SyncConflictDelegate::Parts parts = sheet.delegate().layout(
            *SyncConflictsListModel::rowOf(index), list->visualRect(index), list->font());
        return (left ? parts.leftButton : parts.rightButton).center();
    }
};

TEST_F(SyncConflictsSheetTest, WithoutConflictsShowsOnlyTheEmptyState)
{
    const auto sheet = openSheet();

    EXPECT_EQ(sheet->windowTitle(), u"Konflikte"_s);
    EXPECT_GE(sheet->width(), 560);
    EXPECT_GE(sheet->height(), 380);
    EXPECT_TRUE(LayoutChecks::seen(*sheet->emptyState()));
    EXPECT_EQ(sheet->emptyState()->title(), u"Keine offenen Konflikte"_s);
    EXPECT_EQ(sheet->emptyState()->symbolName(), u"checkmark.circle"_s);
    EXPECT_FALSE(sheet->listView()->isVisible());
    EXPECT_FALSE(sheet->messageLabel()->isVisible());
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // A fresh sheet for each picture keeps the one under test at its own size.
        SyncConflictsSheet shown(engine);
        shown.resize(shown.minimumSize());
        ViewShots::shoot(shown, u"sync-conflicts-empty"_s + suffix, false);
    });

    // Return alone has to close the sheet, with the accepted result, even when there is nothing to
    // settle.
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SyncConflictsSheetTest, KeepingLocalIsOfferedOnlyWhereTheKindAllowsIt)
{
    const QUuid client = addClientConflict(u"Anna Berger"_s, u"Anna Berger-Klein"_s);
    const QUuid batch = addImportBatchConflict();
    const auto sheet = openSheet();
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        SyncConflictsSheet shown(engine);
        shown.resize(640, 560);
        ViewShots::shoot(shown, u"sync-conflicts-two"_s + suffix, false);
    });

    // A client conflict can be settled either way; for an import batch only the server's version
    // can be taken, and the entry for keeping the local one stays in the menu but is disabled.
    for (const auto &[conflictID, canKeepLocal] : {std::pair{client, true}, std::pair{batch, false}}) {
        // Made without a parent, so the menu belongs to the test and is deleted here.
        const std::unique_ptr<QMenu> menu(sheet->makeMenu(conflictID, nullptr));
        EXPECT_EQ(conflictsSheetAction(*menu, u"keepLocal"_s)->isEnabled(), canKeepLocal);
        EXPECT_TRUE(conflictsSheetAction(*menu, u"takeServer"_s)->isEnabled());
    }

    // A click on the disabled button does nothing.
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {}, buttonCentre(*sheet, batch, true));
    // Lets a wrongly accepted click take effect before the checks, which otherwise might pass too
    // early.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->model().conflicts().size(), 2);
    EXPECT_FALSE(sheet->messageLabel()->isVisible());

    // The right button takes the server's version. The result is awaited because the click need
    // not have settled the conflict by the time it returns.
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {}, buttonCentre(*sheet, client, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().conflicts().size() == 1; }));
    EXPECT_EQ(sheet->listModel().rowCount(), 1);
    EXPECT_EQ(sheet->model().conflicts().first().id, batch);
}

TEST_F(SyncConflictsSheetTest, TheMenuKeyOffersTheCurrentConflictAndAFailureShowsInRed)
{
    const QUuid batch = addImportBatchConflict();
    const QUuid client = addClientConflict(u"Anna"_s, u"Anja"_s);
    const auto sheet = openSheet();

    // Keeping the local version of a batch is refused, which is a dependable way to bring up the
    // message label.
    sheet->model().resolve(batch, true);
    EXPECT_TRUE(sheet->messageLabel()->isVisible());
    EXPECT_EQ(sheet->messageLabel()->text(), *sheet->model().message());

    QMenu *menu = pressMenuKeyOn(*sheet, client);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(conflictsSheetAction(*menu, u"keepLocal"_s)->isEnabled());
    EXPECT_EQ(conflictsSheetAction(*menu, u"copyValues"_s)->text(), u"Werte kopieren"_s);
    conflictsSheetAction(*menu, u"takeServer"_s)->trigger();
    menu->close();

    // No events are run in between: the action has settled the client's conflict directly, and
    // that success also hides the earlier message.
    ASSERT_EQ(sheet->model().conflicts().size(), 1);
    EXPECT_EQ(sheet->model().conflicts().first().id, batch);
    EXPECT_FALSE(sheet->messageLabel()->isVisible());
}

TEST_F(SyncConflictsSheetTest, LongValuesShowCutOnOneLineAndCopyWhole)
{
    // 11 characters including the line break, then 5000 more, so 5011 in all. The row must show
    // fewer than 500 of them with the break turned into a blank, while copying returns every
    // character.
    const QString note = u"Zeile eins\n"_s + QString(5000, u'x');
    const QUuid conflictID = addClientConflict(u"Anna"_s, note);
    const auto sheet = openSheet();

    const SyncConflictsListModel::Row *row = SyncConflictsListModel::rowOf(sheet->listModel().index(0));
    ASSERT_NE(row, nullptr);
    const QString shown = row->fields.first().server;
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_TRUE(shown.startsWith(u"Zeile eins x"_s));
    EXPECT_LT(shown.size(), 500);
    // The copied line ends with the local value, a tab and the server's value with its line break
    // intact.
    EXPECT_TRUE(sheet->listModel().copyText(conflictID).endsWith(u"Anna\t"_s + note));
}

TEST_F(SyncConflictsSheetTest, FailedChangesAreSentAgainOrLetGoFromTheirRowsAndTheMenuKey)
{
    addClientConflict(u"Carla Vogt"_s, u"Karla Vogt"_s);
    const QUuid discarded = addFailedClientChange(u"Anna"_s, u"Anna Berger"_s, u"invalid:displayName"_s);
    const QUuid retried = addFailedClientChange(u"Bernd"_s, u"Bernd Kurz"_s, u"forbidden"_s, false);
    // The conflict has its own sheet; this one is titled for the failed changes alone.
    EXPECT_EQ(openSheet()->listModel().rowCount(), 1);
    const auto sheet = openSheet(SyncConflictsSheet::Part::FailedChanges);
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        SyncConflictsSheet shown(engine, nullptr, SyncConflictsSheet::Part::FailedChanges);
        shown.resize(640, 620);
        ViewShots::shoot(shown, u"sync-conflicts-failed"_s + suffix, false);
    });
    EXPECT_EQ(sheet->windowTitle(), u"Fehlerhafte Änderungen"_s);
    EXPECT_FALSE(sheet->emptyState()->isVisible());
    EXPECT_EQ(sheet->listModel().rowCount(), 2);
    // A reason wraps in a narrow sheet instead of being cut.
    const SyncConflictDelegate::Parts narrow = sheet->delegate().layout(
        *SyncConflictsListModel::rowOf(sheet->listModel().index(0)), QRect(0, 0, 320, 10), sheet->listView()->font());
    // The last cell holds the reason. At a width of 320 it must be taller than one line of text.
    EXPECT_GT(narrow.cells.last().height(), QFontMetrics(sheet->listView()->font()).height());

    // On a failed change the right button discards.
    QTest::mouseClick(sheet->listView()->viewport(), Qt::LeftButton, {}, buttonCentre(*sheet, discarded, false));
    // Stops the test on a timeout, since the next line reads the first element.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().failedOperations().size() == 1; }));
    EXPECT_EQ(sheet->model().failedOperations().first().operation.operationID, retried);
    // Discarding starts a pass; it has to finish before the next change is sent again.
    awaitPass();

    QMenu *menu = pressMenuKeyOn(*sheet, retried);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(conflictsSheetAction(*menu, u"discard"_s)->text(), u"Verwerfen"_s);
    // Failed changes have no pair of values to compare, so copying is not offered.
    EXPECT_EQ(conflictsSheetAction(*menu, u"copyValues"_s), nullptr);
    conflictsSheetAction(*menu, u"retry"_s)->trigger();
    menu->close();

    EXPECT_TRUE(sheet->model().failedOperations().isEmpty());
    EXPECT_EQ(sheet->listModel().rowCount(), 0);
    // The open conflict from the start is still stored, but it belongs to the other part and does
    // not keep this sheet from being empty.
    EXPECT_TRUE(sheet->emptyState()->isVisible());
}
