#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/SettingsPage.h"
#include "app/SidebarView.h"
#include "domain/clients/ClientDraft.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/widgets/OpenFormRegistry.h"
#include "features/sync/PairingScreenModel.h"
#include "features/sync/PairingView.h"
#include "features/sync/QuickSyncButton.h"
#include "features/sync/SyncConflictsModel.h"
#include "features/sync/SyncConflictsSheet.h"
#include "features/sync/SyncSettingsModel.h"
#include "features/sync/SyncSettingsView.h"
#include "features/sync/SyncTestBadge.h"
#include "persistence/model/ClientMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "sync/engine/SyncEngine.h"
#include "sync/engine/client/VelmoServerIdentity.h"

#include "features/StoreSandbox.h"
#include "features/ViewShots.h"
#include "support/sync/SalonServerTest.h"
#include "support/sync/TestSalonDataset.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int syncScreensTimeoutMs = 60'000;

// One computer of the salon: its own data folder, keychain, session and main window content.
class SyncScreensDevice
{
public:
    SyncScreensDevice(StoreSelection selection, const QString &name) : m_selection(selection), m_name(name)
    {
        const AppSyncSetup setup = [this](AppDependencies &dependencies) {
            dependencies.connectSync(m_keychain, VelmoServerIdentity::formatTag(m_sandbox.defaults()));
        };
        const QDateTime now = QDateTime::currentDateTimeUtc();
        AppLaunchState state = AppBootstrap::open(selection, storePath(selection), m_sandbox.defaults(),
                                                  AppFlavor::SyncTest, now, setup);
        session = std::make_unique<AppSession>(
            std::move(state), selection, m_forms, m_sandbox.defaults(),
            AppSession::Options{AppFlavor::SyncTest,
                                [this](StoreSelection chosen) { return storePath(chosen); },
                                {}, {}, setup});
        showWindow();
    }

    ~SyncScreensDevice()
    {
        view.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the main window does after every reopening.
    void showWindow()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::shared_ptr<AppDependencies> dependencies = session->state().dependencies();
        view = std::make_unique<MainSplitView>(
            new MainSplitModel({dependencies->persistence().environment(), m_name}, dependencies,
                               SidebarSection::Settings, session.get()),
            MainSplitView::OpenWindow());
        view->resize(1000, 700);
        view->show();
        QApplication::processEvents();
    }

    SettingsPage &settings() const { return *qobject_cast<SettingsPage *>(view->mainColumn()); }
    AppDependencies &dependencies() const { return *session->state().dependencies(); }
    SyncEngine &engine() const { return *dependencies().syncEngine(); }
    SyncTestBadge *badge() const { return view->sidebar()->findChild<SyncTestBadge *>(); }

    /** Clicks the sidebar's button and waits for the pass it started. */
    void quickSync()
    {
        QuickSyncButton *button = badge()->button();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, syncScreensTimeoutMs));
        bool began = false;
        const QMetaObject::Connection watch = QObject::connect(
            &engine(), &SyncEngine::changed, [this, &began] { began = began || engine().isRunning(); });
        button->click();
        // The pass begins from the event loop.
        const bool ended = QTest::qWaitFor([&] { return began && !engine().isRunning(); },
                                           syncScreensTimeoutMs);
        QObject::disconnect(watch);
        ASSERT_TRUE(ended);
    }

    QUuid createClient(const QString &name, const QString &city)
    {
        ClientDraft draft;
        draft.displayName = name;
        draft.city = city;
        return dependencies().repository().createClient(draft);
    }

    void moveClient(const QUuid &id, const QString &city)
    {
        const ClientMO *row = dependencies().persistence().context().fetchObject<ClientMO>(ClientMO::entityName, id);
        ASSERT_NE(row, nullptr);
        const ClientDraft baseline = ClientDraft::fromRecord(row->makeRecord());
        ClientDraft draft = baseline;
        draft.city = city;
        dependencies().repository().updateClient(id, draft, baseline);
    }

    std::optional<QString> cityOf(const QUuid &id) const
    {
        const ClientMO *row = dependencies().persistence().context().fetchObject<ClientMO>(ClientMO::entityName, id);
        return row ? row->city() : std::nullopt;
    }

    std::unique_ptr<AppSession> session;
    std::unique_ptr<MainSplitView> view;

private:
    QString storePath(StoreSelection selection) const
    {
        return m_sandbox.path(selection.rawValue() + u"/Tandor.sqlite"_s);
    }

    StoreSelection m_selection;
    QString m_name;
    StoreSandbox m_sandbox;
    OpenFormRegistry m_forms;
    std::shared_ptr<InMemoryKeychain> m_keychain = std::make_shared<InMemoryKeychain>();
};

class SyncScreensEndToEndTest : public SalonServerTest
{
protected:
    void SetUp() override
    {
        SalonServerTest::SetUp();
        salon->serveDataset(dataset);
    }

    /** Pairs the device from the settings' pairing page and shows the window it reopened to. */
    void pair(SyncScreensDevice &device, const QString &label, const QString &deviceID)
    {
        SettingsPage &settings = device.settings();
        ASSERT_EQ(settings.entry(SyncSettingsView::navigationTitle()), nullptr);
        settings.entry(PairingView::navigationTitle())->click();
        auto *page = qobject_cast<PairingView *>(settings.page(PairingView::navigationTitle()));
        ASSERT_NE(page, nullptr);
        PairingScreenModel &model = page->model();
        model.setCode(salon->invitationCode(
            {label, deviceID, QString(43, label.front()), QDateTime::currentDateTimeUtc().addDays(7)}));
        model.check();
        ASSERT_TRUE(model.invitation()) << model.message().value_or(QString()).toStdString();
        QApplication::processEvents();
        if (label == u"Empfang")
            ViewShots::shoot(*device.view, u"sync-screens-pairing"_s, false);

        const int generation = device.session->generation();
        model.pair();
        ASSERT_TRUE(QTest::qWaitFor([&] { return device.session->generation() > generation; },
                                    syncScreensTimeoutMs));
        device.showWindow();
        ASSERT_NE(device.dependencies().syncEngine(), nullptr);
        ASSERT_NE(device.badge(), nullptr);
        EXPECT_EQ(device.settings().entry(PairingView::navigationTitle()), nullptr);
    }

    TestSalonDataset dataset;
};

} // namespace

TEST_F(SyncScreensEndToEndTest, TwoDevicesPairSyncAndSettleAConflictFromTheScreens)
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
