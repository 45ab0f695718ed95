/*
 * Holds the state of syncing one store and decides when a pass runs. A pass begins in run(),
 * called directly or by a single-shot timer that new commits restart, and finishes in passEnded(),
 * which frees the slot, notes how far the local changes were covered and may start a follow-up.
 * Values for the screens go through small setters that raise changed() on a difference. The
 * endpoint and token of the last session feed the photo and history clients until configure() or
 * invalidate() drops them. A waiting pass is stopped through the generation counter, which
 * ensureCurrent() compares.
 */
#include "engine/SyncEngine.h"

#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngineError.h"
#include "engine/SyncEnginePass.h"
#include "engine/client/ChangeHistoryClient.h"
#include "engine/client/PetPhotoClient.h"
#include "engine/client/SyncCancellation.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/SyncTransport.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>

SyncEngine::SyncEngine(CRMRepository &repository, SyncEndpoint endpoint,
                       std::shared_ptr<SyncTransport> transport, DeviceTokenStore &tokens,
                       QString formatTag, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_endpoint(std::move(endpoint))
    , m_transport(std::move(transport))
    , m_tokens(tokens)
    , m_formatTag(std::move(formatTag))
    , m_retry(RetryPolicy::standard())
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_afterSaveTimer(new QTimer(this))
{
    m_afterSaveTimer->setSingleShot(true);
    connect(m_afterSaveTimer, &QTimer::timeout, this, &SyncEngine::afterSaveElapsed);
    // The order matters: this loads m_identity, and readTokenPresence() returns without asking
    // when there is none.
    refreshCounts();
    readTokenPresence();
}

SyncEngine::~SyncEngine()
{
    // Callbacks of a running request hold the pass by shared pointer, so it can outlive the
    // engine. The local copy keeps it alive through the call even if m_pass is released meanwhile.
    if (const std::shared_ptr<Pass> pass = m_pass)
        pass->detach();
}

QStringList SyncEngine::sorted(const QSet<QString> &names)
{
    // A QSet has no stable order; sorting gives equal sets equal lists, so comparing them in
    // assign() is meaningful.
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list;
}

template <typename T>
void SyncEngine::assign(T &member, T value)
{
    if (member == value)
        return;
    // Stored before the signal, because directly connected slots run inside the emit and read the
    // new value through the getters.
    member = std::move(value);
    Q_EMIT changed();
}

void SyncEngine::setPhase(SyncPhase phase) { assign(m_phase, std::move(phase)); }
void SyncEngine::setRunning(bool running) { assign(m_isRunning, running); }
void SyncEngine::setCounts(SyncCounts counts) { assign(m_counts, counts); }
void SyncEngine::setOfflineChosen(bool chosen) { assign(m_offlineChosen, chosen); }
void SyncEngine::setIdentity(std::optional<SyncIdentity> identity) { assign(m_identity, std::move(identity)); }
void SyncEngine::setLastBackfill(QStringList names) { assign(m_lastBackfill, std::move(names)); }
void SyncEngine::setRestoresUndone(int count) { assign(m_restoresUndone, count); }
void SyncEngine::clearOfflinePrompt() { assign(m_offlinePromptRequested, false); }

void SyncEngine::setSessionValues(std::optional<int> version, QSet<QString> features,
                                  std::optional<ProtocolRange> range,
                                  std::optional<BookingHealth> health, bool lost)
{
    // One announcement for the whole session.
    const bool differs = version != m_serverProtocolVersion || features != m_serverFeatures
        || range != m_serverProtocolRange || health != m_bookingHealth || lost != m_sessionLost;
    // All five members are written before the signal, so a slot can't see the new version beside
    // the old features. The comparison above has to come first, while the old values are still
    // there.
    m_sessionLost = lost;
    m_serverProtocolVersion = version;
    m_serverFeatures = std::move(features);
    m_serverProtocolRange = range;
    m_bookingHealth = std::move(health);
    if (differs)
        Q_EMIT changed();
}

void SyncEngine::setHasToken(const QUuid &storeID, bool hasToken)
{
    m_hasToken = std::pair(storeID, hasToken);
    // Clearing the flag also settles a race: if configure() stores a token before the first ask is
    // answered, the late answer finds nothing pending and is dropped instead of overwriting the
    // newer value.
    if (std::exchange(m_tokenPresencePending, false))
        Q_EMIT changed();
}

void SyncEngine::readTokenPresence()
{
    if (!m_identity)
        return;
    const QUuid storeID = m_identity->localStoreID;
    // Raised before the request, since the callback ignores its answer unless the flag is set.
    m_tokenPresencePending = true;
    m_tokens.token(storeID, [engine = QPointer(this), storeID](DeviceTokenStore::TokenResult result) {
        if (!engine || !engine->m_tokenPresencePending)
            return;
        // A failed read holds the other alternative, gives a null pointer here and counts as no
        // token.
        const auto *token = std::get_if<std::optional<QString>>(&result);
        engine->setHasToken(storeID, token && token->has_value());
    });
}

std::optional<QSet<QString>> SyncEngine::sessionFeatures() const
{
    // No value means no session yet; an empty set means a session that offered no features.
    if (!m_serverProtocolVersion)
        return std::nullopt;
    return m_serverFeatures;
}

bool SyncEngine::isConfigured() const
{
    if (!m_hasToken || !m_hasToken->second || m_repository.persistence().isClosed())
        return false;
    try {
        // The remembered answer belongs to one local store id. If the ledger now carries another,
        // the token doesn't count for it.
        return SyncLedger(m_repository).identity().localStoreID == m_hasToken->first;
    } catch (...) {
        return false;
    }
}

std::optional<QStringList> SyncEngine::capabilityCoverage() const
{
    if (m_repository.persistence().isClosed())
        return std::nullopt;
    try {
        const std::optional<QSet<QString>> coverage = SyncLedger(m_repository).capabilityCoverage();
        if (!coverage)
            return std::nullopt;
        return sorted(*coverage);
    } catch (...) {
        return std::nullopt;
    }
}

void SyncEngine::refreshCounts()
{
    try {
        setCounts(SyncLedger(m_repository).counts());
    } catch (...) {
        // The last counters stand.
    }
    try {
        setIdentity(SyncLedger(m_repository).identity());
    } catch (...) {
        setIdentity(std::nullopt);
    }
    // While a pass runs, the phase is left to it; only counters and identity are refreshed.
    if (m_isRunning)
        return;
    const SyncPhase::Kind kind = m_phase.kind();
    if (kind != SyncPhase::Kind::Synchronized && kind != SyncPhase::Kind::LocalChanges)
        return;
    // Conflicts win over waiting changes. With 0 conflicts, 2 pending and 1 failed the phase
    // becomes localChanges(3); with 1 conflict it becomes conflict(1) whatever is waiting.
    if (m_counts.conflicts >= 1) {
        setPhase(SyncPhase::conflict(m_counts.conflicts));
    } else if (const int waiting = m_counts.pending + m_counts.failed; waiting >= 1) {
        setPhase(SyncPhase::localChanges(waiting));
    } else if (kind == SyncPhase::Kind::LocalChanges && m_identity
               && m_identity->lastCompletedSyncAt) {
        // Nothing waits any more, so the phase returns to the completion time the ledger recorded.
        // Without such a time it stays as it is.
        setPhase(SyncPhase::synchronized(*m_identity->lastCompletedSyncAt));
    }
}

// `done` must be callable, as it is invoked without a check. If preparing the store fails, the
// token store is not touched and the error is queued on this object, so it is not delivered once
// the engine is destroyed.
void SyncEngine::configure(const QString &token, ConfigureDone done)
{
    SyncIdentity identity;
    try {
        identity = SyncLedger(m_repository).prepare();
    } catch (...) {
        // The answer always comes from the event loop.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error = std::current_exception()] { done(error); },
            Qt::QueuedConnection);
        return;
    }
    // A new token is proven by the next session only.
    m_sessionAccess.reset();
    m_tokens.setToken(token, identity.localStoreID,
                      [engine = QPointer(this), identity, done = std::move(done)](
                          std::optional<DeviceTokenError> error) {
        if (error) {
            done(std::make_exception_ptr(*error));
            return;
        }
        // The token is stored even if the engine is gone by now, so only the engine's own state is
        // skipped and `done` still hears of the success.
        if (engine) {
            engine->setHasToken(identity.localStoreID, true);
            engine->setIdentity(identity);
            if (engine->m_phase.kind() == SyncPhase::Kind::NotConfigured)
                engine->setPhase(SyncPhase::plain(SyncPhase::Kind::Idle));
        }
        done(nullptr);
    });
}

