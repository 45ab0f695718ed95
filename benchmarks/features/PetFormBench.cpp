// Opening the pet form from the pet list (a new pet, owner still to be picked) on the synthetic
// store with 5,000 clients: the model reads the owner choices and the sheet builds its picker
// over them, shown once. Target under 30 ms. Kept opens again at the same revision; AfterSave
// follows a client rename, which makes the repository renew that client's list entry;
// FreshStore is the first opening after the store was opened, most of it the repository's
// first read of the client list.
//   tandor_features_bench --benchmark_filter=PetForm

#include "FormOpenBench.h"

#include "features/pets/PetFormView.h"

#include <QtWidgets/QApplication>

namespace {

qsizetype petFormBenchOpen(CRMRepository &repository, UserDefaults &defaults)
{
    PetFormView view(std::make_unique<PetFormModel>(repository,
                                                    PetFormModel::Mode::create(std::nullopt)),
                     {}, defaults);
    view.show();
    QApplication::processEvents();
    return view.model().ownerChoices().size();
}

void BM_PetFormOpenKept(benchmark::State &state)
{
    runFormOpen(state, "owners", petFormBenchOpen);
}
BENCHMARK(BM_PetFormOpenKept)->Unit(benchmark::kMillisecond);

void BM_PetFormOpenAfterSave(benchmark::State &state)
{
    runFormOpen(state, "owners", petFormBenchOpen, &OpenedStore::commitClientRename);
}
BENCHMARK(BM_PetFormOpenAfterSave)->Unit(benchmark::kMillisecond);

// The first opening after the store was opened: no owner list is kept yet.
void BM_PetFormOpenFreshStore(benchmark::State &state)
{
    benchApplication();
    FormBenchDefaults setting;
    qsizetype owners = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OpenedStore store;
            state.ResumeTiming();
            owners = petFormBenchOpen(store.repository(), setting.defaults);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["owners"] = double(owners);
}
BENCHMARK(BM_PetFormOpenFreshStore)->Unit(benchmark::kMillisecond);

} // namespace
