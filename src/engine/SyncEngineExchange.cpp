#include "engine/SyncEnginePass.h"

#include "base/app/Logging.h"
#include "domain/sync/SyncCapabilities.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngineError.h"
#include "engine/ledger/SyncLedger.h"
#include "persistence/store/DeferredDurability.h"
#include "persistence/stores/PersistenceController.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int exchangeBatchSize = 50;
constexpr int exchangeMaxPushRounds = 200;
constexpr int exchangePageSize = 100;
// Coverage is recorded and backfilled only from this protocol on.
constexpr qint64 exchangeCoverageProtocol = 5;

// A page never moves the cursor backwards, and one that says there is more must move it
// forwards, or asking again would loop.
void exchangeRequireAdvance(const ChangesResponse &page, qint64 after)
{
    if (page.nextCursor < after || (page.hasMore && page.nextCursor <= after))
        throw SyncEngineError::cursorNotAdvancing();
}

// The push preparations, push results and pulled pages of a pass are committed without a sync
// each; the pass syncs them once when it ends, and any later synced save takes them along. A
// power cut before that may lose the last of them, which the protocol redoes: an operation
// whose preparation or result was lost is pending again, or left sending until the next pass
// returns it to pending, and goes again with the same id and request, which the server
// answers with "replayed"; a batch's results share their commit with the next batch's
// preparation, and are lost only with it; a lost page takes its cursor with it, so it is asked
// for again; a backfill records its coverage only with its last page and starts over without it.
DeferredDurability exchangeDeferredCommit(CRMRepository &repository)
{
    return DeferredDurability(repository.persistence().context());
}

} // namespace

void SyncEngine::Pass::reconcileCoverage()
{
    if (m_session.protocolVersion < exchangeCoverageProtocol) {
        startExchange();
        return;
    }
    CRMRepository &repository = m_engine->m_repository;
    const qint64 cursor = SyncLedger(repository).identity().cursor;
    const std::optional<QSet<QString>> recorded = SyncLedger(repository).capabilityCoverage();
    const QSet<QString> offered = SyncCapabilities::dataCapabilities() & m_features;
    const auto record = [&](const QSet<QString> &names) {
        SyncLedger(repository).setCapabilityCoverage(names, m_storeID);
    };

    // A store that never pulled gets everything offered through its first pull.
    if (cursor == 0) {
        if (recorded != offered)
            record(offered);
        startExchange();
        return;
    }
    QSet<QString> covered = recorded.value_or(SyncCapabilities::legacyDataCoverage());
    const QSet<QString> vanished = covered - offered;
    if (!recorded || !vanished.isEmpty()) {
        // Dropped, so that it is filled in again when the server offers it once more.
        covered -= vanished;
        record(covered);
    }
    const QSet<QString> missing = offered - covered;
    if (missing.isEmpty()) {
        startExchange();
        return;
    }
    m_engine->setPhase(SyncPhase::plain(SyncPhase::Kind::Receiving));
    m_backfill = Backfill{covered, missing, 0, cursor};
    requestBackfillPage();
}

void SyncEngine::Pass::requestBackfillPage()
{
    const SyncQuery query{{u"after"_s, QString::number(m_backfill.cursor)},
                          {u"limit"_s, QString::number(exchangePageSize)},
                          {u"until"_s, QString::number(m_backfill.limit)},
                          {u"backfill"_s, sorted(m_backfill.missing).join(u',')}};
    m_handle = m_client->changes(query, m_session.instanceID,
                                 resume<ChangesResponse>([this](const ChangesResponse &page) {
        applyBackfillPage(page);
    }));
}

void SyncEngine::Pass::applyBackfillPage(const ChangesResponse &page)
{
    exchangeRequireAdvance(page, m_backfill.cursor);
    std::optional<QSet<QString>> completing;
    if (!page.hasMore)
        completing = m_backfill.covered | m_backfill.missing;
    CRMRepository &repository = m_engine->m_repository;
    {
        const DeferredDurability deferred = exchangeDeferredCommit(repository);
        SyncLedger(repository, m_features).applyBackfill(page, completing, m_storeID);
    }
    if (page.hasMore) {
        m_backfill.cursor = page.nextCursor;
        requestBackfillPage();
        return;
    }
    const QStringList filled = sorted(m_backfill.missing);
    m_engine->setLastBackfill(filled);
    qCInfo(lcSync, "Backfill done: %s", qUtf8Printable(filled.join(u',')));
    startExchange();
}

void SyncEngine::Pass::startExchange()
{
    m_engine->setPhase(SyncPhase::plain(SyncPhase::Kind::Sending));
    m_exchange = Exchange();
    m_exchange.trashHeldAtStart = SyncLedger(m_engine->m_repository).trashHeldOperationCount();
    pushNext();
}

void SyncEngine::Pass::pushNext()
{
    {
        const DeferredDurability deferred = exchangeDeferredCommit(m_engine->m_repository);
        m_exchange.batch = SyncLedger(m_engine->m_repository)
                               .preparePush(m_exchange.excluded, exchangeBatchSize, m_storeID,
                                            m_held, m_allowedSchemas);
    }
    sendBatch();
}

