// The legacy import on a copy of the synthetic file store (5,000 clients, 8,000 pets, 100,000
// visits). Targets: applying a plan of 5,000 source records (1,000 new clients with a pet each,
// 5,000 visits, new contacts of 500 clients, 200 species updates, 200 remarks), one commit,
// under 3 s; reading the baseline once those 5,000 records are stored, under 300 ms; the review
// list under 150 ms, also when a repository reads it first.
//   tandor_repositories_bench --benchmark_filter=Import --benchmark_repetitions=5

#include "StoreCopy.h"
#include "SyntheticStore.h"

#include "domain/importplan/ImportApplyResult.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportPlan.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Must be five times the number of new clients: every fifth record takes the new pet at i / 5, so
// record 4,995 takes pet 999, the last one.
constexpr int importBenchRecords = 5'000;
constexpr int importBenchNewClients = 1'000;
// Taken from every third pet of the store, up to index 5,997, so the store needs at least 5,998
// pets. A smaller synthetic store would need smaller numbers here.
constexpr int importBenchExistingPets = 2'000;
constexpr int importBenchContactClients = 500;
constexpr int importBenchSpeciesUpdates = 200;
constexpr int importBenchRemarks = 200;

// Goes into the plan and into the provenance of each visit, so both name the same source system.
const QString importBenchSystem = u"notion-html-export"_s;

/** The cells of one exported page, about as many and as long as a real one holds. */
SourceOriginals importBenchOriginals(int index)
{
    const QMap<QString, QString> cells{
        {u"Besitzer"_s, u"Kundin "_s + QString::number(index)},
        {u"Telefon"_s, u"0171 "_s + QString::number(1'000'000 + index)},
        {u"Name"_s, u"Bello"_s},
        {u"Rasse"_s, u"Pudel, 8 kg"_s},
        {u"Geschlecht"_s, u"Rüde"_s},
        {u"Alter"_s, u"7 Jahre"_s},
        {u"Datum"_s, u"3. Mai 2021"_s},
        {u"Tätigkeit"_s, u"Waschen, Schneiden, Krallen"_s},
        {u"Dauer"_s, u"1,5 Std."_s},
        {u"Betrag"_s, u"65 €"_s},
        {u"Trinkgeld"_s, u"5 €"_s},
        {u"Charakter"_s, u"Ängstlich beim Föhnen, sonst ruhig"_s}};
    SourceOriginals originals;
    // Both forms get the same cells, so each source record carries its cells twice.
    originals.html = LegacyValues(cells);
    originals.csv = LegacyValues(cells);
    originals.dateISO = u"2021-05-03"_s;
    originals.bodyText = u"Fell stark verfilzt, Ohren gereinigt. Nächster Termin in sechs Wochen, "
                         u"Besitzerin wünscht kürzeren Schnitt an den Pfoten."_s;
    originals.pagePath = u"Kunden/Seite "_s + QString::number(index) + u".html"_s;
    return originals;
}

// The reading that belongs to the cells of the same index, written out instead of parsed: "65 €"
// becomes 6'500 cents, "3. Mai 2021" the ISO date, "Pudel, 8 kg" just the breed. Owner and phone
// number are built from the index as in importBenchOriginals(), so a change there belongs here
// too.
SourceInterpretation importBenchInterpretation(int index)
{
    SourceInterpretation reading;
    reading.ownerName = u"Kundin "_s + QString::number(index);
    reading.phoneNumbers = {u"0171 "_s + QString::number(1'000'000 + index)};
    reading.petName = u"Bello"_s;
    reading.breed = u"Pudel"_s;
    reading.sex = u"male"_s;
    reading.visitDate = u"2021-05-03"_s;
    reading.amountCents = 6'500;
    reading.proposedStatus = u"completed"_s;
    return reading;
}

/**
 * A plan made against the store as it is: every fifth record brings a new client with a phone
 * number and a pet, the others a visit of an existing pet; every record its visit and its
 * source record.
 */
