/*
 * Gives the sync screen tests a device with its own store folder, keychain, session and main
 * window, and pairs such a device with the test server. The store is opened first, the session
 * takes over the launch state, and a window is then built over the session's current dependencies.
 * Pairing makes the session reopen its store, so the window has to be built again before the
 * engine and the badge are used. quickSync therefore belongs after pair, while the client methods
 * go straight to the repository and the store's context, past the window.
 */
#include "SyncScreensFixture.h"

#include "app/MainSplitModel.h"
#include "app/SettingsPage.h"
#include "features/settings/SettingsCard.h"
#include "app/SidebarView.h"
#include "domain/clients/ClientDraft.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/sync/PairingScreenModel.h"
#include "features/sync/PairingView.h"
#include "features/sync/QuickSyncButton.h"
#include "features/sync/SyncSettingsView.h"
#include "features/sync/SyncTestBadge.h"
#include "persistence/model/ClientMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/client/VelmoServerIdentity.h"

#include "features/ViewShots.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

SyncScreensDevice::SyncScreensDevice(StoreSelection selection, const QString &name)
    : m_selection(selection), m_name(name)
{
    // The session gets this setup too, and m_keychain is one shared object, so dependencies
    // connected after a reopening meet the same keychain as before.
    const AppSyncSetup setup = [this](AppDependencies &dependencies) {
        dependencies.connectSync(m_keychain, VelmoServerIdentity::formatTag(m_sandbox.defaults()));
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AppLaunchState state = AppBootstrap::open(selection, storePath(selection), m_sandbox.defaults(),
                                              AppFlavor::SyncTest, now, setup);
    session = std::make_unique<AppSession>(
        std::move(state), selection, m_forms, m_sandbox.defaults(),
        AppSession::Options{AppFlavor::SyncTest, [this](StoreSelection chosen) { return storePath(chosen); },
                            {}, {}, setup});
    showWindow();
}

// The view goes before the session it points to. Both are reset by hand because they are declared
// ahead of the sandbox and the form registry: members die in reverse order, so the session would
// otherwise outlive what it was built with.
SyncScreensDevice::~SyncScreensDevice()
{
    view.reset();
    session.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SyncScreensDevice::showWindow()
{
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read afresh on each call, since a view made before a reopening holds the dependencies of
    // that time.
    const std::shared_ptr<AppDependencies> dependencies = session->state().dependencies();
    view = std::make_unique<MainSplitView>(
        new MainSplitModel({dependencies->persistence().environment(), m_name}, dependencies,
                           SidebarSection::Settings, session.get()),
        MainSplitView::OpenWindow());
    view->resize(1000, 700);
    view->show();
    QApplication::processEvents();
}

// Needs the settings section to be the one shown, as it is after showWindow; over another section
// the cast gives null.
SettingsPage &SyncScreensDevice::settings() const
{
    return *qobject_cast<SettingsPage *>(view->mainColumn());
}

AppDependencies &SyncScreensDevice::dependencies() const
{
    return *session->state().dependencies();
}

SyncEngine &SyncScreensDevice::engine() const
{
    return *dependencies().syncEngine();
}

SyncTestBadge *SyncScreensDevice::badge() const
{
    return view->sidebar()->findChild<SyncTestBadge *>();
}

void SyncScreensDevice::quickSync()
{
    QuickSyncButton *button = badge()->button();
    ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, syncScreensTimeoutMs));
    bool began = false;
    // Before the pass starts isRunning() is false as well, so waiting for that alone would end at
    // once. The flag stays true once a running engine was seen, even if the pass is over before
    // the next poll.
    const QMetaObject::Connection watch = QObject::connect(
        &engine(), &SyncEngine::changed, [this, &began] { began = began || engine().isRunning(); });
    button->click();
    // The pass begins from the event loop.
    const bool ended = QTest::qWaitFor([&] { return began && !engine().isRunning(); }, syncScreensTimeoutMs);
    // Disconnected before the assertion can return, because the slot writes to a local variable.
    QObject::disconnect(watch);
    ASSERT_TRUE(ended);
}

QUuid SyncScreensDevice::createClient(const QString &name, const QString &city)
{
    ClientDraft draft;
    draft.displayName = name;
    draft.city = city;
    return dependencies().repository().createClient(draft);
}

void SyncScreensDevice::moveClient(const QUuid &id, const QString &city)
{
    const ClientMO *row = dependencies().persistence().context().fetchObject<ClientMO>(ClientMO::entityName, id);
    ASSERT_NE(row, nullptr);
    // The draft starts as a copy of the stored record, so the city is the one field in which it
    // differs from the baseline.
    const ClientDraft baseline = ClientDraft::fromRecord(row->makeRecord());
    ClientDraft draft = baseline;
    draft.city = city;
    dependencies().repository().updateClient(id, draft, baseline);
}

// Empty both for an unknown client and for a client without a city.
std::optional<QString> SyncScreensDevice::cityOf(const QUuid &id) const
{
    const ClientMO *row = dependencies().persistence().context().fetchObject<ClientMO>(ClientMO::entityName, id);
    return row ? row->city() : std::nullopt;
}

QString SyncScreensDevice::storePath(StoreSelection selection) const
{
    return m_sandbox.path(selection.rawValue() + u"/Tandor.sqlite"_s);
}

void SyncScreensTest::SetUp()
{
    SalonServerTest::SetUp();
    salon->serveDataset(dataset);
}

void SyncScreensTest::pair(SyncScreensDevice &device, const QString &label, const QString &deviceID)
{
    SettingsPage &settings = device.settings();
    ASSERT_EQ(settings.entry(SyncSettingsView::navigationTitle()), nullptr);
    settings.entry(PairingView::navigationTitle())->click();
    auto *page = qobject_cast<PairingView *>(settings.page(PairingView::navigationTitle()));
    ASSERT_NE(page, nullptr);
    PairingScreenModel &model = page->model();
    // The third value is the label's first letter 43 times, so "Empfang" gives 43 times "E"; the
    // label must not be empty, and labels with the same first letter share the value.
    model.setCode(salon->invitationCode(
        {label, deviceID, QString(43, label.front()), QDateTime::currentDateTimeUtc().addDays(7)}));
    model.check();
    ASSERT_TRUE(model.invitation()) << model.message().value_or(QString()).toStdString();
    QApplication::processEvents();
    if (label == u"Empfang")
        ViewShots::shoot(*device.view, u"sync-screens-pairing"_s, false);

    // Taken before pair(), so that a reopening that happens at once still counts as a higher
    // generation.
    const int generation = device.session->generation();
    model.pair();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.session->generation() > generation; }, syncScreensTimeoutMs));
    // The settings reference from above belongs to the window replaced here, which is why the last
    // check asks the device again.
    device.showWindow();
    ASSERT_NE(device.dependencies().syncEngine(), nullptr);
    ASSERT_NE(device.badge(), nullptr);
    EXPECT_EQ(device.settings().entry(PairingView::navigationTitle()), nullptr);
}
