#pragma once

#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/RepositoryStore.h"
#include "engine/SyncPhase.h"
#include "engine/tokens/DeviceTokenStore.h"

#include "features/StoreSandbox.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"

#include <memory>

class SyncEngine;
class SyncTransport;
class TestSyncCertificates;

/**
 * A sync-test store whose engine talks to the salon server on 127.0.0.1, or to a port that
 * refuses every connection; counts the passes the engine starts.
 */
class SyncTriggersHarness
{
public:
    static constexpr QLatin1StringView token{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};

    enum class Server { Reachable, Refusing };

    explicit SyncTriggersHarness(Server reach = Server::Reachable);
    ~SyncTriggersHarness();

    /** Stores the device token for the store's sync identity, as an earlier pairing did. */
    void storeToken();
    /** The engine over the store; it asks the keychain for its token at once. */
    SyncEngine &makeEngine();
    /** Until the engine knows whether it has a token. */
    void awaitTokenPresence();

    /** Passes the engine began. */
    int passes() const { return m_passes; }
    /** Until `count` passes began and none runs; then a few more turns of the event loop. */
    void awaitPasses(int count);
    /** Some turns of the event loop, for what was queued to happen. */
    static void settle();
    /** Runs a pass and waits for its phase. */
    SyncPhase run();

    StoreSandbox sandbox;
    RepositoryStore store{StoreEnvironment::SyncTest};
    InMemoryKeychain keychain;
    DeviceTokenStore tokens{keychain, StoreEnvironment::SyncTest};
    TestSyncServer server;
    std::unique_ptr<TestSalonServer> salon;
    std::shared_ptr<SyncTransport> transport;
    std::unique_ptr<SyncEngine> engine;

private:
    static TestSyncCertificates &certificates();

    Server m_reach;
    int m_passes = 0;
};
