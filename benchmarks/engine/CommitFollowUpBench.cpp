// What the window's sync triggers do after every commit: re-read the counters and ask for the
// after-save pass, over an outbox of 10,000 rows.

#include "domain/clients/ClientDraft.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "platform/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/QtSyncTransport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Times what follows a commit: refreshing the engine's counters and asking for the after-save
// pass, with a full read of the outbox as a second measurement to compare. The fixture fills an
// on-disk store in one commit, saves a token and brings up an engine, all before the timed loop.
// Each iteration then commits one client with the timer paused, so the commit itself stays out of
// the figures. The store grows with each iteration, and the fixed iteration counts bound that
// growth.
constexpr int commitBenchOutboxRows = 10'000;

/** A configured sync-test store whose outbox is mostly sent, with a tail still pending. */
class CommitBenchStore
{
public:
    // Members are set up in the order of their declaration, so the folder exists before the store
    // path is formed and the keychain before the token store that uses it. The engine comes last,
    // once the outbox and the token are in place.
    CommitBenchStore()
        : m_persistence(std::make_unique<PersistenceController>(
              StoreModel::schema(), StoreLocation::onDisk(m_folder.filePath(u"Tandor.store"_s)),
              StoreEnvironment::SyncTest, QDateTime::currentDateTimeUtc(), AppFlavor::Development,
              PersistenceController::MissingStorePolicy::Create)),
          m_repository(std::make_unique<CRMRepository>(*m_persistence)),
          m_tokens(m_keychain, StoreEnvironment::SyncTest)
    {
        const QUuid storeID = SyncLedger(*m_repository).prepare().localStoreID;
        // Payloads of the size a client's create carries.
        const QByteArray payload(600, 'x');
        m_repository->performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            for (int i = 0; i < commitBenchOutboxRows; ++i) {
                auto *row = commit.context.insert<PendingMutationMO>(PendingMutationMO::entityName);
                row->setOperationID(QUuid::createUuid());
                row->setEntityType(i % 3 == 0 ? u"pet"_s : u"visit"_s);
                row->setEntityID(QUuid::createUuid());
                row->setOperationType(u"update"_s);
                row->setPayload(payload);
                row->setPayloadSchemaVersion(2);
                row->setLocalSequence(i + 1);
                row->setEnqueuedAt(commit.now);
                row->setEntityLocalVersion(1);
                // Rows 0 to 9,799 are acknowledged and the last 200 pending, the least number the
                // first benchmark later expects to be counted.
                row->setState(i < commitBenchOutboxRows - 200 ? u"acknowledged"_s : u"pending"_s);
                row->setOrigin(u"user"_s);
            }
        });
        bool stored = false;
        m_tokens.setToken(QString(43, u'T'), storeID, [&](auto error) { stored = !error; });
        // The callback may arrive through the event loop, so events are processed until it has set
        // the flag it captured by reference.
        while (!stored)
            QCoreApplication::processEvents();

        SyncEndpoint endpoint;
        endpoint.host = u"127.0.0.1"_s;
        endpoint.serverEnvironment = u"test"_s;
        engine = std::make_unique<SyncEngine>(*m_repository, endpoint,
                                              std::make_shared<QtSyncTransport>(10, QStringList()),
                                              m_tokens,
                                              QString(UserDefaults::identityProofFormatTag.defaultValue));
        // An hour's delay keeps the pass that the benchmark asks for from coming due while it is
        // being timed.
        engine->setAfterSaveDelay(std::chrono::hours(1));
        // The engine learns of the token through events, so whether it is configured is asked only
        // afterwards.
        while (!engine->tokenPresenceKnown())
            QCoreApplication::processEvents();
        if (!engine->isConfigured())
            throw std::logic_error("the engine is not configured");
    }

    ~CommitBenchStore()
    {
        // The engine was given the repository and the tokens but is declared before them, so it
        // would otherwise be destroyed after them. It is therefore invalidated and released here
        // first.
        engine->invalidate();
        engine.reset();
        m_repository.reset(); // before the store it writes
    }

    void commitClient() { m_repository->createClient(ClientDraft{u"Anna Berg"_s, {}, {}, {}}); }
    CRMRepository &repository() { return *m_repository; }

    std::unique_ptr<SyncEngine> engine;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
    InMemoryKeychain m_keychain;
    DeviceTokenStore m_tokens;
};

// Each iteration commits one more client into the store of the iterations before.
void BM_CountsAndAfterSavePerCommitInTheSameStoreEachIteration(benchmark::State &state)
{
    CommitBenchStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.commitClient();
        state.ResumeTiming();
        store.engine->refreshCounts();
        store.engine->scheduleAfterSave(true);
    }
    // The commits may add pending rows of their own, so the count may exceed 200 but must not fall
    // below it.
    if (store.engine->counts().pending < 200)
        throw std::logic_error("the pending tail was not counted");
}
BENCHMARK(BM_CountsAndAfterSavePerCommitInTheSameStoreEachIteration)->Unit(benchmark::kMillisecond)->Iterations(50);

// What the counters cost when every outbox row is read, as they once were; the store is
// reused as above.
void BM_ReadWholeOutboxPerCommitInTheSameStoreEachIteration(benchmark::State &state)
{
    CommitBenchStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.commitClient();
        state.ResumeTiming();
        // The size is handed to the benchmark library so that the read cannot be dropped as
        // unused.
        benchmark::DoNotOptimize(SyncLedger(store.repository()).operations({}).size());
    }
}
BENCHMARK(BM_ReadWholeOutboxPerCommitInTheSameStoreEachIteration)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