void SyncEngine::Pass::sendBatch()
{
    if (m_exchange.batch.isEmpty()) {
        pull();
        return;
    }
    try {
        m_handle = m_client->push(PushRequest{m_exchange.batch}, m_session.instanceID,
                                  [self = shared_from_this()](SyncClientResult<PushResponse> result) {
            self->m_handle.reset();
            self->guarded([&] {
                if (const auto *error = std::get_if<SyncClientError>(&result)) {
                    self->pushFailed(std::make_exception_ptr(*error));
                    return;
                }
                if (std::holds_alternative<SyncCancellation>(result)) {
                    self->pushFailed(std::make_exception_ptr(SyncCancellation()));
                    return;
                }
                self->ensureCurrent();
                self->applyPushAnswer(std::get<PushResponse>(result));
            });
        });
    } catch (...) {
        // The body could not be encoded.
        pushFailed(std::current_exception());
    }
}

void SyncEngine::Pass::pushFailed(const std::exception_ptr &error)
{
    try {
        ensureCurrent();
    } catch (...) {
        // The store changed under the request: nothing is reverted.
        std::rethrow_exception(error);
    }
    CRMRepository &repository = m_engine->m_repository;
    SyncLedger(repository).revertSending(m_exchange.batch, u"transport"_s, m_storeID);
    std::rethrow_exception(error);
}

void SyncEngine::Pass::applyPushAnswer(const PushResponse &response)
{
    CRMRepository &repository = m_engine->m_repository;
    // The answer is written together with the next batch, a commit less per batch; what the
    // exchange learns from it is kept once that is written.
    Exchange answered;
    const SyncLedger::PushStep step = [&] {
        const DeferredDurability deferred = exchangeDeferredCommit(repository);
        const auto next = [&](const PushRoundSummary &summary) -> std::optional<QSet<QUuid>> {
            answered = answeredExchange(summary);
            // A server that stops part-way through a batch is given the rest in the next one,
            // as long as each batch gets something settled.
            const bool stalled = summary.notProcessed > 0 && summary.settled() == 0;
            if (summary.retryLater || stalled || answered.pushRounds >= exchangeMaxPushRounds)
                return std::nullopt;
            return answered.excluded;
        };
        return SyncLedger(repository, m_features)
            .applyPushResultsAndPrepare(response.results, m_exchange.batch, m_storeID, next,
                                        exchangeBatchSize, m_held, m_allowedSchemas);
    }();
    m_exchange = std::move(answered);
    m_exchange.batch = step.batch;
    if (step.summary.restoresUndone > 0)
        m_engine->setRestoresUndone(m_engine->m_restoresUndone + step.summary.restoresUndone);
    if (step.preparationFailed)
        std::rethrow_exception(step.preparationFailed);
    sendBatch();
}

SyncEngine::Pass::Exchange SyncEngine::Pass::answeredExchange(const PushRoundSummary &summary) const
{
    Exchange answered = m_exchange;
    answered.excluded |= summary.dependencyMissing;
    answered.waitingOnTrash |= summary.heldInTrash;
    if (summary.trashChanged) {
        // Those operations may be offered again.
        answered.excluded -= answered.waitingOnTrash;
        answered.waitingOnTrash.clear();
    }
    ++answered.pushRounds;
    return answered;
}

void SyncEngine::Pass::pull()
{
    m_engine->setPhase(SyncPhase::plain(SyncPhase::Kind::Receiving));
    CRMRepository &repository = m_engine->m_repository;
    SyncLedger(repository).retryParkedEvents(m_storeID);
    m_exchange.cursor = SyncLedger(repository).identity().cursor;
    m_exchange.upperBound.reset();
    requestPullPage();
}

void SyncEngine::Pass::requestPullPage()
{
    requestPullPage(m_exchange.cursor, m_exchange.upperBound);
}

void SyncEngine::Pass::requestPullPage(qint64 after, std::optional<qint64> until)
{
    SyncQuery query{{u"after"_s, QString::number(after)},
                    {u"limit"_s, QString::number(exchangePageSize)}};
    if (until)
        query.append({u"until"_s, QString::number(*until)});
    m_handle = m_client->changes(query, m_session.instanceID,
                                 resume<ChangesResponse>([this](const ChangesResponse &page) {
        applyPullPage(page);
    }));
}

void SyncEngine::Pass::applyPullPage(const ChangesResponse &page)
{
    exchangeRequireAdvance(page, m_exchange.cursor);
    // The next page is asked for before this one is written, so that the server makes and sends
    // it meanwhile. Its request depends only on this page; it is answered once this page is
    // written, and dropped with the pass if writing fails.
    if (page.hasMore)
        requestPullPage(page.nextCursor, page.highWatermark);
    CRMRepository &repository = m_engine->m_repository;
    const PullPageSummary summary = [&] {
        const DeferredDurability deferred = exchangeDeferredCommit(repository);
        return SyncLedger(repository, m_features).applyChanges(page, m_exchange.cursor, m_storeID);
    }();
    m_exchange.acknowledged += int(summary.acknowledged);
    if (page.hasMore) {
        m_exchange.upperBound = page.highWatermark;
        m_exchange.cursor = page.nextCursor;
        return;
    }
    if (m_exchange.trashHeldAtStart > 0
        && SyncLedger(repository).trashHeldOperationCount() < m_exchange.trashHeldAtStart)
        m_exchange.acknowledged += 1;
    exchangeEnded(m_exchange.acknowledged);
}
