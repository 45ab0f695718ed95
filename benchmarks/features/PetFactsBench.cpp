// The pet card's fact screens. SectionsReload is what a shown card pays after a save elsewhere
// on the synthetic file store (8,000 pets, 20,000 facts): the facts read at the new revision and
// compared with what the sections show; target under 3 ms. SectionsNewWeight is the same after
// a weight was recorded for the pet, which builds the facts section anew. The History200 runs
// are the history sheet of a pet with 200 facts of every kind and status: opened, read again
// after a save elsewhere (target under 5 ms), and one fact rejected and made valid again from
// its row. The Model runs leave out the widgets, to show what reading and ordering cost alone.
#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "features/pets/PetFactHistoryModel.h"
#include "features/pets/PetFactHistorySheet.h"
#include "features/pets/PetFactsSections.h"
#include "features/pets/PetFactsSectionsModel.h"
#include "persistence/model/StoreModel.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int petFactsBenchHistorySize = 200;

/** The synthetic store as the application opens it, with one of its pets and that pet's visits. */
struct PetFactsBenchSynthetic
{
    /** Runs that record facts take a pet of their own: the store is shared by the whole run. */
    explicit PetFactsBenchSynthetic(int pet = 4'711)
        : persistence(SyntheticStore::shared().open()),
          repository(std::make_unique<CRMRepository>(*persistence)),
          petID(SyntheticStore::shared().petIDs.at(pet)),
          visits(repository->petDetail(petID)->visits)
    {
    }
    ~PetFactsBenchSynthetic() { repository.reset(); }

    /** A save that touches neither the pet nor its facts. */
    void commitElsewhere()
    {
        repository->createClient({u"Neu "_s + QString::number(++round), {}, {}, {}});
    }

    std::unique_ptr<PersistenceController> persistence;
    std::unique_ptr<CRMRepository> repository;
    QUuid petID;
    QList<VisitRecord> visits;
    int round = 0;
};

/** The sections of the pet on a card, shown; `change` runs while they are hidden. */
template <typename Change>
void petFactsBenchSections(benchmark::State &state, int pet, Change change)
{
    benchApplication();
    PetFactsBenchSynthetic store(pet);
    PetFactsSections sections(*store.repository, store.petID, store.visits, [](const PetFactSheet &) {});
    sections.resize(620, 900);
    sections.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // Hidden, the sections skip the save's revision and read it once shown again.
        sections.model().setShown(false);
        change(store);
        state.ResumeTiming();
        sections.model().setShown(true);
        QApplication::processEvents();
    }
    state.counters["facts"] = double(sections.model().summary().facts.size());
    state.counters["visits"] = double(store.visits.size());
}