ImportPlan importBenchPlan(CRMRepository &repository, const SyntheticStore &store)
{
    // Read before anything is planned: its fingerprint goes into the plan, and the species updates
    // start from its pets. The plan therefore belongs to the state of this repository's store, and
    // the benchmarks apply it to that same repository at once.
    const ImportBaseline baseline = repository.importBaseline();
    ImportPlan plan;
    plan.source = {u"Export.zip"_s, u"e3b0c442"_s, 48'000'000};
    plan.sourceSystem = importBenchSystem;
    plan.sourceNamespace = u"S1"_s;
    plan.collectionID = u"C1"_s;
    plan.collectionTitle = u"Kunden"_s;
    plan.baselineFingerprint = baseline.fingerprint();

    // New phone numbers for clients the store already has, marked by the true. The step of 7 picks
    // 500 different clients, the last at index 3,493.
    for (int i = 0; i < importBenchContactClients; ++i) {
        plan.clients.append({store.clientIDs[i * 7], true, u"Bestand"_s,
                             {{QUuid::createUuid(), ContactKindValue::Phone,
                               u"0160 "_s + QString::number(2'000'000 + i)}},
                             {},
                             {}});
    }
    // Kept in the order of the new clients, because the record loop finds a new pet by its
    // position.
    QList<QUuid> newPets;
    for (int i = 0; i < importBenchNewClients; ++i) {
        const QUuid clientID = QUuid::createUuid();
        plan.clients.append({clientID, false, u"Kundin "_s + QString::number(i),
                             {{QUuid::createUuid(), ContactKindValue::Phone,
                               u"0171 "_s + QString::number(1'000'000 + i)}},
                             {},
                             {}});
        newPets.append(QUuid::createUuid());
        plan.pets.append({newPets.last(), clientID, false, u"Bello"_s, PetSpeciesValue::Dog,
                          u"Pudel"_s, PetSexValue::Male, {}, {}});
    }
    // Existing pets are planned by id with the flag set and without an owner. They are the same
    // pets, at the same step of 3, that the records below refer to.
    for (int i = 0; i < importBenchExistingPets; ++i)
        plan.pets.append({store.petIDs[i * 3], {}, true, {}, PetSpeciesValue::Dog, {},
                          PetSexValue::Unknown, {}, {}});

    for (int i = 0; i < importBenchRecords; ++i) {
        const QString page = u"page-"_s + QString::number(i);
        // The key ties the visit to its source record, and the remarks at the end build it again
        // in the same form. Change all of them together.
        const QString key = u"notion:S1:"_s + page;
        const bool withNewPet = i % 5 == 0;
        // Record 10 takes new pet 2; record 11 takes the stored pet at index 33, and record 2,011
        // that same pet again. Existing pets thus get two or three visits each where they get one
        // at all.
        const QUuid petID = withNewPet ? newPets[i / 5] : store.petIDs[(i % importBenchExistingPets) * 3];
        VisitFields fields;
        // Days stop at 28, so the date is valid in February too: record 30 gives 3 July.
        fields.visitDate = CalendarDate::fromYearMonthDay(2021, 1 + i % 12, 1 + i % 28);
        fields.serviceText = u"Waschen, Schneiden, Krallen"_s;
        fields.amountCents = 6'500;
        fields.status = VisitStatusValue::Completed;
        fields.provenance = Provenance{importBenchSystem, page};
        const QUuid visitID = QUuid::createUuid();
        plan.visits.append({visitID, petID, key, fields});

        PlannedSourceRecord record;
        record.id = QUuid::createUuid();
        record.sourceKey = key;
        record.pageID = page;
        // Made from the key, not from the cells, so changing the originals leaves it as it is.
        record.contentHash = QString::number(qHash(key), 16);
        record.originals = importBenchOriginals(i);
        record.interpretation = importBenchInterpretation(i);
        record.petID = petID;
        record.visitID = visitID;
        plan.sourceRecords.append(record);
    }

    for (int i = 0; i < importBenchSpeciesUpdates; ++i) {
        // Every eleventh pet of the baseline, up to index 2,189, so the baseline must hold at
        // least 2,190 pets.
        const ImportBaseline::CRMPet &pet = baseline.crmPets[i * 11];
        const PetSpecies stored = PetSpecies::fromRawValue(pet.species);
        // Carries the stored species along with the new one, which differs in each case: a dog
        // becomes a cat, anything else a dog.
        plan.speciesUpdates.append({pet.id, stored,
                                    stored == PetSpeciesValue::Dog ? PetSpeciesValue::Cat
                                                                   : PetSpeciesValue::Dog});
    }
    for (int i = 0; i < importBenchRemarks; ++i) {
        // The keys of the first 200 records, so each remark points to a source record of this
        // plan. The section's id is derived from the key, not drawn at random like the other new
        // ids.
        const QString key = u"notion:S1:page-"_s + QString::number(i);
        plan.sections.append({ImportPlan::remarkSectionID(key), store.clientIDs[i * 13 + 1],
                              u"Bemerkungen"_s, u"Bitte vorher anrufen"_s, key});
    }
    return plan;
}

