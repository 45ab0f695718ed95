#pragma once

#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/RepositoryStore.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncCertificates.h"
#include "support/sync/TestSyncServer.h"
#include "engine/SyncEngine.h"
#include "engine/tokens/DeviceTokenStore.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <ostream>

class SyncTransport;

/**
 * A sync-test store, its token store over an in-memory keychain, and the salon server over
 * TLS on 127.0.0.1; engines are made over them with a retry that never waits.
 */
class EngineHarness
{
public:
    static constexpr QLatin1StringView token{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};

    explicit EngineHarness(StoreEnvironment environment = StoreEnvironment::SyncTest);
    ~EngineHarness();

    /** The salon's endpoint, as the application makes it from the enrollment. */
    SyncEndpoint endpoint() const;
    /** An engine over `endpoint` and the pinned transport; replaces the one before. */
    SyncEngine &makeEngine(const SyncEndpoint &endpoint);
    SyncEngine &makeEngine() { return makeEngine(endpoint()); }
    /** Stores the device token through the engine and waits for it. */
    void configure();
    /** Runs a pass and waits for its phase. */
    SyncPhase run(bool checkOnly, bool quiet = false);
    /** The requests the salon server received on `path`. */
    QList<TestSyncRequest> received(const QString &path) const;
    /** Creates a client, so the outbox gets a pending operation. */
    void commitChange();
    /**
     * Runs the event loop until an after-save wait of `delay`, begun before the call, would
     * have begun its pass, and tells whether a pass began meanwhile.
     */
    bool passBeginsWithin(std::chrono::milliseconds delay);

    static TestSyncCertificates &certificates();

    RepositoryStore store;
    InMemoryKeychain keychain;
    DeviceTokenStore tokens;
    TestSyncServer server;
    std::unique_ptr<TestSalonServer> salon;
    std::shared_ptr<SyncTransport> transport;
    std::unique_ptr<SyncEngine> engine;
};

/** Failures show the phase's sentence. */
void PrintTo(const SyncPhase &phase, std::ostream *out);