void SyncEngine::continueOffline()
{
    const bool differs = !m_offlineChosen || m_offlinePromptRequested;
    m_offlineChosen = true;
    m_offlinePromptRequested = false;
    if (differs)
        Q_EMIT changed();
}

std::optional<QString> SyncEngine::sideClientInstance() const
{
    // Callers dereference m_sessionAccess and m_serverProtocolVersion after getting an instance
    // id, relying on these checks. Removing one here means adding it to both client factories.
    if (m_isInvalidated || !m_sessionAccess || !m_serverProtocolVersion || !isConfigured())
        return std::nullopt;
    try {
        return SyncLedger(m_repository).identity().instanceID;
    } catch (...) {
        return std::nullopt;
    }
}

std::shared_ptr<const PetPhotoService> SyncEngine::photoClient() const
{
    // Photos came with protocol 3.
    const std::optional<QString> instance = sideClientInstance();
    if (!instance || *m_serverProtocolVersion < 3)
        return nullptr;
    return std::make_shared<const PetPhotoClient>(m_sessionAccess->endpoint, m_transport,
                                                  m_sessionAccess->token, *instance, *m_serverProtocolVersion);
}

std::shared_ptr<const ChangeHistoryPageSource> SyncEngine::changeHistoryClient() const
{
    const std::optional<QString> instance = sideClientInstance();
    if (!instance || !m_serverFeatures.contains(QStringLiteral("changeHistory")))
        return nullptr;
    return std::make_shared<const ChangeHistoryClient>(m_sessionAccess->endpoint, m_transport,
                                                       m_sessionAccess->token, *instance,
                                                       *m_serverProtocolVersion, sorted(m_serverFeatures));
}