// Applying changes the store, so each run opens its own copy and makes its plan against it.
// Opening, planning and dropping the copy happen while the timer is paused.
void BM_ImportApplyPlan(benchmark::State &state)
{
    // Lives outside the loop because the counters are set from the last run's result.
    ImportApplyResult result;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<StoreCopy::Opened> store = StoreCopy::open(SyntheticStore::shared());
        const ImportPlan plan = importBenchPlan(*store->repository, SyntheticStore::shared());
        state.ResumeTiming();

        result = store->repository->applyImportPlan(plan);

        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["sourceRecords"] = result.sourceRecordsWritten;
    state.counters["outbox"] = result.operationsQueued;
}
// One run per measurement, since each needs a new copy and a new plan; repetitions give the
// spread.
BENCHMARK(BM_ImportApplyPlan)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportBaselineRead(benchmark::State &state)
{
    std::unique_ptr<StoreCopy::Opened> store = StoreCopy::open(SyntheticStore::shared());
    // Imported once before the loop, outside the measured time, so each read meets the 5,000
    // stored records.
    store->repository->applyImportPlan(importBenchPlan(*store->repository, SyntheticStore::shared()));
    qsizetype records = 0;
    for (auto _ : state) {
        const ImportBaseline baseline = store->repository->importBaseline();
        // Reported as a counter, which shows whether the baseline held the imported records.
        records = baseline.records.size();
        benchmark::DoNotOptimize(baseline);
    }
    state.counters["records"] = double(records);
}
BENCHMARK(BM_ImportBaselineRead)->Unit(benchmark::kMillisecond);

// The import page's review list and one stored answer, beside the same 5,000 records, read
// again and again by one repository, which keeps what it read of the import records.
void BM_ImportReviewListReadKept(benchmark::State &state)
{
    std::unique_ptr<StoreCopy::Opened> store = StoreCopy::open(SyntheticStore::shared());
    // Done on the repository that is then read, so reads after the first can use what it keeps.
    store->repository->applyImportPlan(importBenchPlan(*store->repository, SyntheticStore::shared()));
    for (auto _ : state) {
        ImportReviewList list = store->repository->importReviewList();
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ImportReviewListReadKept)->Unit(benchmark::kMillisecond);

// The same list read first by a repository just opened on the store, which keeps nothing yet.
void BM_ImportReviewListFirstRead(benchmark::State &state)
{
    std::unique_ptr<StoreCopy::Opened> store = StoreCopy::open(SyntheticStore::shared());
    store->repository->applyImportPlan(importBenchPlan(*store->repository, SyntheticStore::shared()));
    for (auto _ : state) {
        state.PauseTiming();
        // A new repository on the same open store for each run; reusing one would measure the kept
        // list instead. Making and destroying it are not timed.
        auto repository = std::make_unique<CRMRepository>(*store->persistence);
        state.ResumeTiming();

        ImportReviewList list = repository->importReviewList();
        benchmark::DoNotOptimize(list);

        state.PauseTiming();
        repository.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportReviewListFirstRead)->Unit(benchmark::kMillisecond);

// Times one stored answer, on a copy without an applied plan.
void BM_ImportDecisionStored(benchmark::State &state)
{
    std::unique_ptr<StoreCopy::Opened> store = StoreCopy::open(SyntheticStore::shared());
    bool merge = false;
    for (auto _ : state) {
        // The answers take turns, starting with "merge", so each run changes the value under the
        // one key instead of storing the same answer again.
        merge = !merge;
        store->repository->setImportDecision(u"owners|page:a+page:b"_s, merge ? u"merge"_s : u"separate"_s);
    }
}
BENCHMARK(BM_ImportDecisionStored)->Unit(benchmark::kMillisecond);

} // namespace
