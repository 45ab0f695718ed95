// The trash on a copy of the synthetic file store (5,000 clients, 8,000 pets, 100,000 visits)
// with 300 open trash entries, some inside others (pets of trashed clients, visits of trashed
// pets), and 10,000 tombstones. Targets: moving a client with 10 pets and 500 visits to the
// trash, one commit, under 50 ms; its deletion preview under 20 ms; the trash list under
// 30 ms; the sidebar count under 2 ms as the first read after a commit; the final deletion of
// 2,000 members under 100 ms before the save.
//   tandor_repositories_bench --benchmark_filter=Trash

#include "StoreCopy.h"
#include "SyntheticStore.h"

#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "domain/pets/PetDraft.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/visits/VisitFields.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int trashBenchPets = 10;
constexpr int trashBenchVisitsPerPet = 50;
constexpr int trashBenchPurgeVisitsPerPet = 198;
constexpr int trashBenchPurgeFacts = 7; // with client, contacts, pets and visits 2,000 members
constexpr int trashBenchClientEntries = 150;
constexpr int trashBenchPetEntries = 100;
constexpr int trashBenchVisitEntries = 50;
constexpr int trashBenchTombstoneCount = 10'000;

const QDateTime trashBenchInstant = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

/** A client with two phone numbers and `pets` pets of `visitsPerPet` visits each; its id. */
QUuid trashBenchClient(CRMRepository &repository, const QString &name, int pets, int visitsPerPet)
{
    const QUuid clientID = QUuid::createUuid();
    repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        CRMRepository::stageNewClient(
            clientID, {name, std::nullopt, std::nullopt},
            {{QUuid::createUuid(), ContactKindValue::Phone, u"0171 1000001"_s, std::nullopt},
             {QUuid::createUuid(), ContactKindValue::Phone, u"0171 1000002"_s, std::nullopt}},
            false, commit);
    });
    QList<QUuid> petIDs;
    for (int i = 0; i < pets; ++i) {
        PetDraft draft;
        draft.ownerID = clientID;
        draft.name = u"Tier "_s + QString::number(i + 1);
        petIDs.append(repository.createPet(draft));
    }
    repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        for (const QUuid &petID : petIDs) {
            auto *pet = commit.context.fetchObject<PetMO>(PetMO::entityName, petID);
            for (int i = 0; i < visitsPerPet; ++i) {
                VisitFields fields;
                fields.visitDate = CalendarDate::fromYearMonthDay(2020 + i % 6, 1 + i % 12, 1 + i % 28);
                fields.serviceText = u"Waschen und Schneiden"_s;
                fields.status = VisitStatusValue::Completed;
                repository.stageNewVisit(QUuid::createUuid(), fields, *pet, false, commit);
            }
        }
    });
    return clientID;
}

template <typename Row>
QList<Row *> trashBenchRows(StoreContext &context, const QString &entity, const QString &link,
                            const QList<StoredObject *> &parents)
{
    return context.fetch<Row>(FetchRequest(entity, Condition::relatedToAny(link, parents)));
}

