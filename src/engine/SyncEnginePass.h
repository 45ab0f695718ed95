#pragma once

#include "domain/sync/SyncEntityType.h"
#include "engine/SyncEngine.h"
#include "engine/client/SyncCancellation.h"
#include "engine/client/SyncClient.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/SessionResponse.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

struct ChangesResponse;
struct PushResponse;
struct PushRoundSummary;

/**
 * One sync pass as a chain of steps on the main thread: each request answers through a
 * callback that first checks the pass is still current, then runs the next step. Every
 * failure ends in a phase; the pass never throws to its caller. Steps of the pass itself
 * live in SyncEnginePass.cpp, coverage and the exchanges in SyncEngineExchange.cpp.
 */
class SyncEngine::Pass : public std::enable_shared_from_this<SyncEngine::Pass>
{
public:
    /** Runs once with the phase the pass ended with. */
    using Ended = std::function<void(const SyncPhase &)>;

    Pass(SyncEngine &engine, bool checkOnly, Ended ended);

    /** Starts from the event loop, never inside the caller's call. */
    void start();
    /** `done` gets the phase this pass ends with. */
    void join(PhaseDone done);
    /** The engine was invalidated: the request in flight ends as a cancellation. */
    void cancel();
    /** The engine is going away; nothing of the pass reaches it any more. */
    void detach();

private:
    // One push and pull exchange.
    struct Exchange
    {
        QSet<QUuid> excluded;
        QSet<QUuid> waitingOnTrash;
        int pushRounds = 0;
        int trashHeldAtStart = 0;
        QList<PushOperation> batch;
        qint64 cursor = 0;
        std::optional<qint64> upperBound;
        int acknowledged = 0;
    };
    // Filling in data capabilities the store does not cover yet.
    struct Backfill
    {
        QSet<QString> covered;
        QSet<QString> missing;
        qint64 cursor = 0;
        qint64 limit = 0;
    };

    // SyncEnginePass.cpp
    void begin();
    void proveIdentity(const QString &token);
    void openSession();
    void useSession(const SessionResponse &session);
    void exchangeEnded(int acknowledged);
    void finalPhase();
    void end(SyncPhase phase);
    void fail(const std::exception_ptr &error);
    void close();
    /** Puts the pass's Deferred commits on the disk; a failure is logged, not thrown. */
    void syncCommits();
    void ensureCurrent() const;
    /** Runs a step unless the pass is over; whatever it throws ends the pass. */
    template <typename Step>
    void guarded(Step &&step);
    /** The callback of a request: a failure ends the pass, an answer goes on with `next`. */
    template <typename T, typename Next>
    SyncClient::Done<T> resume(Next next);

    // SyncEngineExchange.cpp
    void reconcileCoverage();
    void requestBackfillPage();
    void applyBackfillPage(const ChangesResponse &page);
    void startExchange();
    void pushNext();
    void sendBatch();
    void applyPushAnswer(const PushResponse &response);
    /** The exchange once the answer `summary` tells of is recorded. */
    Exchange answeredExchange(const PushRoundSummary &summary) const;
    void pushFailed(const std::exception_ptr &error);
    void pull();
    void requestPullPage();
    void requestPullPage(qint64 after, std::optional<qint64> until);
    void applyPullPage(const ChangesResponse &page);

    SyncEngine *m_engine;
    bool m_checkOnly;
    Ended m_ended;
    QList<PhaseDone> m_joiners;
    bool m_over = false;
    bool m_cancelled = false;
    std::shared_ptr<SyncCancelHandle> m_handle;

    int m_number = 0;
    QUuid m_storeID;
    std::optional<SyncClient> m_client;
    std::optional<SessionAccess> m_access;
    SessionResponse m_session;
    QSet<QString> m_features;
    QSet<SyncEntityType> m_held;
    QSet<qint64> m_allowedSchemas;
    int m_exchanges = 0;
    Exchange m_exchange;
    Backfill m_backfill;
};

template <typename Step>
void SyncEngine::Pass::guarded(Step &&step)
{
    if (!m_engine || m_over)
        return;
    try {
        step();
    } catch (...) {
        fail(std::current_exception());
    }
}

template <typename T, typename Next>
SyncClient::Done<T> SyncEngine::Pass::resume(Next next)
{
    return [self = shared_from_this(), next = std::move(next)](SyncClientResult<T> result) {
        self->m_handle.reset();
        self->guarded([&] {
            if (const auto *error = std::get_if<SyncClientError>(&result))
                throw *error;
            if (std::holds_alternative<SyncCancellation>(result))
                throw SyncCancellation();
            self->ensureCurrent();
            next(std::get<T>(result));
        });
    };
}
