/*
 * Runs a sync engine over a test store against a server on localhost and turns its asynchronous
 * progress into blocking calls for the tests. The constructor brings the server up, and
 * makeEngine() has to come before the waits and run(), which dereference the engine unchecked. The
 * pass counter is fed by the engine's changed signal, and awaitPasses() and run() give up after 20
 * seconds.
 */
#include "SyncTriggersHarness.h"

#include "platform/UserDefaults.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include "support/AwaitAnswer.h"
#include "support/sync/TestSyncCertificates.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A port that was free a moment ago: connecting to it is refused at once.
int triggersHarnessRefusingPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free port");
    // The number is read before the probe's destructor closes the listener, which leaves nobody
    // accepting on that port.
    return probe.serverPort();
}

} // namespace

SyncTriggersHarness::SyncTriggersHarness(Server reach) : server(certificates()), m_reach(reach)
{
    if (!server.listen())
        throw std::runtime_error("the salon server does not listen");
    salon = std::make_unique<TestSalonServer>(server, certificates());
    transport = std::make_shared<QtSyncTransport>(10, salon->enrollment().tlsAnchorSHA256);
}

SyncTriggersHarness::~SyncTriggersHarness()
{
    // Invalidated here, while the store, tokens and transport the engine was built with still
    // exist.
    if (engine)
        engine->invalidate();
}

TestSyncCertificates &SyncTriggersHarness::certificates()
{
    static TestSyncCertificates made;
    return made;
}

void SyncTriggersHarness::storeToken()
{
    const QUuid storeID = SyncLedger(store.repository).prepare().localStoreID;
    const auto error = awaitAnswer<std::optional<DeviceTokenError>>(
        [&](auto done) { tokens.setToken(QString(token), storeID, done); });
    if (error)
        throw std::runtime_error("the device token was not stored");
}

SyncEngine &SyncTriggersHarness::makeEngine()
{
    VelmoEnrollment enrollment = salon->enrollment();
    if (m_reach == Server::Refusing) {
        QUrl address(enrollment.apiBaseURL);
        address.setPort(triggersHarnessRefusingPort());
        enrollment.apiBaseURL = address.toString();
    }
    const SyncEndpoint endpoint = SyncEndpoint::fromEnrollment(enrollment);
    engine = std::make_unique<SyncEngine>(store.repository, endpoint, transport, tokens,
                                          QString(UserDefaults::identityProofFormatTag.defaultValue));
    RetryPolicy retry = RetryPolicy::standard();
    retry.maxAttempts = 1;
    engine->setRetryPolicy(retry);
    // Counts the changes of isRunning() from false to true. The lambda keeps the last value in
    // `running`, so several signals during one pass add one: false, true, true, false, true makes
    // 2.
    QObject::connect(engine.get(), &SyncEngine::changed, engine.get(),
                     [this, running = false]() mutable {
        if (engine->isRunning() && !running)
            ++m_passes;
        running = engine->isRunning();
    });
    return *engine;
}

void SyncTriggersHarness::awaitTokenPresence()
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->tokenPresenceKnown(); }));
}

void SyncTriggersHarness::awaitPasses(int count)
{
    // More passes than asked for also end the wait, so callers compare passes() themselves. A
    // count of 0 is met as soon as the engine is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_passes >= count && !engine->isRunning(); }, 20000));
    settle();
}

void SyncTriggersHarness::settle()
{
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
}

SyncPhase SyncTriggersHarness::run()
{
    std::optional<SyncPhase> phase;
    engine->run(false, false, [&](const SyncPhase &ended) { phase = ended; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return phase.has_value(); }, 20000));
    // EXPECT_TRUE records a timeout but carries on, so an empty phase has to be caught before it
    // is dereferenced.
    if (!phase)
        throw std::runtime_error("the pass never ended");
    return *phase;
}