/** 300 open entries of clients, pets and visits, some inside others, deleted over a week. */
void trashBenchEntries(StoreContext &context, const SyntheticStore &store)
{
    QSet<QUuid> written;
    int count = 0;
    const auto add = [&](TrashRootType root, const QUuid &rootID) {
        const QUuid entryID = TrashIdentity::entryID(root, rootID);
        if (written.contains(entryID))
            return false;
        written.insert(entryID);
        auto *entry = context.insert<TrashEntryMO>(TrashEntryMO::entityName);
        entry->setId(entryID);
        entry->setRoot(root);
        entry->setRootID(rootID);
        entry->setTrashState(TrashState::Trashed);
        entry->setDeletedAt(trashBenchInstant.addSecs(qint64(++count) * 1'777));
        entry->stampNew(trashBenchInstant);
        return true;
    };
    QList<StoredObject *> trashedClients;
    for (int i = 0; i < trashBenchClientEntries; ++i) {
        const QUuid clientID = store.clientIDs[i * 31];
        add(TrashRootType::Client, clientID);
        if (i < trashBenchPetEntries / 2)
            trashedClients.append(context.fetchObject(ClientMO::entityName, clientID));
    }
    // Pets in the trash on their own, half of them of trashed clients.
    QList<StoredObject *> trashedPets;
    for (PetMO *pet : trashBenchRows<PetMO>(context, PetMO::entityName, u"client"_s, trashedClients)) {
        if (trashedPets.size() < trashBenchPetEntries / 2 && add(TrashRootType::Pet, *pet->id()))
            trashedPets.append(pet);
    }
    for (int i = 0; trashedPets.size() < trashBenchPetEntries; ++i) {
        if (add(TrashRootType::Pet, store.petIDs[i * 53]))
            trashedPets.append(context.fetchObject(PetMO::entityName, store.petIDs[i * 53]));
    }
    int visits = 0;
    for (VisitMO *visit : trashBenchRows<VisitMO>(context, VisitMO::entityName, u"pet"_s, trashedPets)) {
        if (visits < trashBenchVisitEntries / 2 && add(TrashRootType::Visit, *visit->id()))
            ++visits;
    }
    for (int i = 0; visits < trashBenchVisitEntries; ++i) {
        if (add(TrashRootType::Visit, store.visitIDs[i * 997]))
            ++visits;
    }
    context.save();
}

void trashBenchAddTombstones(StoreContext &context)
{
    for (int i = 0; i < trashBenchTombstoneCount; ++i) {
        auto *tombstone = context.insert<TombstoneMO>(TombstoneMO::entityName);
        tombstone->setRecord(SyncEntityType::Visit, QUuid::createUuid());
        tombstone->setRecordedAt(trashBenchInstant);
    }
    context.save();
}

/** The synthetic store copied once with the trash above; the benchmarks work on copies of it. */
class TrashBenchTemplate
{
public:
    static const TrashBenchTemplate &shared()
    {
        static const TrashBenchTemplate prepared;
        return prepared;
    }

    std::unique_ptr<StoreCopy::Opened> open() const { return StoreCopy::open(m_store); }

    /** 10 pets, 500 visits: the card moved and previewed. */
    QUuid movedClient;
    /** 10 pets, 1,980 visits, 7 facts, in the trash: the card removed for good. */
    QUuid purgedClient;

private:
    TrashBenchTemplate() : m_store(StoreCopy::copy(SyntheticStore::shared(), m_dir))
    {
        const std::unique_ptr<PersistenceController> persistence = m_store.open();
        {
            CRMRepository repository(*persistence);
            movedClient = trashBenchClient(repository, u"Bench Umzug"_s, trashBenchPets,
                                           trashBenchVisitsPerPet);
            purgedClient = trashBenchClient(repository, u"Bench Endgültig"_s, trashBenchPets,
                                            trashBenchPurgeVisitsPerPet);
            PetFactDraft fact;
            fact.text = u"Mag keine Föhne"_s;
            const QList<TrashMember> members =
                TrashStore::subtree(TrashRootType::Client, purgedClient, persistence->context());
            for (int i = 0; i < trashBenchPurgeFacts; ++i)
                repository.recordFact(members[3 + i % trashBenchPets].id, fact);
            repository.moveToTrash(TrashRootType::Client, purgedClient, {});
        }
        trashBenchEntries(persistence->context(), m_store);
        trashBenchAddTombstones(persistence->context());
        persistence->close();
    }

    QTemporaryDir m_dir;
    SyntheticStore m_store;
};

/** A commit outside the timing that moves the revision: a visit deleted and restored in turn. */
class TrashBenchRevision
{
public:
    explicit TrashBenchRevision(CRMRepository &repository) : m_repository(repository) {}

    void next()
    {
        const QUuid visitID = SyntheticStore::shared().visitIDs.last();
        if (m_trashed)
            m_repository.restoreFromTrash(TrashIdentity::entryID(TrashRootType::Visit, visitID), {});
        else
            m_repository.moveToTrash(TrashRootType::Visit, visitID, {});
        m_trashed = !m_trashed;
    }

private:
    CRMRepository &m_repository;
    bool m_trashed = false;
};

// Moving the client to the trash, one commit; restored again outside the timing.
void BM_TrashMoveClient(benchmark::State &state)
{
    const TrashBenchTemplate &prepared = TrashBenchTemplate::shared();
    const auto opened = prepared.open();
    CRMRepository &repository = *opened->repository;
    const QUuid entryID = TrashIdentity::entryID(TrashRootType::Client, prepared.movedClient);
    for (auto _ : state) {
        if (repository.moveToTrash(TrashRootType::Client, prepared.movedClient, {})
            != SaveOutcome::Saved)
            throw std::logic_error("the move saved nothing");
        state.PauseTiming();
        repository.restoreFromTrash(entryID, {});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrashMoveClient)->Unit(benchmark::kMillisecond);

// The preview as the first read after a commit.
void BM_TrashDeletionPreview(benchmark::State &state)
{
    const TrashBenchTemplate &prepared = TrashBenchTemplate::shared();
    const auto opened = prepared.open();
    TrashBenchRevision revision(*opened->repository);
    DeletionPreview preview;
    for (auto _ : state) {
        state.PauseTiming();
        revision.next();
        state.ResumeTiming();
        preview = opened->repository->deletionPreview(TrashRootType::Client, prepared.movedClient);
    }
    state.counters["visits"] = double(preview.visits);
}
BENCHMARK(BM_TrashDeletionPreview)->Unit(benchmark::kMillisecond);

void BM_TrashList(benchmark::State &state)
{
    const auto opened = TrashBenchTemplate::shared().open();
    QList<TrashListItem> items;
    for (auto _ : state)
        benchmark::DoNotOptimize(items = opened->repository->trashItems());
    state.counters["rows"] = double(items.size());
}
BENCHMARK(BM_TrashList)->Unit(benchmark::kMillisecond);

// The sidebar's count as the first read after a commit.
void BM_TrashCountCold(benchmark::State &state)
{
    const auto opened = TrashBenchTemplate::shared().open();
    TrashBenchRevision revision(*opened->repository);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        revision.next();
        state.ResumeTiming();
        benchmark::DoNotOptimize(count = opened->repository->trashCount());
    }
    state.counters["entries"] = double(count);
}
BENCHMARK(BM_TrashCountCold)->Unit(benchmark::kMicrosecond);

// The final deletion of the trashed client's subtree inside a commit, before its save; each
// round is rolled back so the next one finds the rows again.
void BM_TrashFinalDeletion(benchmark::State &state)
{
    const TrashBenchTemplate &prepared = TrashBenchTemplate::shared();
    const auto opened = prepared.open();
    StoreContext &context = opened->persistence->context();
    const QList<TrashMember> members =
        TrashStore::subtree(TrashRootType::Client, prepared.purgedClient, context);
    const QTemporaryDir cache;
    const PetPhotoCacheFiles photos(cache.path());
    for (auto _ : state) {
        state.PauseTiming();
        context.beginCommit();
        std::vector<std::function<void()>> afterSave;
        const CommitContext commit{context, *StoreMetadataAccess::fetch(context), trashBenchInstant,
                                   MutationOrigin::User, &afterSave};
        state.ResumeTiming();

        TrashStore::deleteRecords(members, photos, commit);

        state.PauseTiming();
        context.rollback();
        state.ResumeTiming();
    }
    state.counters["members"] = double(members.size());
}
BENCHMARK(BM_TrashFinalDeletion)->Unit(benchmark::kMillisecond);

} // namespace
