// One visit update through the repository on a synthetic file store (5,000 clients, 8,000
// pets, 100,000 visits): trash check, row read, field merge, outbox row and the saved commit
// with its fsync. Target: under 5 ms.

#include "SyntheticStore.h"

#include "domain/VisitDraft.h"
#include "persistence/PersistenceController.h"
#include "persistence/StoreContext.h"
#include "persistence/StoreModel.h"
#include "persistence/VisitMO.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct VisitStore
{
    QTemporaryDir dir;
    SyntheticStore store = SyntheticStore::generate(dir.filePath(u"Store/Tandor.sqlite"_s));
};

void BM_UpdateVisitCommit(benchmark::State &state)
{
    static VisitStore generated;
    PersistenceController persistence(StoreModel::schema(),
                                      StoreLocation::onDisk(generated.store.path),
                                      StoreEnvironment::Test, QDateTime::currentDateTimeUtc(),
                                      AppFlavor::Development,
                                      PersistenceController::MissingStorePolicy::Refuse);
    CRMRepository repository(persistence);
    const QList<QUuid> &visits = generated.store.visitIDs;

    // Counted across the runs of the program on the one store, so every round writes.
    static qint64 round = 0;
    for (auto _ : state) {
        // A different visit each round, as the form would load it; the read stays outside.
        state.PauseTiming();
        const QUuid id = visits[int(++round * 7919 % visits.size())];
        const VisitDraft baseline = VisitDraft::fromRecord(
            persistence.context().fetchObject<VisitMO>(VisitMO::entityName, id)->makeRecord());
        VisitDraft draft = baseline;
        draft.visitNote = u"Runde "_s + QString::number(round);
        state.ResumeTiming();

        benchmark::DoNotOptimize(repository.updateVisit(id, draft, baseline));
    }
    state.counters["revision"] = double(repository.revision());
}
BENCHMARK(BM_UpdateVisitCommit)->Unit(benchmark::kMillisecond);

} // namespace
