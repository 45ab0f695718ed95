/*
 * Runs one sync pass as a chain of asynchronous steps. The store and device token are checked
 * first, then the server's identity is proved and a session is opened, and coverage and the push
 * and pull exchanges follow until the final phase is chosen. Steps run inside `guarded`, so
 * whatever they throw reaches `fail`, which picks the phase. `end` puts that phase on the engine
 * and `close` then reports it to the owner and the joiners. Callbacks hold a shared pointer to the
 * pass, and a null `m_engine` or a set `m_over` turns late answers into no-ops.
 */
#include "engine/SyncEnginePass.h"

#include "base/app/Logging.h"
#include "domain/sync/SyncCapabilities.h"
#include "persistence/errors/ErrorSummary.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngineError.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/VelmoServerIdentity.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/ledger/SyncLedgerError.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "sync/protocol/SessionClientInfo.h"

#include <QtCore/QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Bounds a pass whose pushes keep being acknowledged; work left after the last exchange shows in
// the phase that `finalPhase` picks.
constexpr int syncPassMaxExchanges = 3;
// The newest protocol; the session may agree on an older one.
constexpr int syncPassProtocol = 5;

// Anything but SyncTest maps to "production", so `begin` has to refuse other environments before
// it compares the result with the endpoint.
QString syncPassServerEnvironment(StoreEnvironment environment)
{
    return environment == StoreEnvironment::SyncTest ? u"test"_s : u"production"_s;
}

} // namespace

SyncEngine::Pass::Pass(SyncEngine &engine, bool checkOnly, Ended ended)
    : m_engine(&engine), m_checkOnly(checkOnly), m_ended(std::move(ended))
{
}

void SyncEngine::Pass::start()
{
    // The engine is the context object, so Qt drops the queued call if the engine is destroyed
    // first. `shared_from_this` needs the pass to be owned by a shared pointer already, which
    // rules out starting from the constructor.
    QMetaObject::invokeMethod(
        m_engine, [self = shared_from_this()] { self->begin(); }, Qt::QueuedConnection);
}

void SyncEngine::Pass::join(PhaseDone done)
{
    // An empty callback is dropped here because the joiners are later called without a check. The
    // list is walked once, so a callback has to join before the pass closes.
    if (done)
        m_joiners.append(std::move(done));
}

void SyncEngine::Pass::cancel()
{
    // Set before the handle is cancelled, so a callback that runs during the cancel already finds
    // the flag in `ensureCurrent`.
    m_cancelled = true;
    // Emptying the member first means a request is cancelled at most once, and the local copy
    // keeps the handle alive even if a callback resets `m_handle`.
    if (const std::shared_ptr<SyncCancelHandle> handle = std::exchange(m_handle, nullptr))
        handle->cancel();
}

void SyncEngine::Pass::detach()
{
    // Has to come before the pointer is cleared, because `syncCommits` reaches the store through
    // the engine. A closed pass has been through this already.
    if (m_engine && !m_over)
        syncCommits();
    // Cleared before the cancel, so a cancellation answer stops in `guarded`. A pass detached
    // before it closes therefore calls neither `m_ended` nor its joiners.
    m_engine = nullptr;
    cancel();
}

void SyncEngine::Pass::begin()
{
    if (!m_engine)
        return;
    SyncEngine &engine = *m_engine;
    if (engine.m_isInvalidated) {
        // Nothing of the engine is touched, not even the running flag.
        m_over = true;
        // Copied once so that the owner and the joiners get the same phase, whatever the callbacks
        // do to the engine.
        const SyncPhase phase = engine.m_phase;
        m_ended(phase);
        for (const PhaseDone &done : std::as_const(m_joiners))
            done(phase);
        return;
    }
    engine.setRunning(true);
    // Remembers the engine's generation at the start; each later currency check hands it back to
    // the engine for comparison.
    m_number = engine.m_generation;
    guarded([&] {
        const StoreEnvironment environment = engine.m_repository.persistence().environment();
        if (environment != StoreEnvironment::SyncTest && environment != StoreEnvironment::Production)
            throw SyncLedgerError::environmentNotAllowed();
        // A SyncTest store needs an endpoint marked "test", a Production store one marked
        // "production". A mismatch ends the pass as a data error before the ledger is prepared or
        // a request is sent.
        if (engine.m_endpoint.serverEnvironment != syncPassServerEnvironment(environment))
            throw SyncLedgerError::plain(SyncLedgerError::Kind::ServerEnvironmentMismatch);
        const SyncIdentity identity = SyncLedger(engine.m_repository).prepare();
        engine.setIdentity(identity);
        m_storeID = identity.localStoreID;
        // The token goes only to a server that proved it holds the enrollment's key.
        if (!engine.m_endpoint.enrollment) {
            end(SyncPhase::plain(SyncPhase::Kind::NotConfigured));
            return;
        }
        engine.m_tokens.token(m_storeID, [self = shared_from_this()](DeviceTokenStore::TokenResult result) {
            self->guarded([&] {
                if (const auto *error = std::get_if<DeviceTokenError>(&result))
                    throw *error;
                const std::optional<QString> &token = std::get<std::optional<QString>>(result);
                // Checked before the engine is told about the token, so an answer for a pass that
                // is no longer current changes nothing there.
                self->ensureCurrent();
                self->m_engine->setHasToken(self->m_storeID, token.has_value());
                if (!token) {
                    self->end(SyncPhase::plain(SyncPhase::Kind::NotConfigured));
                    return;
                }
                self->proveIdentity(*token);
            });
        });
    });
}

