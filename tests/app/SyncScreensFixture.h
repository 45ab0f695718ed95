#pragma once

#include "app/MainSplitView.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "platform/keychain/InMemoryKeychain.h"

#include "features/StoreSandbox.h"
#include "support/sync/SalonServerTest.h"
#include "support/sync/TestSalonDataset.h"

#include <QtCore/QUuid>

#include <memory>
#include <optional>

class AppDependencies;
class SettingsPage;
class SyncEngine;
class SyncTestBadge;

constexpr int syncScreensTimeoutMs = 60'000;

/** One computer of the salon: its own data folder, keychain, session and main window content. */
class SyncScreensDevice
{
public:
    SyncScreensDevice(StoreSelection selection, const QString &name);
    ~SyncScreensDevice();

    /** What the main window does after every reopening. */
    void showWindow();

    SettingsPage &settings() const;
    AppDependencies &dependencies() const;
    SyncEngine &engine() const;
    SyncTestBadge *badge() const;

    /** Clicks the sidebar's button and waits for the pass it started. */
    void quickSync();

    QUuid createClient(const QString &name, const QString &city);
    void moveClient(const QUuid &id, const QString &city);
    std::optional<QString> cityOf(const QUuid &id) const;

    std::unique_ptr<AppSession> session;
    std::unique_ptr<MainSplitView> view;

private:
    QString storePath(StoreSelection selection) const;

    StoreSelection m_selection;
    QString m_name;
    StoreSandbox m_sandbox;
    OpenFormRegistry m_forms;
    std::shared_ptr<InMemoryKeychain> m_keychain = std::make_shared<InMemoryKeychain>();
};

/** A salon server with its data, and devices paired to it from their settings page. */
class SyncScreensTest : public SalonServerTest
{
protected:
    void SetUp() override;

    /** Pairs the device from the settings' pairing page and shows the window it reopened to. */
    void pair(SyncScreensDevice &device, const QString &label, const QString &deviceID);

    TestSalonDataset dataset;
};