void BM_PetFactsSectionsReload(benchmark::State &state)
{
    petFactsBenchSections(state, 4'711, [](PetFactsBenchSynthetic &store) { store.commitElsewhere(); });
}
BENCHMARK(BM_PetFactsSectionsReload)->Unit(benchmark::kMillisecond);

void BM_PetFactsSectionsNewWeight(benchmark::State &state)
{
    petFactsBenchSections(state, 815, [](PetFactsBenchSynthetic &store) {
        PetFactDraft weight;
        weight.kind = PetFactKindValue::Weight;
        weight.weightText = QString::number(10 + store.round++ % 20);
        weight.observedOn = CalendarDate::fromDayNumber(21'000 + store.round);
        store.repository->recordFact(store.petID, weight);
    });
}
BENCHMARK(BM_PetFactsSectionsNewWeight)->Unit(benchmark::kMillisecond);

void BM_PetFactsSectionsReloadModel(benchmark::State &state)
{
    PetFactsBenchSynthetic store;
    PetFactsSectionsModel model(*store.repository, store.petID, store.visits);
    for (auto _ : state) {
        state.PauseTiming();
        store.commitElsewhere();
        state.ResumeTiming();
        model.setShown(true);
        benchmark::DoNotOptimize(model.factRows());
        benchmark::DoNotOptimize(model.notes());
        model.setShown(false);
    }
}
BENCHMARK(BM_PetFactsSectionsReloadModel)->Unit(benchmark::kMillisecond);

/** An in-memory store with one pet of 200 facts: weights, ages, rabies answers, behaviour, notes. */
struct PetFactsBenchHistoryStore
{
    PetFactsBenchHistoryStore()
        : persistence(StoreModel::schema(), StoreLocation::inMemory(), StoreEnvironment::Development,
                      QDateTime::currentDateTimeUtc(), AppFlavor::Development,
                      PersistenceController::MissingStorePolicy::Create),
          repository(persistence)
    {
        PetDraft pet;
        pet.ownerID = repository.createClient({u"Anna Berg"_s, u"Köln"_s, QString(), {}});
        pet.name = u"Bello"_s;
        petID = repository.createPet(pet);
        const PetFactKindValue kinds[] = {PetFactKindValue::Weight, PetFactKindValue::Age,
                                          PetFactKindValue::Rabies, PetFactKindValue::Behavior,
                                          PetFactKindValue::Note};
        for (int index = 0; index < petFactsBenchHistorySize; ++index) {
            PetFactDraft draft;
            draft.kind = kinds[index % 5];
            draft.weightText = QString::number(8 + index % 9) + u",5"_s;
            draft.text = u"Eintrag "_s + QString::number(index);
            draft.rabies = index % 2 ? u"yes"_s : u"no"_s;
            draft.observedOn = CalendarDate::fromDayNumber(19'000 + index * 3);
            draft.note = index % 3 ? QString() : u"nach dem Baden"_s;
            const QUuid id = repository.recordFact(petID, draft);
            if (index % 7 == 0)
                repository.setFactStatus(id, PetFactStatusValue::Rejected);
            else if (index % 11 == 0)
                repository.setFactStatus(id, PetFactStatusValue::Proposed);
        }
    }

    PersistenceController persistence;
    CRMRepository repository;
    QUuid petID;
};

PetFactsBenchHistoryStore &petFactsBenchHistoryStore()
{
    benchApplication();
    static PetFactsBenchHistoryStore store;
    return store;
}

void BM_PetFactHistory200Open(benchmark::State &state)
{
    PetFactsBenchHistoryStore &store = petFactsBenchHistoryStore();
    for (auto _ : state) {
        PetFactHistorySheet sheet(store.repository, store.petID, {});
        sheet.show();
        QApplication::processEvents();
        state.PauseTiming();
        sheet.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PetFactHistory200Open)->Unit(benchmark::kMillisecond);

void BM_PetFactHistory200Reload(benchmark::State &state)
{
    PetFactsBenchHistoryStore &store = petFactsBenchHistoryStore();
    PetFactHistorySheet sheet(store.repository, store.petID, {});
    sheet.show();
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.model().setShown(false);
        store.repository.createClient({u"Neu "_s + QString::number(++round), {}, {}, {}});
        state.ResumeTiming();
        sheet.model().setShown(true);
        QApplication::processEvents();
    }
    state.counters["facts"] = double(sheet.model().summary().facts.size());
}
BENCHMARK(BM_PetFactHistory200Reload)->Unit(benchmark::kMillisecond);

void BM_PetFactHistory200Settle(benchmark::State &state)
{
    PetFactsBenchHistoryStore &store = petFactsBenchHistoryStore();
    PetFactHistorySheet sheet(store.repository, store.petID, {});
    sheet.show();
    QApplication::processEvents();
    const QUuid factID = sheet.model().sections().first().rows.at(3).factID;
    bool rejected = false;
    for (auto _ : state) {
        // The whole click: the commit, the reload it brings and the two rows built anew.
        sheet.model().perform(
            (rejected = !rejected) ? PetFactHistoryModel::Action::Reject : PetFactHistoryModel::Action::Reactivate,
            factID);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PetFactHistory200Settle)->Unit(benchmark::kMillisecond);

void BM_PetFactHistory200Model(benchmark::State &state)
{
    PetFactsBenchHistoryStore &store = petFactsBenchHistoryStore();
    PetFactHistoryModel model(store.repository, store.petID);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.sections());
    }
}
BENCHMARK(BM_PetFactHistory200Model)->Unit(benchmark::kMillisecond);

} // namespace