// Needs a set enrollment, which `begin` has checked, since it is dereferenced here without another
// test.
void SyncEngine::Pass::proveIdentity(const QString &token)
{
    SyncEngine &engine = *m_engine;
    engine.setPhase(SyncPhase::plain(SyncPhase::Kind::Connecting));
    m_handle = VelmoServerIdentity::verify(
        *engine.m_endpoint.enrollment, engine.m_transport, engine.m_formatTag,
        [self = shared_from_this(), token](SyncClientResult<ProvenSyncEndpoint> result) {
        // The request is over, so its handle goes first, even when `guarded` then skips the step;
        // otherwise a later cancel would reach a finished request.
        self->m_handle.reset();
        self->guarded([&] {
            if (const auto *error = std::get_if<SyncClientError>(&result)) {
                // Feature gates close until a later session succeeds. The version stays: a
                // session did succeed in this run, and screens name this failure as one.
                SyncEngine &owner = *self->m_engine;
                owner.m_sessionAccess.reset();
                owner.setSessionValues(owner.m_serverProtocolVersion, {}, owner.m_serverProtocolRange,
                                       owner.m_bookingHealth, owner.m_serverProtocolVersion.has_value());
                throw *error;
            }
            if (std::holds_alternative<SyncCancellation>(result))
                throw SyncCancellation();
            self->ensureCurrent();
            const ProvenSyncEndpoint &proven = std::get<ProvenSyncEndpoint>(result);
            // Kept in the pass for now. The engine receives this access in `useSession`, after the
            // session has been bound to the store.
            self->m_access.emplace(SessionAccess{proven, token});
            self->m_client.emplace(proven, self->m_engine->m_transport, token, self->m_engine->m_retry);
            self->m_client->setProtocolVersion(syncPassProtocol);
            self->openSession();
        });
    });
}

void SyncEngine::Pass::openSession()
{
    // The lambda captures a bare `this`; the callback built by `resume` holds the shared pointer
    // that keeps it valid until the answer arrives.
    m_handle = m_client->session(
        m_storeID, SyncCapabilities::declared(), SessionClientInfo::current(),
        resume<SessionResponse>([this](const SessionResponse &session) { useSession(session); }));
}

void SyncEngine::Pass::useSession(const SessionResponse &session)
{
    SyncEngine &engine = *m_engine;
    // Binding comes first: if it throws, no value of this session reaches the engine.
    SyncLedger(engine.m_repository).bind(session, engine.m_endpoint.originString(), m_storeID);
    m_session = session;
    const int version = int(session.protocolVersion);
    m_client->setProtocolVersion(version);
    // Each part of the answer counts from its own protocol version. With version 3, features and
    // booking health are used, but the client's capability list stays empty because that starts at
    // 5. With version 1 the feature set is empty too.
    const QStringList offered = version >= 2 ? session.features.value_or(QStringList()) : QStringList();
    m_features = QSet<QString>(offered.cbegin(), offered.cend());
    m_client->setCapabilities(version >= 5 ? sorted(m_features) : QStringList());
    engine.m_sessionAccess = m_access;
    engine.setSessionValues(version, m_features, session.protocolRange,
                            version >= 3 ? session.bookingHealth : std::nullopt, false);
    m_held.clear();
    // A type is held when it needs a capability the session did not offer; types without a
    // capability are not held. `finalPhase` uses this set to tell waiting changes from unfinished
    // ones.
    for (const SyncEntityType type : allSyncEntityTypes) {
        const std::optional<QString> capability = SyncCapabilities::capability(type);
        if (capability && !m_features.contains(*capability))
            m_held.insert(type);
    }
    m_allowedSchemas = QSet<qint64>(session.payloadSchemas.cbegin(), session.payloadSchemas.cend());
    // A check stops here, with the session bound and the engine's values updated, but before
    // coverage or any exchange.
    if (m_checkOnly) {
        end(SyncPhase::connected(session.deviceLabel));
        return;
    }
    reconcileCoverage();
}

void SyncEngine::Pass::exchangeEnded(int acknowledged)
{
    // What the pull did not close would get the same answer again and again.
    SyncLedger(m_engine->m_repository).settleMissingParents(m_exchange.excluded, m_storeID);
    ++m_exchanges;
    // With acknowledgements of 4, 2 and 1, the first two exchanges start another and the third
    // goes to the final phase. An exchange with none acknowledged ends the series at once.
    if (acknowledged != 0 && m_exchanges < syncPassMaxExchanges)
        startExchange();
    else
        finalPhase();
}

