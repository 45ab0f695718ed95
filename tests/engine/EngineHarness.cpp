/*
 * Runs a sync engine against a local test server and turns its callbacks into calls that wait. The
 * constructor sets up store, server and transport, but no engine: makeEngine must come before
 * configure, run or passBeginsWithin, which use it unchecked. Waiting keeps the event loop going,
 * so callbacks can arrive meanwhile.
 */
#include "EngineHarness.h"

#include "domain/clients/ClientDraft.h"
#include "platform/UserDefaults.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

EngineHarness::EngineHarness(StoreEnvironment environment)
    : store(environment), tokens(keychain, environment), server(certificates())
{
    // Listening comes first, and the salon before the transport, which needs the certificate
    // anchor from the salon's enrollment.
    if (!server.listen())
        throw std::runtime_error("the salon server does not listen");
    salon = std::make_unique<TestSalonServer>(server, certificates());
    transport = std::make_shared<QtSyncTransport>(10, salon->enrollment().tlsAnchorSHA256);
}

EngineHarness::~EngineHarness()
{
    // The engine is stopped while the store and transport it works with still exist. It is null if
    // makeEngine was never called.
    if (engine)
        engine->invalidate();
}

TestSyncCertificates &EngineHarness::certificates()
{
    // Created on the first call and then shared by all harnesses in the process.
    static TestSyncCertificates made;
    return made;
}

SyncEndpoint EngineHarness::endpoint() const
{
    return SyncEndpoint::fromEnrollment(salon->enrollment());
}

SyncEngine &EngineHarness::makeEngine(const SyncEndpoint &endpoint)
{
    // A replaced engine is invalidated first; references from earlier calls dangle afterwards.
    if (engine)
        engine->invalidate();
    engine = std::make_unique<SyncEngine>(store.repository, endpoint, transport, tokens,
                                          QString(UserDefaults::identityProofFormatTag.defaultValue));
    RetryPolicy retry = RetryPolicy::standard();
    // With a single attempt a failure surfaces at once instead of after retries.
    retry.maxAttempts = 1;
    engine->setRetryPolicy(retry);
    return *engine;
}

namespace {

// A pass of many batches under the sanitizers on a busy machine takes its time.
constexpr int passWaitMs = 180'000;

} // namespace

void EngineHarness::configure()
{
    // Shared with the callback, which may still come after a wait that gave up.
    auto outcome = std::make_shared<std::optional<std::exception_ptr>>();
    engine->configure(QString(token), [outcome](std::exception_ptr error) { *outcome = error; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, passWaitMs));
    // EXPECT_TRUE only records a failure, so the empty case must be caught here before the value
    // is read. An outcome holding a null pointer means success; a non-null one carries the error.
    if (!*outcome || **outcome)
        throw std::runtime_error("the device token was not stored");
}

SyncPhase EngineHarness::run(bool checkOnly, bool quiet)
{
    // Shared ownership keeps the target alive if the callback comes after the wait has timed out.
    auto phase = std::make_shared<std::optional<SyncPhase>>();
    engine->run(checkOnly, quiet, [phase](const SyncPhase &ended) { *phase = ended; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return phase->has_value(); }, passWaitMs));
    if (!*phase)
        throw std::runtime_error("the pass never ended");
    return **phase;
}

QList<TestSyncRequest> EngineHarness::received(const QString &path) const
{
    QList<TestSyncRequest> matching;
    for (const TestSyncRequest &request : server.requests())
        if (request.path == path)
            matching.append(request);
    return matching;
}

void EngineHarness::commitChange()
{
    store.repository.createClient(ClientDraft{u"Familie Berger"_s, {}, {}, {}});
}

bool EngineHarness::passBeginsWithin(std::chrono::milliseconds delay)
{
    QObject marker;
    bool began = false;
    bool passed = false;
    // The marker is the receiver, so the connection ends with this function and the captured
    // locals are not touched later.
    QObject::connect(engine.get(), &SyncEngine::changed, &marker, [&] { began |= engine->isRunning(); });
    // Coarse timers fire within 5 % of their interval: this one fires after the engine's. The
    // pass that the engine's timer starts begins from a queued call, so the mark queues too.
    QTimer::singleShot(delay + delay / 20 + std::chrono::milliseconds(1), Qt::PreciseTimer, &marker, [&] {
        QMetaObject::invokeMethod(&marker, [&] { passed = true; }, Qt::QueuedConnection);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return passed; }, 20000));
    // The answer comes only after the full delay, even if a pass began early.
    return began;
}

void PrintTo(const SyncPhase &phase, std::ostream *out)
{
    *out << phase.germanText().toStdString();
}
