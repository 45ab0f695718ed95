// The pet list over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), shown in an offscreen window with a pet selected. Targets:
//   Keystroke: the search text grows by one letter ("Be" → "Bel" and back); the list asks its
//              kept index, resets its rows, updates the filter bar and selects the pet again
//              by its id, then lays out and paints: < 3 ms.
//   FirstShow: the list made and shown once over a repository just opened, nothing kept: the
//              index, the names collated, the 8,000 rows' contents, the layout and the first
//              paint: < 40 ms.
//   ShowAgainKeptSortKeys: the list made and shown again for a revision the repository has
//              read already: its index is made anew, but the names' sort keys are those the
//              earlier lists kept.
#include "ListBenchWindow.h"

#include "features/pets/PetListView.h"

namespace {

void BM_PetListKeystroke(benchmark::State &state)
{
    runListKeystroke<PetListView>(state, SidebarSection::Pets);
}
BENCHMARK(BM_PetListKeystroke)->Unit(benchmark::kMillisecond);

void BM_PetListFirstShow(benchmark::State &state)
{
    runListFirstShow<PetListView>(state, SidebarSection::Pets);
}
BENCHMARK(BM_PetListFirstShow)->Apply(onceEachRepetition);

void BM_PetListShowAgainKeptSortKeys(benchmark::State &state)
{
    runListShowAgain<PetListView>(state, SidebarSection::Pets);
}
BENCHMARK(BM_PetListShowAgainKeptSortKeys)->Unit(benchmark::kMillisecond);

} // namespace