void SyncEngine::Pass::finalPhase()
{
    SyncEngine &engine = *m_engine;
    const SyncCounts counts = SyncLedger(engine.m_repository).counts();
    engine.setCounts(counts);
    const int heldCount = SyncLedger(engine.m_repository).heldOperationCount(m_held, m_allowedSchemas);
    const int trashHeld = SyncLedger(engine.m_repository).trashHeldOperationCount();
    if (counts.conflicts >= 1) {
        end(SyncPhase::conflict(counts.conflicts));
    } else if (counts.parkedEvents >= 1) {
        end(SyncPhase::dataError(QString::number(counts.parkedEvents) + u" Ereignis(se) nicht anwendbar"_s));
    } else if (trashHeld >= 1 && counts.failed == 0 && counts.pending == trashHeld + heldCount) {
        // Taken only if held changes explain everything pending. With 2 in the trash and 3 held, 5
        // pending gives this phase with 5, while 6 pending falls through to incomplete.
        end(SyncPhase::heldInTrash(trashHeld + heldCount));
    } else if (counts.failed == 0 && counts.pending == heldCount && heldCount > 0) {
        // The test for more than zero keeps an empty queue, where 0 equals 0, from ending here
        // instead of as synchronized.
        end(SyncPhase::heldForServer(heldCount));
    } else if (counts.failed < 1 && counts.pending < 1) {
        // The identity is read again after the mark so that it carries the new completion time;
        // the clock only fills in when there is none.
        SyncLedger(engine.m_repository).markCompleted(m_storeID);
        const SyncIdentity identity = SyncLedger(engine.m_repository).identity();
        engine.setIdentity(identity);
        end(SyncPhase::synchronized(identity.lastCompletedSyncAt.value_or(engine.m_clock())));
        engine.setOfflineChosen(false);
    } else {
        end(SyncPhase::incomplete(counts.failed));
    }
}

void SyncEngine::Pass::end(SyncPhase phase)
{
    // The phase has to be set before closing, because `close` reads its result from the engine.
    m_engine->setPhase(std::move(phase));
    close();
}

void SyncEngine::Pass::fail(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncEngineError &stopped) {
        // Neither a stale session nor a cancellation sets a phase, so `close` reports the one the
        // engine holds at that moment.
        if (stopped.kind() == SyncEngineError::Kind::StaleSession) {
            close();
            return;
        }
        qCCritical(lcSync, "Sync data error: %s", qUtf8Printable(stopped.reasonCode()));
        end(SyncPhase::dataError(stopped.reasonCode()));
    } catch (const SyncCancellation &) {
        close();
    } catch (const SyncClientError &refused) {
        qCInfo(lcSync, "Sync pass ended: %s", qUtf8Printable(refused.codeText()));
        end(SyncPhase::forClientError(refused));
    } catch (const SyncLedgerError &ledger) {
        qCCritical(lcSync, "Sync data error: %s", qUtf8Printable(ledger.reasonCode()));
        end(SyncPhase::dataError(ledger.reasonCode()));
    } catch (...) {
        const QString summary = ErrorSummary::of(error).text();
        qCCritical(lcSync, "Sync failed: %s", qUtf8Printable(summary));
        end(SyncPhase::failed(summary));
    }
}

void SyncEngine::Pass::close()
{
    if (m_over)
        return;
    // Set before the cancel below, so an answer arriving from it cannot run another step or close
    // the pass twice.
    m_over = true;
    // A page asked for ahead of the one that ended the pass is not waited for.
    if (const std::shared_ptr<SyncCancelHandle> handle = std::exchange(m_handle, nullptr))
        handle->cancel();
    if (!m_engine)
        return;
    syncCommits();
    SyncEngine &engine = *m_engine;
    // Copied before the counts are refreshed and the callbacks run, so each listener gets the
    // phase the pass ended with.
    const SyncPhase result = engine.m_phase;
    engine.setRunning(false);
    if (!engine.m_isInvalidated)
        engine.refreshCounts();
    // Keeps this pass alive while the engine lets go of it.
    const std::shared_ptr<Pass> self = shared_from_this();
    m_ended(result);
    for (const PhaseDone &done : std::as_const(m_joiners))
        done(result);
}

void SyncEngine::Pass::syncCommits()
{
    PersistenceController &persistence = m_engine->m_repository.persistence();
    // Closing the store syncs what it holds.
    if (persistence.isClosed())
        return;
    // A failed sync is only logged and leaves the phase of the pass as it is.
    try {
        persistence.context().syncCommits();
    } catch (const std::exception &error) {
        qCCritical(lcSync, "Sync pass commits not synced: %s", error.what());
    }
}

void SyncEngine::Pass::ensureCurrent() const
{
    m_engine->ensureCurrent(m_number, m_storeID, m_cancelled);
}
