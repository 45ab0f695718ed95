// Figures of the application's model on a synthetic file store (5,000 clients, 8,000 pets,
// 100,000 visits, 20,000 pet facts): opening it, one visit update with its outbox row in one
// commit (fsync included), and mapping all clients to records with batched reads. The
// "selects" counter is the number of queries one run sends to the store.

#include "SyntheticStore.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/RecordMapping.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the queries of the store the connection runs while it lives; filling the temporary
// tables of long id lists is not counted.
class StatementCounter
{
public:
    explicit StatementCounter(StoreContext &context) : m_handle(context.database().handle())
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    qint64 count() const { return m_count; }

private:
    static int traced(unsigned, void *self, void *, void *sql)
    {
        if (qstrncmp(static_cast<const char *>(sql), "SELECT", 6) == 0)
            ++static_cast<StatementCounter *>(self)->m_count;
        return 0;
    }

    sqlite3 *m_handle;
    qint64 m_count = 0;
};

StoreMetadataMO *metadataOf(StoreContext &context)
{
    return context
        .fetch<StoreMetadataMO>({StoreMetadataMO::entityName,
                                 Condition::equals(u"key"_s, StoreMetadataMO::mainKey), {}, 1})
        .value(0);
}

void BM_OpenModelStore(benchmark::State &state)
{
    const QString path = SyntheticStore::shared().path;
    for (auto _ : state) {
        StoreContext context(StoreModel::schema(), path);
        benchmark::DoNotOptimize(metadataOf(context));
        state.PauseTiming();
        context.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenModelStore)->Unit(benchmark::kMillisecond);

void BM_VisitUpdateWithOutboxRow(benchmark::State &state)
{
    const SyntheticStore &store = SyntheticStore::shared();
    StoreContext context(StoreModel::schema(), store.path);
    StoreMetadataMO *metadata = metadataOf(context);
    StatementCounter counter(context);
    qint64 round = 0;
    for (auto _ : state) {
        const QUuid id = store.visitIDs[int(round * 7'919 % store.visitIDs.size())];
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000 + ++round, QTimeZone::utc());
        auto *visit = context.fetch<VisitMO>({VisitMO::entityName, Condition::equals(u"id"_s, id)}).value(0);
        visit->setVisitNote(u"Runde "_s + QString::number(round));
        visit->setUpdatedAt(now);
        visit->setLocalVersion(visit->localVersion() + 1);
        OutboxWriter::enqueue(visit->makePayload(false, false), MutationOperation::Update,
                              {u"visitNote"_s}, visit->serverRevision(), visit->localVersion(),
                              {context, *metadata, now, MutationOrigin::User});
        context.save();
    }
    state.counters["selects"] =
        benchmark::Counter(double(counter.count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VisitUpdateWithOutboxRow)->Unit(benchmark::kMillisecond);

void BM_MapAllClientsToRecords(benchmark::State &state)
{
    StoreContext context(StoreModel::schema(), SyntheticStore::shared().path);
    StatementCounter counter(context);
    qsizetype mapped = 0;
    for (auto _ : state) {
        const auto clients = context.fetch<ClientMO>({ClientMO::entityName});
        const QList<ClientRecord> records = RecordMapping::clientRecords(clients);
        mapped = records.size();
        benchmark::DoNotOptimize(records);
        state.PauseTiming();
        context.reset(); // every run reads the rows afresh
        state.ResumeTiming();
    }
    state.counters["clients"] = double(mapped);
    state.counters["selects"] =
        benchmark::Counter(double(counter.count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapAllClientsToRecords)->Unit(benchmark::kMillisecond);

} // namespace
