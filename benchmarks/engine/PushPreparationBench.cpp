// Preparing every push batch of a long offline day: 10,000 pending operations in batches of 50.

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/ledger/SyncLedger.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Measures how long the ledger takes to turn a full outbox into push batches, alone or with each
// batch acknowledged before the next. The fixture commits a real client and pet, uses the pet's
// create as a template for the generated creates and then deletes it. For each iteration the run
// puts the rows back to pending with the timer paused, then prepares the batches and compares the
// number of operations with the expected total. Without that reset a second iteration would start
// from the rows the first had already handled.
constexpr int pushBenchBatches = 200;
constexpr int pushBenchBatchSize = 50;
// The two counts must add up to batches times batch size, 200 * 50 = 10,000, or the check in
// pushBenchRun fails. Their ratio of one to four is the one in five that the constructor's loop
// picks with i % 5.
constexpr int pushBenchPetCreates = 2'000;
constexpr int pushBenchVisitUpdates = 8'000;

/** A sync-test store file whose outbox holds pet creates and visit updates, all sendable. */
class PushBenchStore
{
public:
    PushBenchStore()
        : m_persistence(std::make_unique<PersistenceController>(
              StoreModel::schema(), StoreLocation::onDisk(m_folder.filePath(u"Tandor.store"_s)),
              StoreEnvironment::SyncTest, QDateTime::currentDateTimeUtc(), AppFlavor::Development,
              PersistenceController::MissingStorePolicy::Create)),
          m_repository(std::make_unique<CRMRepository>(*m_persistence))
    {
        storeID = SyncLedger(*m_repository).prepare().localStoreID;
        ClientDraft client;
        client.displayName = u"Anna Berg"_s;
        PetDraft pet;
        pet.ownerID = m_repository->createClient(client);
        pet.name = u"Bello"_s;
        m_repository->createPet(pet);
        m_repository->performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            StoreContext &context = commit.context;
            // Relies on the operations coming back in the order they were committed: index 0 is
            // the client's create and index 1 the pet's.
            QList<PendingMutationMO *> made = SyncLedger(*m_repository).operations({});
            // The client is on the server; every pet create points at it.
            made[0]->setState(u"acknowledged"_s);
            m_clientOperation = *made[0]->operationID();
            SyncDeliveryMO &acknowledged = *context.insert<SyncDeliveryMO>(SyncDeliveryMO::entityName);
            acknowledged.setOperationID(*made[0]->operationID());
            acknowledged.setAckRevision(1);
            PendingMutationMO &petCreate = *made[1];
            // Numbering goes on from the template, so sequence numbers stay ascending and unique:
            // after a template with 2 the new rows would run from 3 to 10,002.
            qint64 sequence = petCreate.localSequence();
            for (int i = 0; i < pushBenchPetCreates + pushBenchVisitUpdates; ++i) {
                auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
                const bool create = i % 5 == 0;
                row->setOperationID(QUuid::createUuid());
                row->setEntityType(create ? u"pet"_s : u"visit"_s);
                row->setEntityID(QUuid::createUuid());
                row->setOperationType(create ? u"create"_s : u"update"_s);
                row->setPayload(create ? *petCreate.payload() : QByteArray("{}"));
                row->setPayloadSchemaVersion(create ? petCreate.payloadSchemaVersion() : 2);
                row->setLocalSequence(++sequence);
                row->setEnqueuedAt(commit.now);
                // An update names the server revision it builds on; a create has none yet, so the
                // field stays unset.
                if (!create)
                    row->setBaseServerRevision(1);
                row->setEntityLocalVersion(1);
                row->setState(u"pending"_s);
                row->setOrigin(u"user"_s);
            }
            // Must come after the loop, which reads the template's payload and schema version;
            // removing it leaves exactly the 10,000 generated rows to send.
            context.deleteObject(&petCreate);
        });
    }

    ~PushBenchStore()
    {
        m_repository.reset(); // before the store it writes
    }

    /** Every operation pending again and never sent. */
    void reset()
    {
        m_repository->performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            StoreContext &context = commit.context;
            // Leaves out the client's operation, so it stays acknowledged with its delivery row
            // and the pet creates still have an owner on the server.
            const Condition pushed = Condition::notEquals(u"operationID"_s, m_clientOperation);
            for (PendingMutationMO *row : SyncLedger(*m_repository).operations(pushed))
                row->setState(u"pending"_s);
            for (SyncDeliveryMO *delivery : context.fetch<SyncDeliveryMO>(
                     FetchRequest(SyncDeliveryMO::entityName, pushed)))
                context.deleteObject(delivery);
        });
    }

    /** Prepares every batch; with `answered` the server applies each batch before the next. */
    int pushAll(bool answered)
    {
        int sent = 0;
        // Revisions go on rising from batch to batch within one call: the first batch gets 1 to
        // 50, the last 9,951 to 10,000. The next call starts again at 1.
        qint64 revision = 0;
        for (int batch = 0; batch < pushBenchBatches; ++batch) {
            const QList<PushOperation> operations =
                SyncLedger(*m_repository)
                    .preparePush({}, pushBenchBatchSize, storeID, {}, std::nullopt);
            sent += int(operations.size());
            if (!answered)
                continue;
            QList<PushResult> results;
            for (const PushOperation &operation : operations) {
                PushResult applied;
                applied.operationID = operation.operationID;
                applied.revision = ++revision;
                applied.cursor = revision;
                results.append(applied);
            }
            SyncLedger(*m_repository).applyPushResults(results, operations, storeID);
        }
        return sent;
    }

    QUuid storeID;

private:
    // Declared before the persistence controller, so the folder is there when the store is created
    // and is removed only after the controller is gone.
    QTemporaryDir m_folder;
    QUuid m_clientOperation;
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
};

void pushBenchRun(benchmark::State &state, bool answered)
{
    PushBenchStore store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
        // A batch that comes back short lowers the total, and the run stops instead of reporting a
        // time for less work.
        if (store.pushAll(answered) != pushBenchBatches * pushBenchBatchSize)
            throw std::logic_error("not every operation was prepared");
    }
    state.counters["batches"] = pushBenchBatches;
}

// Every iteration reuses the store of the one before, its operations set pending again.
void BM_PreparePushOfTenThousandInTheSameStoreEachIteration(benchmark::State &state)
{
    pushBenchRun(state, false);
}
BENCHMARK(BM_PreparePushOfTenThousandInTheSameStoreEachIteration)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prepared and acknowledged batch by batch without sending, as a pass against a server that
// takes everything does it around its requests; the store is reused as above.
void BM_PrepareAndAcknowledgeTenThousandInTheSameStoreEachIteration(benchmark::State &state)
{
    pushBenchRun(state, true);
}
BENCHMARK(BM_PrepareAndAcknowledgeTenThousandInTheSameStoreEachIteration)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
