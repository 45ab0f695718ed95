// The client list over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), shown in an offscreen window with a client selected. Targets:
//   Keystroke: the search text grows by one letter ("Be" → "Bel" and back); the list asks its
//              kept index, resets its rows, updates the filter bar and selects the client
//              again by its id, then lays out and paints: < 4 ms.
//   FirstShow: the list made and shown once over a repository just opened, nothing kept: the
//              index, the names collated, the 5,000 rows' contents, the layout and the first
//              paint: < 60 ms.
//   ShowAgainKeptSortKeys: the list made and shown again for a revision the repository has
//              read already: its index is made anew, but the names' sort keys are those the
//              earlier lists kept.
#include "ListBenchWindow.h"

#include "features/clients/ClientListView.h"

namespace {

void BM_ClientListKeystroke(benchmark::State &state)
{
    runListKeystroke<ClientListView>(state, SidebarSection::Clients);
}
BENCHMARK(BM_ClientListKeystroke)->Unit(benchmark::kMillisecond);

void BM_ClientListFirstShow(benchmark::State &state)
{
    runListFirstShow<ClientListView>(state, SidebarSection::Clients);
}
BENCHMARK(BM_ClientListFirstShow)->Apply(onceEachRepetition);

void BM_ClientListShowAgainKeptSortKeys(benchmark::State &state)
{
    runListShowAgain<ClientListView>(state, SidebarSection::Clients);
}
BENCHMARK(BM_ClientListShowAgainKeptSortKeys)->Unit(benchmark::kMillisecond);

} // namespace
