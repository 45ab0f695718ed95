/*
 * Runs one whole client device for the end-to-end tests, with the real transport and engine, and
 * turns their callbacks into calls that block. A device starts either from a known enrollment and
 * token or by pairing, then gets an engine, which every later sync uses. Each wait runs the event
 * loop of the calling thread and gives up by throwing.
 */
#include "SalonDevice.h"

#include "domain/clients/ClientDraft.h"
#include "persistence/model/ClientMO.h"
#include "platform/UserDefaults.h"
#include "engine/SyncEngine.h"
#include "engine/client/RetryPolicy.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/pairing/VelmoPairing.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Sanitized builds pushing many batches over TLS need more than the usual few seconds.
constexpr int salonDeviceTimeoutMs = 120'000;

// Only the jitter and the wait are replaced; the rest of the standard policy stays in force.
RetryPolicy salonDeviceRetry()
{
    RetryPolicy retry = RetryPolicy::standard();
    retry.jitter = [] { return 1.0; };
    retry.wait = [](std::chrono::milliseconds, std::function<void()> elapsed) {
        // The continuation runs inside the call itself, so nothing is pending afterwards and the
        // returned function has nothing to do.
        elapsed();
        return std::function<void()>([] {});
    };
    return retry;
}

// Waits by the event loop alone: qWaitFor naps 10 ms between its rounds, which costs every
// round trip to the server on 127.0.0.1 that much and makes a pass take a quarter second.
bool salonDeviceWaitFor(const std::function<bool()> &done)
{
    // WaitForMoreEvents blocks until some event arrives. Without this tick a silent server would
    // keep the loop from ever looking at the deadline again.
    QTimer wake;
    wake.start(20);
    const QDeadlineTimer deadline(salonDeviceTimeoutMs);
    // The condition comes before the deadline, so a result that arrives at the last moment still
    // counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents, called in a loop like this, leaves deferred deletes undelivered; objects
        // passed to deleteLater would pile up during the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace

SalonDevice::SalonDevice(const VelmoEnrollment &enrollment, const QString &token,
                         const QString &storeFile)
    : store(StoreEnvironment::SyncTest, storeFile), m_enrollment(enrollment), m_token(token)
{
    // The engine has to exist first, since configure hands it the token to store.
    replaceEngine();
    configure();
}

SalonDevice::SalonDevice(const QString &invitationCode) : store(StoreEnvironment::SyncTest)
{
    std::optional<VelmoPairing::Result> paired;
    // The pairing is given the same token store and the same default format tag as the engines
    // built later.
    VelmoPairing::pair(invitationCode, store.repository, m_tokens, &VelmoPairing::defaultTransport,
                       QDateTime::currentDateTimeUtc(),
                       QString(UserDefaults::identityProofFormatTag.defaultValue),
                       [&paired](VelmoPairing::Result result) { paired = std::move(result); });
    if (!salonDeviceWaitFor([&] { return paired.has_value(); }))
        throw std::runtime_error("the pairing never ended");
    // The result holds either an exception or the enrollment; rethrowing lets the test see the
    // original error.
    if (const auto *failure = std::get_if<std::exception_ptr>(&*paired))
        std::rethrow_exception(*failure);
    // The token the server gave is in this device's keychain already.
    m_enrollment = std::get<VelmoEnrollment>(*paired);
    replaceEngine();
}

SalonDevice::~SalonDevice()
{
    m_engine->invalidate();
}

// The old engine is invalidated before the new one is built, so the two are not active on the
// store together. On the first call there is none. The token store is kept, so a new engine needs
// no second configure.
void SalonDevice::replaceEngine()
{
    if (m_engine)
        m_engine->invalidate();
    m_engine = std::make_unique<SyncEngine>(
        store.repository, SyncEndpoint::fromEnrollment(m_enrollment),
        std::make_shared<QtSyncTransport>(10, m_enrollment.tlsAnchorSHA256), m_tokens,
        QString(UserDefaults::identityProofFormatTag.defaultValue));
    // The policy belongs to the engine, so each new one has to be given it again.
    m_engine->setRetryPolicy(salonDeviceRetry());
}

void SalonDevice::configure()
{
    // A null exception means success, so a separate flag is needed to tell success from no answer
    // yet.
    bool configured = false;
    std::exception_ptr failure;
    m_engine->configure(m_token, [&](std::exception_ptr error) {
        failure = error;
        configured = true;
    });
    if (!salonDeviceWaitFor([&] { return configured; }))
        throw std::runtime_error("the device token was never stored");
    if (failure)
        std::rethrow_exception(failure);
}

SyncPhase SalonDevice::sync()
{
    // Empty until the pass reports; the phase is then returned unjudged, and only a missing report
    // throws.
    std::optional<SyncPhase> phase;
    m_engine->run(false, false, [&phase](const SyncPhase &result) { phase = result; });
    if (!salonDeviceWaitFor([&] { return phase.has_value(); }))
        throw std::runtime_error("the sync pass never ended");
    return *phase;
}

QUuid SalonDevice::createClient(const QString &name, const QString &city)
{
    ClientDraft draft;
    draft.displayName = name;
    draft.city = city;
    return store.repository.createClient(draft);
}

void SalonDevice::editClient(const QUuid &id, const QString &name, const QString &city)
{
    const ClientMO *row = store.context().fetchObject<ClientMO>(ClientMO::entityName, id);
    if (!row)
        throw std::runtime_error("no such client");
    // The baseline is the row as it stands now. The draft starts as its copy, so the two differ at
    // most in name and city.
    const ClientDraft baseline = ClientDraft::fromRecord(row->makeRecord());
    ClientDraft draft = baseline;
    draft.displayName = name;
    draft.city = city;
    store.repository.updateClient(id, draft, baseline);
}

std::optional<std::pair<QString, QString>> SalonDevice::client(const QUuid &id)
{
    const ClientMO *row = store.context().fetchObject<ClientMO>(ClientMO::entityName, id);
    if (!row)
        return std::nullopt;
    // A client without a name or city gives empty strings; none is kept for a client that is not
    // there.
    return std::pair(row->displayName().value_or(QString()), row->city().value_or(QString()));
}
