/*
 * Plays a conflict between two devices through their screens, from pairing to the report in the
 * diagnostics. Both devices change the same client, the first sync wins the place on the server,
 * and the second device gets the conflict. It is then followed on that device: the card in the
 * settings, the page, the sheet where it is settled, and the client's city afterwards. The steps
 * build on each other, so their order cannot be changed. Pictures of the screens are taken along
 * the way.
 */
#include "SyncScreensFixture.h"

#include "app/SettingsPage.h"
#include "features/settings/AppDiagnosticsModel.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/DiagnosticsFacts.h"
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"
#include "app/SidebarView.h"
#include "features/sync/SyncConflictsModel.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsModel.h"
#include "features/sync/SyncSettingsView.h"
#include "engine/SyncEngine.h"

#include "features/ViewShots.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

TEST_F(SyncScreensTest, TwoDevicesPairSyncAndSettleAConflictFromTheScreens)
{
    SyncScreensDevice reception(StoreSelection::SyncTestA, u"Empfang"_s);
    SyncScreensDevice salonRoom(StoreSelection::SyncTestB, u"Salon"_s);
    // The two ids must differ, since the server tells the devices apart by them. The second one
    // comes back shortened in the diagnostics.
    pair(reception, u"Empfang"_s, u"1A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);
    pair(salonRoom, u"Salon"_s, u"2A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s);

    const QUuid anna = reception.createClient(u"Anna Berger"_s, u"Graz"_s);
    reception.quickSync();
    // Nothing pending means the new client has left this device, so the next sync on the other one
    // can fetch her.
    EXPECT_EQ(reception.engine().counts().pending, 0);
    salonRoom.quickSync();
    EXPECT_EQ(salonRoom.cityOf(anna), u"Graz"_s);

    // Both move Anna; the later one meets the other's change on the server.
    reception.moveClient(anna, u"Linz"_s);
    salonRoom.moveClient(anna, u"Wels"_s);
    // "Linz" reaches the server first. When the second device then sends "Wels", its change still
    // rests on "Graz", and so the conflict is counted there.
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
    // Searched from the window down, so the test does not depend on which widget the sheet hangs
    // below.
    auto *sheet = salonRoom.view->window()->findChild<SyncConflictsSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    SyncConflictsModel &conflicts = sheet->model();
    ASSERT_EQ(conflicts.conflicts().size(), 1);
    ViewShots::shoot(*sheet, u"sync-screens-conflict"_s, false);

    // False gives up this device's own change: "Wels" is dropped and the server's "Linz" is taken,
    // as the city shows below.
    conflicts.resolve(conflicts.conflicts().first().id, false);
    EXPECT_TRUE(conflicts.conflicts().isEmpty());
    EXPECT_EQ(salonRoom.cityOf(anna), u"Linz"_s);
    // Settling can set off another pass, so the count is read only once the engine is idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !salonRoom.engine().isRunning(); }, syncScreensTimeoutMs));
    EXPECT_EQ(salonRoom.engine().counts().conflicts, 0);
    sheet->close();

    // The diagnostics name the server and this device as the passes left them.
    settings.showOverview();
    settings.entry(AppDiagnosticsView::navigationTitle())->click();
    auto *diagnostics =
        qobject_cast<AppDiagnosticsView *>(settings.page(AppDiagnosticsView::navigationTitle()));
    ASSERT_NE(diagnostics, nullptr);
    QApplication::processEvents();
    // Split into lines so that each check has to match a whole line, indentation included.
    const QStringList report = diagnostics->model().facts().text().split(u'\n');
    EXPECT_TRUE(report.contains(u"Synchronisation:"_s));
    EXPECT_TRUE(report.contains(u"  Gerät: Salon (2A8B7C6D…)"_s)) << report.join(u'\n').toStdString();
    EXPECT_TRUE(report.contains(u"  Ausstehend / fehlerhaft / Konflikte: 0 / 0 / 0"_s));
    const auto protocol = std::find_if(report.cbegin(), report.cend(), [](const QString &line) {
        return line.startsWith(u"  Protokoll: "_s);
    });
    // Stops the test if the line is missing, as the next check reads through the iterator.
    ASSERT_NE(protocol, report.cend());
    // Both syncs have run by now, so the line must no longer say that none took place.
    EXPECT_FALSE(protocol->contains(u"noch kein Abgleich"_s)) << protocol->toStdString();
    const QList<AppDiagnosticsModel::Group> groups = diagnostics->model().groups();
    EXPECT_TRUE(std::any_of(groups.cbegin(), groups.cend(), [](const AppDiagnosticsModel::Group &group) {
        return group.kind == AppDiagnosticsModel::Group::Kind::Server;
    }));
    ViewShots::shoot(*salonRoom.view, u"sync-screens-diagnostics"_s, false);
}
