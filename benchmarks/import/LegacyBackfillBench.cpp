// The legacy backfill over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits,
// 20,000 facts) with 5,000 stored source rows, each giving one "Rasse" weight of its own pet.
// Targets: planning the read input under 50 ms; an apply that reads, plans and writes the
// 5,000 facts under 2 s; a repeat apply that finds them all and writes nothing under 300 ms.
//   tandor_import_bench --benchmark_filter=Backfill --benchmark_repetitions=5
#include "StoreCopy.h"

#include "domain/backfill/LegacyBackfillInput.h"
#include "import/backfill/LegacyBackfillApply.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QDateTime>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Seeds one store with source rows and times the backfill's stages on it: reading the input,
// planning, a first apply and a repeat apply. The seeded store is built on the first call of
// backfillStore() and kept in a static, so whichever benchmark runs first pays for it, outside its
// timed loop or while timing is paused. Each benchmark then gets its repository through
// StoreCopy::open.
constexpr int backfillRows = 5'000;

void addBackfillSourceRows(StoreContext &context, const SyntheticStore &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QUuid batch = QUuid::createUuid();
    for (int i = 0; i < backfillRows; ++i) {
        auto *record = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
        // Zero-padded to six digits, so row 42 gets page "000042" and the key "notion:S1:000042";
        // the keys stay distinct because the row index does.
        const QString page = u"%1"_s.arg(i, 6, 10, QLatin1Char('0'));
        record->setId(QUuid::createUuid());
        record->setSourceKey(u"notion:S1:"_s + page);
        record->setSourceSystem(u"notion"_s);
        record->setSourcePageID(page);
        record->setContentHash(u"9f86d081884c7d65"_s);
        SourceOriginals originals;
        originals.html = LegacyValues({{u"Name"_s, u"Bello"_s},
                                       {u"Alter"_s, u"3"_s},
                                       {u"Notizen"_s, u"ruhig, ca. 5 kg, kunde@example.org"_s}});
        record->setOriginals(originals);
        SourceInterpretation interpretation;
        interpretation.weightText = u"4,%1 kg"_s.arg(i % 10);
        interpretation.breed = u"Pudel"_s;
        interpretation.sex = u"male"_s;
        // The day stays within 1 to 28, so each date is valid: row 27 gives 2024-01-28 and row 28
        // starts again at 2024-01-01.
        interpretation.visitDate = u"2024-01-%1"_s.arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        interpretation.phoneNumbers = {u"0171 %1"_s.arg(i, 7, 10, QLatin1Char('0'))};
        record->setInterpretation(interpretation);
        record->setResolution(SourceResolution::Imported);
        // Rows get pets of their own only while the store has at least backfillRows pets; with
        // fewer, the modulo wraps and pets repeat. An empty list would divide by zero.
        record->setPetID(store.petIDs.at(i % store.petIDs.size()));
        record->setFirstBatchID(batch);
        record->setLastBatchID(batch);
        record->setCreatedAt(now);
        record->setUpdatedAt(now);
        record->setLocalVersion(1);
    }
    if (!context.save())
        throw std::runtime_error("the source rows could not be saved");
}

/** The synthetic store with the source rows, made once per program. */
const SyntheticStore &backfillStore()
{
    static QTemporaryDir dir;
    // Declared after dir, so it is destroyed before the folder is removed at exit. If seeding
    // throws, the static stays uninitialised and the next call tries again.
    static const SyntheticStore store = [] {
        SyntheticStore seeded = StoreCopy::copy(SyntheticStore::shared(), dir);
        const auto persistence = seeded.open();
        addBackfillSourceRows(persistence->context(), seeded);
        return seeded;
    }();
    return store;
}

const LegacyBackfillGate backfillGate{StoreEnvironment::Test, std::nullopt, {}};

void BM_BackfillPlan(benchmark::State &state)
{
    const auto opened = StoreCopy::open(backfillStore());
    // Read once before the loop, so that only the planning is timed.
    const LegacyBackfillInput input = opened->repository->legacyBackfillInput();
    for (auto _ : state) {
        LegacyBackfillPlan plan = LegacyBackfillPlanner::plan(input);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["facts"] = double(LegacyBackfillPlanner::plan(input).plannedFacts().size());
}
BENCHMARK(BM_BackfillPlan)->Unit(benchmark::kMillisecond);

void BM_BackfillInputRead(benchmark::State &state)
{
    const auto opened = StoreCopy::open(backfillStore());
    for (auto _ : state)
        benchmark::DoNotOptimize(opened->repository->legacyBackfillInput());
}
BENCHMARK(BM_BackfillInputRead)->Unit(benchmark::kMillisecond);

void BM_BackfillApply(benchmark::State &state)
{
    // Overwritten in each round, so the counter shows the last apply alone, not a sum.
    int created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Opened anew for each round, because an apply after another on the same repository would
        // measure the repeat case.
        auto opened = StoreCopy::open(backfillStore());
        state.ResumeTiming();
        created = LegacyBackfillApply(*opened->repository).apply(backfillGate).created;
        state.PauseTiming();
        // Closed here while timing is paused; left to the end of the loop body, the teardown would
        // count as part of the apply.
        opened.reset();
        state.ResumeTiming();
    }
    state.counters["created"] = created;
}
BENCHMARK(BM_BackfillApply)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackfillRepeatApply(benchmark::State &state)
{
    const auto opened = StoreCopy::open(backfillStore());
    LegacyBackfillApply apply(*opened->repository);
    // This untimed first apply writes the facts, so the loop meets only repeats.
    apply.apply(backfillGate);
    int created = 0;
    for (auto _ : state)
        created += apply.apply(backfillGate).created;
    state.counters["created"] = created;
}
BENCHMARK(BM_BackfillRepeatApply)->Unit(benchmark::kMillisecond);

} // namespace