void SyncEngine::invalidate()
{
    // The flag and the generation change before the cancel, so whatever the pass runs while ending
    // already sees an invalidated engine: no offline prompt and no follow-up.
    m_isInvalidated = true;
    m_sessionAccess.reset();
    ++m_generation;
    m_afterSaveTimer->stop();
    // The pass may end inside the cancel and let go of itself.
    if (const std::shared_ptr<Pass> pass = m_pass)
        pass->cancel();
}

void SyncEngine::ensureCurrent(int pass, const QUuid &storeID, bool cancelled) const
{
    // Tested first, so a pass that is both cancelled and stale reports the cancellation.
    if (cancelled)
        throw SyncCancellation();
    if (pass != m_generation || m_isInvalidated || m_repository.persistence().isClosed())
        throw SyncEngineError::staleSession();
    try {
        // A different id falls through to the throw below the block; thrown in here, it would be
        // swallowed by the catch.
        if (SyncLedger(m_repository).identity().localStoreID == storeID)
            return;
    } catch (...) {
        // An unreadable identity is another store as well.
    }
    throw SyncEngineError::staleSession();
}

qint64 SyncEngine::lastAssignedSequence() const
{
    if (m_repository.persistence().isClosed())
        return 0;
    try {
        const StoreMetadataMO *metadata = StoreMetadataAccess::fetch(m_repository.persistence().context());
        // The metadata holds the next number to hand out: a value of 8 means 7 was the last. The
        // fallback 0 never exceeds m_handledSequence, so an unreadable store starts no automatic
        // pass.
        return metadata ? metadata->nextMutationSequence() - 1 : 0;
    } catch (...) {
        return 0;
    }
}

void SyncEngine::run(bool checkOnly, bool quiet, PhaseDone done)
{
    // The running pass keeps the flags of its starter; `checkOnly` and `quiet` of a joining call
    // have no effect.
    if (m_pass) {
        m_pass->join(std::move(done));
        return;
    }
    // Taken before the pass starts, so later saves count as not handled. If it starts at 12 and a
    // save during it assigns 13, 12 is handled and 13 still calls for a pass. A check sends
    // nothing and leaves the mark alone.
    if (!checkOnly)
        m_passStartSequence = lastAssignedSequence();
    m_pass = std::make_shared<Pass>(*this, checkOnly,
                                    [this, checkOnly, quiet, done = std::move(done)](const SyncPhase &result) {
        passEnded(checkOnly, quiet, result, done);
    });
    m_pass->start();
}

void SyncEngine::passEnded(bool checkOnly, bool quiet, const SyncPhase &result, const PhaseDone &done)
{
    // Released first, so that a run() from here or from `done` starts a new pass instead of
    // joining the ended one.
    m_pass.reset();
    if (!checkOnly)
        m_handledSequence = std::max(m_handledSequence, m_passStartSequence);
    const bool unreachable = result.kind() == SyncPhase::Kind::Offline
        || result.kind() == SyncPhase::Kind::ServerUnavailable;
    if (unreachable && !m_offlineChosen && !m_isInvalidated && !quiet)
        assign(m_offlinePromptRequested, true);
    if (m_followUpRequested && !m_isInvalidated) {
        m_followUpRequested = false;
        // No follow-up against a server that was just out of reach. Otherwise `done` is handed on,
        // and the caller gets the phase of the follow-up instead of this one.
        if (!unreachable && m_handledSequence < lastAssignedSequence()) {
            run(false, true, done);
            return;
        }
    }
    if (done)
        done(result);
}

void SyncEngine::scheduleAfterSave(bool networkAvailable)
{
    if (!networkAvailable || m_isInvalidated || !isConfigured())
        return;
    if (m_handledSequence >= lastAssignedSequence())
        return;
    // A change saved during a pass may have missed its batches; passEnded() picks up the request.
    if (m_pass) {
        m_followUpRequested = true;
        return;
    }
    // A burst of commits restarts the wait each time: one pass after the last of them.
    m_afterSaveTimer->start(m_afterSaveDelay);
}

void SyncEngine::afterSaveElapsed()
{
    if (m_isInvalidated)
        return;
    // A pass may have been started by hand while the timer ran, so the conditions are tested
    // again.
    if (m_pass) {
        m_followUpRequested = true;
        return;
    }
    // Such a pass may also have ended already and covered the changes; then nothing is left to do.
    if (m_handledSequence < lastAssignedSequence())
        run(false, true);
}

#include "moc_SyncEngine.cpp"
