#pragma once

#include "engine/SyncPhase.h"
#include "engine/client/ProvenSyncEndpoint.h"
#include "engine/client/RetryPolicy.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/ledger/SyncCounts.h"
#include "engine/ledger/SyncIdentity.h"
#include "sync/protocol/BookingHealth.h"
#include "sync/protocol/ProtocolRange.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ChangeHistoryPageSource;
class CRMRepository;
class DeviceTokenStore;
class PetPhotoService;
class QTimer;
class SyncTransport;

/**
 * Keeps one open store in step with the salon's sync server: one pass at a time on the main
 * thread, an asynchronous state machine over the sync client. Every ledger step of a pass is
 * its own commit; after every network wait the pass checks that the engine, the store and
 * its local store id are still the ones it started with, and stops without writing otherwise.
 * Created only for a sync-test or production store with a matching enrollment; invalidate()
 * before the store closes.
 */
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    using PhaseDone = std::function<void(const SyncPhase &)>;
    using Clock = std::function<QDateTime()>;
    /** No error when the token was stored. */
    using ConfigureDone = std::function<void(std::exception_ptr)>;

    /**
     * `formatTag` is the identity proof's first signed line. Reads the counters at once and
     * asks the token store once whether this store has a device token.
     */
    SyncEngine(CRMRepository &repository, SyncEndpoint endpoint,
               std::shared_ptr<SyncTransport> transport, DeviceTokenStore &tokens,
               QString formatTag, QObject *parent = nullptr);
    ~SyncEngine() override;

    // Observable state; changed() fires only when a value really changes.
    const SyncPhase &phase() const { return m_phase; }
    const SyncCounts &counts() const { return m_counts; }
    const std::optional<SyncIdentity> &identity() const { return m_identity; }
    bool isRunning() const { return m_isRunning; }
    bool offlineChosen() const { return m_offlineChosen; }
    bool offlinePromptRequested() const { return m_offlinePromptRequested; }
    /** The screens clear the request once they asked. */
    void clearOfflinePrompt();
    std::optional<int> serverProtocolVersion() const { return m_serverProtocolVersion; }
    const QSet<QString> &serverFeatures() const { return m_serverFeatures; }
    /** The server's features, only once a session of this engine succeeded. */
    std::optional<QSet<QString>> sessionFeatures() const;
    const std::optional<BookingHealth> &bookingHealth() const { return m_bookingHealth; }
    /**
     * A session succeeded in this run, but the server's identity could not be proven since: what
     * it offered is no longer used until a session succeeds again.
     */
    bool sessionLost() const { return m_sessionLost; }
    const std::optional<ProtocolRange> &serverProtocolRange() const { return m_serverProtocolRange; }
    /** Sorted; the capabilities the last completed backfill filled in. */
    const QStringList &lastBackfill() const { return m_lastBackfill; }
    /**
     * Trash entries this device restored that the server's trash took back since the engine
     * started: their cards are in the trash again.
     */
    int restoresUndone() const { return m_restoresUndone; }

    const SyncEndpoint &endpoint() const { return m_endpoint; }
    CRMRepository &repository() const { return m_repository; }

    /**
     * The server's pet photos with this session's proven endpoint and token; none until a
     * session at protocol 3 or later succeeded, or without a token or instance id.
     */
    std::shared_ptr<const PetPhotoService> photoClient() const;
    /**
     * The server's change history with this session's proven endpoint and token, carrying the
     * session's features as capabilities; none unless a session succeeded, the server offers
     * "changeHistory" and there is a token and an instance id.
     */
    std::shared_ptr<const ChangeHistoryPageSource> changeHistoryClient() const;

    /** A device token is stored for this store's identity; kept in memory, no keychain read. */
    bool isConfigured() const;
    /**
     * False while the first ask for the device token has not been answered, when isConfigured()
     * may still turn true; changed() announces the answer.
     */
    bool tokenPresenceKnown() const { return !m_tokenPresencePending; }
    /** The store's recorded coverage, sorted; none when the store is closed or nothing is recorded. */
    std::optional<QStringList> capabilityCoverage() const;

    /** Re-reads counters and identity and adjusts a resting phase. */
    void refreshCounts();
    /** Prepares the store for sync and stores the device token for it. */
    void configure(const QString &token, ConfigureDone done);
    /** The user keeps working without the server. */
    void continueOffline();
    /** The store is closing: nothing starts any more and a running pass stops at its next check. */
    void invalidate();

    /**
     * Runs a pass, or joins the running one and gets its phase. `checkOnly` only checks the
     * connection; `quiet` raises no offline prompt. `done` may be empty.
     */
    void run(bool checkOnly, bool quiet, PhaseDone done = {});
    /** After a commit: a quiet pass after the delay when there are new local changes. */
    void scheduleAfterSave(bool networkAvailable);

    /**
     * Throws SyncCancellation when the pass was cancelled, SyncEngineError::staleSession unless
     * `pass` is still the engine's generation, the engine is not invalidated, the store is open
     * and the ledger still carries `storeID`.
     */
    void ensureCurrent(int pass, const QUuid &storeID, bool cancelled = false) const;
    /** Raised by every invalidation; a pass compares it to the value it started with. */
    int generation() const { return m_generation; }
    bool isInvalidated() const { return m_isInvalidated; }

    // For tests and benchmarks.
    void setRetryPolicy(RetryPolicy retry) { m_retry = std::move(retry); }
    void setAfterSaveDelay(std::chrono::milliseconds delay) { m_afterSaveDelay = delay; }
    /** The time a completed pass shows when the ledger recorded none. */
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /** The last mutation sequence the outbox assigned; 0 for a closed or unreadable store. */
    qint64 lastAssignedSequence() const;

