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
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int syncPassBenchRecords = 10'000;
const QString syncPassBenchTokenEmpfang = QString(43, u'E');
const QString syncPassBenchTokenSalon = QString(43, u'S');

double syncPassBenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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

    /**
     * A pass with the moments it started, began sending and receiving, and ended, on the clock
     * and in processor time of this thread, which runs the engine (the server has its own): on
     * a busy machine the processor time still tells what the pass itself did.
     */
    struct Pass
    {
        struct Moment
        {
            Clock::time_point wall = Clock::now();
            double cpu = syncPassBenchThreadSeconds();
        };

        SyncPhase phase;
        Moment start;
        std::optional<Moment> sending;
        std::optional<Moment> receiving;
        Moment end;

        /** From the first push request's preparation to the last answer acknowledged. */
        Moment pushStart() const { return sending.value_or(end); }
        Moment pushEnd() const { return receiving.value_or(end); }
        /** From the first pulled page to the end of the pass. */
        Moment pullStart() const { return receiving.value_or(end); }

        static double seconds(const Moment &from, const Moment &to)
        {
            return std::chrono::duration<double>(to.wall - from.wall).count();
        }
        static double cpuSeconds(const Moment &from, const Moment &to) { return to.cpu - from.cpu; }
    };

    Pass sync()
    {
        Pass pass;
        const QMetaObject::Connection watch = QObject::connect(&engine, &SyncEngine::changed, [&] {
            const SyncPhase::Kind kind = engine.phase().kind();
            if (kind == SyncPhase::Kind::Sending && !pass.sending)
                pass.sending.emplace();
            if (kind == SyncPhase::Kind::Receiving && !pass.receiving)
                pass.receiving.emplace();
        });
        pass.start = {};
        pass.phase = syncPassBenchAwait<SyncPhase>([&](auto done) {
            engine.run(false, true, [done](const SyncPhase &phase) { done(phase); });
        });
        pass.end = {};
        QObject::disconnect(watch);
        return pass;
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

// The salon's server on 127.0.0.1 over TLS with its dataset and two paired computers, on a
// thread of its own as a real server is another process: the devices' passes are timed on the
// main thread. It keeps connections open as an HTTP/1.1 server does, unless told to close each
// after its answer. Everything that touches the server runs on its thread through onServer().
class SyncPassBenchSalon
{
public:
    struct Server
    {
        TestSyncCertificates certificates;
        TestSyncServer server{certificates};
        TestSalonServer salon{server, certificates};
        TestSalonDataset dataset;
    };

    explicit SyncPassBenchSalon(bool keepsConnections = true)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        onServer([&](Server &) {
            m_server = std::make_unique<Server>();
            if (!m_server->server.listen())
                throw std::runtime_error("the test server cannot listen");
            m_server->server.setKeepsConnections(keepsConnections);
            m_server->salon.serveDataset(m_server->dataset);
            m_server->dataset.addDevice(syncPassBenchTokenEmpfang, u"device-empfang"_s, u"Empfang"_s);
            m_server->dataset.addDevice(syncPassBenchTokenSalon, u"device-salon"_s, u"Salon"_s);
        });
    }
    ~SyncPassBenchSalon()
    {
        // Its sockets belong to the server's thread and go there.
        onServer([&](Server &) { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    VelmoEnrollment enrollment()
    {
        return onServer([](Server &server) { return server.salon.enrollment(); });
    }

    /** Runs `work` with the server on its thread and returns what it returns. */
    template <typename Work>
    auto onServer(Work &&work) -> std::invoke_result_t<Work &, Server &>
    {
        using Result = std::invoke_result_t<Work &, Server &>;
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work(*m_server);
                        result = true;
                    } else {
                        result = work(*m_server);
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*result);
    }

private:
    QThread m_thread;
    // Lives on the server's thread, so that work posted to it runs there.
    QObject m_context;
    std::unique_ptr<Server> m_server;
};

void syncPassBenchRequireSynchronized(benchmark::State &state, const SyncPhase &phase)
{
    if (phase.kind() != SyncPhase::Kind::Synchronized)
        state.SkipWithError("the pass did not end synchronized");
}

/** Adds the timed part's and the whole pass's seconds, on the clock and in processor time. */
class SyncPassBenchTotals
{
public:
    void add(benchmark::State &state, const SyncPassBenchDevice::Pass &pass,
             const SyncPassBenchDevice::Pass::Moment &from, const SyncPassBenchDevice::Pass::Moment &to)
    {
        using Pass = SyncPassBenchDevice::Pass;
        state.SetIterationTime(Pass::seconds(from, to));
        m_cpu += Pass::cpuSeconds(from, to);
        m_whole += Pass::seconds(pass.start, pass.end);
        m_wholeCpu += Pass::cpuSeconds(pass.start, pass.end);
    }

    void report(benchmark::State &state) const
    {
        const auto average = [](double total) {
            return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
        };
        state.counters["cpu_s"] = average(m_cpu);
        state.counters["whole_pass_s"] = average(m_whole);
        state.counters["whole_pass_cpu_s"] = average(m_wholeCpu);
        state.SetItemsProcessed(state.iterations() * syncPassBenchRecords);
    }

private:
    double m_cpu = 0;
    double m_whole = 0;
    double m_wholeCpu = 0;
};

// The push of a pass that sends 10,000 new clients: 200 batches prepared, sent and their answers
// acknowledged, timed from the first preparation to the last acknowledgement. The pass then
// reads back the echoes; whole_pass_s is the pass with them. The argument 0 has every request
// open its own TLS connection.
void BM_PushTenThousandMutations(benchmark::State &state)
{
    SyncPassBenchTotals totals;
    for (auto _ : state) {
        SyncPassBenchSalon salon(state.range(0) != 0);
        SyncPassBenchDevice empfang(salon.enrollment(), syncPassBenchTokenEmpfang);
        empfang.createClients(syncPassBenchRecords);

        const SyncPassBenchDevice::Pass pass = empfang.sync();
        totals.add(state, pass, pass.pushStart(), pass.pushEnd());
        syncPassBenchRequireSynchronized(state, pass.phase);
        if (!pass.sending || !pass.receiving)
            state.SkipWithError("the pass did not send and receive");
        if (salon.onServer([](SyncPassBenchSalon::Server &server) { return server.dataset.head(); }) != syncPassBenchRecords)
            state.SkipWithError("the server did not take every mutation");
    }
    totals.report(state);
}
BENCHMARK(BM_PushTenThousandMutations)
    ->ArgName("kept_connections")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

// A fresh computer's first pass pulls 10,000 clients in 100 pages, timed from the first page
// asked for to the end of the pass; whole_pass_s adds the pass's session and its empty push.
void BM_PullTenThousandEventsIntoAFreshDevice(benchmark::State &state)
{
    SyncPassBenchTotals totals;
    for (auto _ : state) {
        SyncPassBenchSalon salon;
        salon.onServer([](SyncPassBenchSalon::Server &server) {
            for (int index = 0; index < syncPassBenchRecords; ++index) {
                const QUuid id = QUuid::createUuid();
                ClientPayloadV1 client;
                client.id = id;
                client.displayName = u"Kundin "_s + QString::number(index);
                client.city = u"Köln"_s;
                client.createdAt = client.updatedAt = QDateTime::currentDateTimeUtc();
                client.localVersion = 1;
                server.dataset.write(u"client"_s, id, client.toJson().toValue());
            }
        });
        SyncPassBenchDevice fresh(salon.enrollment(), syncPassBenchTokenSalon);

        const SyncPassBenchDevice::Pass pass = fresh.sync();
        totals.add(state, pass, pass.pullStart(), pass.end);
        syncPassBenchRequireSynchronized(state, pass.phase);
        if (!pass.receiving)
            state.SkipWithError("the pass did not receive");
        if (fresh.persistence.context().count(ClientMO::entityName) != syncPassBenchRecords)
            state.SkipWithError("the device did not take every event");
    }
    totals.report(state);
}
BENCHMARK(BM_PullTenThousandEventsIntoAFreshDevice)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

// Pass after pass of one computer with 10,000 synchronized clients and nothing new on either
// side: every iteration reuses the device and the salon of the one before. The requests
// counter shows the round trips the time includes.
void BM_PassWithNothingToDoOnTheSameDeviceEachIteration(benchmark::State &state)
{
    SyncPassBenchSalon salon;
    SyncPassBenchDevice empfang(salon.enrollment(), syncPassBenchTokenEmpfang);
    empfang.createClients(syncPassBenchRecords);
    syncPassBenchRequireSynchronized(state, empfang.sync().phase);
    const auto requests = [&] {
        return salon.onServer([](SyncPassBenchSalon::Server &server) { return server.server.requests().size(); });
    };
    const qsizetype requestsBefore = requests();

    for (auto _ : state)
        syncPassBenchRequireSynchronized(state, empfang.sync().phase);

    state.counters["requests"] = benchmark::Counter(
        double(requests() - requestsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PassWithNothingToDoOnTheSameDeviceEachIteration)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
