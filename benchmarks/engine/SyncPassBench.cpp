#include "base/json/JsonObjectWriter.h"
#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "domain/sync/MutationOrigin.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "platform/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "engine/SyncEngine.h"
#include "engine/client/RetryPolicy.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/payloads/ClientPayloadV1.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int syncPassBenchRecords = 10'000;
const QString syncPassBenchTokenEmpfang = QString(43, u'E');
const QString syncPassBenchTokenSalon = QString(43, u'S');

// Runs the event loop until `start` has called the function it was handed.
template <typename Result>
Result syncPassBenchAwait(const std::function<void(std::function<void(Result)>)> &start)
{
    std::optional<Result> result;
    QEventLoop loop;
    start([&](Result value) {
        result = std::move(value);
        loop.quit();
    });
    if (!result)
        loop.exec();
    return std::move(*result);
}

// One computer of the salon: a sync-test store on disk, its repository and its engine.
class SyncPassBenchDevice
{
public:
    SyncPassBenchDevice(const VelmoEnrollment &enrollment, const QString &token)
        : persistence(StoreModel::schema(), StoreLocation::onDisk(dir.filePath(u"Store/Tandor.sqlite"_s)),
                      StoreEnvironment::SyncTest, QDateTime::currentDateTimeUtc(), AppFlavor::Development,
                      PersistenceController::MissingStorePolicy::Create),
          repository(persistence),
          engine(repository, SyncEndpoint::fromEnrollment(enrollment),
                 std::make_shared<QtSyncTransport>(30, enrollment.tlsAnchorSHA256), tokens,
                 QString(UserDefaults::identityProofFormatTag.defaultValue))
    {
        RetryPolicy retry = RetryPolicy::standard();
        retry.wait = [](std::chrono::milliseconds, std::function<void()> elapsed) {
            elapsed();
            return std::function<void()>([] {});
        };
        engine.setRetryPolicy(retry);
        const std::exception_ptr failure = syncPassBenchAwait<std::exception_ptr>(
            [&](auto done) { engine.configure(token, std::move(done)); });
        if (failure)
            std::rethrow_exception(failure);
    }
    ~SyncPassBenchDevice() { engine.invalidate(); }

    SyncPhase sync()
    {
        return syncPassBenchAwait<SyncPhase>([&](auto done) {
            engine.run(false, true, [done](const SyncPhase &phase) { done(phase); });
        });
    }

    /** One commit queueing a create per client. */
    void createClients(int count)
    {
        repository.performCommit(MutationOrigin::User, [count](const CommitContext &commit) {
            for (int index = 0; index < count; ++index)
                CRMRepository::stageNewClient(QUuid::createUuid(),
                                              {u"Kundin "_s + QString::number(index), u"Köln"_s, std::nullopt},
                                              {}, false, commit);
        });
    }

    QTemporaryDir dir;
    PersistenceController persistence;
    CRMRepository repository;
    InMemoryKeychain keychain;
    DeviceTokenStore tokens{keychain, StoreEnvironment::SyncTest};
    SyncEngine engine;
};

// The salon's server on 127.0.0.1 over TLS with its dataset and two paired computers. It keeps
// connections open as an HTTP/1.1 server does, unless told to close each after its answer.
struct SyncPassBenchSalon
{
    explicit SyncPassBenchSalon(bool keepsConnections = true)
    {
        if (!server.listen())
            throw std::runtime_error("the test server cannot listen");
        server.setKeepsConnections(keepsConnections);
        salon.serveDataset(dataset);
        dataset.addDevice(syncPassBenchTokenEmpfang, u"device-empfang"_s, u"Empfang"_s);
        dataset.addDevice(syncPassBenchTokenSalon, u"device-salon"_s, u"Salon"_s);
    }

    TestSyncCertificates certificates;
    TestSyncServer server{certificates};
    TestSalonServer salon{server, certificates};
    TestSalonDataset dataset;
};

void syncPassBenchRequireSynchronized(benchmark::State &state, const SyncPhase &phase)
{
    if (phase.kind() != SyncPhase::Kind::Synchronized)
        state.SkipWithError("the pass did not end synchronized");
}

// One pass that pushes 10,000 new clients in 200 batches and reads back their echoes; the
// argument 0 has every request open its own TLS connection.
void BM_PushTenThousandMutations(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SyncPassBenchSalon salon(state.range(0) != 0);
        SyncPassBenchDevice empfang(salon.salon.enrollment(), syncPassBenchTokenEmpfang);
        empfang.createClients(syncPassBenchRecords);
        state.ResumeTiming();

        syncPassBenchRequireSynchronized(state, empfang.sync());

        state.PauseTiming();
        if (salon.dataset.head() != syncPassBenchRecords)
            state.SkipWithError("the server did not take every mutation");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * syncPassBenchRecords);
}
BENCHMARK(BM_PushTenThousandMutations)
    ->ArgName("kept_connections")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// A fresh computer's first pass pulls 10,000 clients in 100 pages.
void BM_PullTenThousandEventsIntoAFreshDevice(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SyncPassBenchSalon salon;
        for (int index = 0; index < syncPassBenchRecords; ++index) {
            const QUuid id = QUuid::createUuid();
            ClientPayloadV1 client;
            client.id = id;
            client.displayName = u"Kundin "_s + QString::number(index);
            client.city = u"Köln"_s;
            client.createdAt = client.updatedAt = QDateTime::currentDateTimeUtc();
            client.localVersion = 1;
            salon.dataset.write(u"client"_s, id, client.toJson().toValue());
        }
        SyncPassBenchDevice fresh(salon.salon.enrollment(), syncPassBenchTokenSalon);
        state.ResumeTiming();

        syncPassBenchRequireSynchronized(state, fresh.sync());

        state.PauseTiming();
        if (fresh.persistence.context().count(ClientMO::entityName) != syncPassBenchRecords)
            state.SkipWithError("the device did not take every event");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * syncPassBenchRecords);
}
BENCHMARK(BM_PullTenThousandEventsIntoAFreshDevice)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A pass of a computer with 10,000 synchronized clients and nothing new on either side; the
// requests counter shows the round trips the time includes.
void BM_PassWithNothingToDo(benchmark::State &state)
{
    SyncPassBenchSalon salon;
    SyncPassBenchDevice empfang(salon.salon.enrollment(), syncPassBenchTokenEmpfang);
    empfang.createClients(syncPassBenchRecords);
    syncPassBenchRequireSynchronized(state, empfang.sync());
    const qsizetype requestsBefore = salon.server.requests().size();

    for (auto _ : state)
        syncPassBenchRequireSynchronized(state, empfang.sync());

    state.counters["requests"] = benchmark::Counter(
        double(salon.server.requests().size() - requestsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PassWithNothingToDo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