Q_SIGNALS:
    /** Any observable value changed. */
    void changed();

private:
    class Pass;

    static QStringList sorted(const QSet<QString> &names);
    /** Stores `value` and announces it only when it differs. */
    template <typename T>
    void assign(T &member, T value);
    void setPhase(SyncPhase phase);
    void setRunning(bool running);
    void setCounts(SyncCounts counts);
    void setOfflineChosen(bool chosen);
    void setIdentity(std::optional<SyncIdentity> identity);
    /**
     * What a session of this engine offered; none of it before the store was bound. `lost`
     * once the server's identity failed after a session.
     */
    void setSessionValues(std::optional<int> version, QSet<QString> features,
                          std::optional<ProtocolRange> range, std::optional<BookingHealth> health,
                          bool lost);
    void setLastBackfill(QStringList names);
    void setRestoresUndone(int count);
    void setHasToken(const QUuid &storeID, bool hasToken);
    void readTokenPresence();
    /** The starter's part once its pass ended: follow-up and offline prompt. */
    void passEnded(bool checkOnly, bool quiet, const SyncPhase &result, const PhaseDone &done);
    void afterSaveElapsed();
    /** The instance id of a session whose endpoint and token side clients may use; none otherwise. */
    std::optional<QString> sideClientInstance() const;

    CRMRepository &m_repository;
    SyncEndpoint m_endpoint;
    std::shared_ptr<SyncTransport> m_transport;
    DeviceTokenStore &m_tokens;
    QString m_formatTag;
    RetryPolicy m_retry;

    SyncPhase m_phase = SyncPhase::plain(SyncPhase::Kind::Idle);
    SyncCounts m_counts;
    std::optional<SyncIdentity> m_identity;
    bool m_isRunning = false;
    bool m_offlineChosen = false;
    bool m_offlinePromptRequested = false;
    std::optional<int> m_serverProtocolVersion;
    QSet<QString> m_serverFeatures;
    // What the last successful session proved: side clients send the token only there.
    struct SessionAccess
    {
        ProvenSyncEndpoint endpoint;
        QString token;
    };
    std::optional<SessionAccess> m_sessionAccess;
    std::optional<BookingHealth> m_bookingHealth;
    bool m_sessionLost = false;
    std::optional<ProtocolRange> m_serverProtocolRange;
    QStringList m_lastBackfill;
    int m_restoresUndone = 0;

    std::chrono::milliseconds m_afterSaveDelay{2000};
    int m_generation = 0;
    bool m_isInvalidated = false;
    qint64 m_handledSequence = 0;
    qint64 m_passStartSequence = 0;
    bool m_followUpRequested = false;
    // Whether the keychain holds a token, for the local store id it was asked for.
    std::optional<std::pair<QUuid, bool>> m_hasToken;
    bool m_tokenPresencePending = false;
    Clock m_clock;
    QTimer *m_afterSaveTimer = nullptr;
    std::shared_ptr<Pass> m_pass;
};
