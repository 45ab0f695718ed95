#include "SyncScreensFixture.h"

#include "app/SettingsPage.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "app/SidebarView.h"
#include "features/sync/SyncConflictsModel.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsModel.h"
#include "features/sync/SyncSettingsView.h"
#include "sync/engine/SyncEngine.h"

#include "features/ViewShots.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST_F(SyncScreensTest, TwoDevicesPairSyncAndSettleAConflictFromTheScreens)
{
    SyncScreensDevice reception(StoreSelection::SyncTestA, u"Empfang"_s);
    SyncScreensDevice salonRoom(StoreSelection::SyncTestB, u"Salon"_s);
    pair(reception, u"Empfang"_s, u"1A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);
    pair(salonRoom, u"Salon"_s, u"2A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);

    const QUuid anna = reception.createClient(u"Anna Berger"_s, u"Graz"_s);
    reception.quickSync();
    EXPECT_EQ(reception.engine().counts().pending, 0);
    salonRoom.quickSync();
    EXPECT_EQ(salonRoom.cityOf(anna), u"Graz"_s);

    // Both move Anna; the later one meets the other's change on the server.
    reception.moveClient(anna, u"Linz"_s);
    salonRoom.moveClient(anna, u"Wels"_s);
    reception.quickSync();
    salonRoom.quickSync();
    EXPECT_EQ(salonRoom.engine().counts().conflicts, 1);
    ViewShots::shoot(*salonRoom.view->sidebar(), u"sync-screens-badge"_s, false);

    SettingsPage &settings = salonRoom.settings();
    // The overview's card tells of the conflict before its page is opened.
    QApplication::processEvents();
    EXPECT_TRUE(settings.entry(SyncSettingsView::navigationTitle())
                    ->label()
                    .summaryText()
                    .startsWith(u"1 Konflikt(e)\nGerät: "_s));
    ViewShots::shoot(*salonRoom.view, u"sync-screens-settings-overview"_s, false);
    settings.entry(SyncSettingsView::navigationTitle())->click();
    auto *page = qobject_cast<SyncSettingsView *>(settings.page(SyncSettingsView::navigationTitle()));
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    ViewShots::shoot(*salonRoom.view, u"sync-screens-settings"_s, false);
    page->model().showConflicts();
    auto *sheet = salonRoom.view->window()->findChild<SyncConflictsSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    SyncConflictsModel &conflicts = sheet->model();
    ASSERT_EQ(conflicts.conflicts().size(), 1);
    ViewShots::shoot(*sheet, u"sync-screens-conflict"_s, false);

    conflicts.resolve(conflicts.conflicts().first().id, false);
    EXPECT_TRUE(conflicts.conflicts().isEmpty());
    EXPECT_EQ(salonRoom.cityOf(anna), u"Linz"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !salonRoom.engine().isRunning(); }, syncScreensTimeoutMs));
    EXPECT_EQ(salonRoom.engine().counts().conflicts, 0);
    sheet->close();
}
