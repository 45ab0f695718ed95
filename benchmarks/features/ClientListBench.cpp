// The client list over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), shown in an offscreen window with a client selected. Targets:
//   Keystroke: the search text grows by one letter ("Be" → "Bel" and back); the list asks its
//              kept index, resets its rows, updates the filter bar and selects the client
//              again by its id, then lays out and paints: < 4 ms.
//   FirstShow: the list made and shown for a revision the repository has read already: the
//              index, the 5,000 rows' contents, the layout and the first paint: < 60 ms.
#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "features/clients/ClientListView.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

/** The main window's part the list needs: a host with navigation and list state. */
struct ClientListBenchWindow
{
    ClientListBenchWindow()
    {
        persistence = SyntheticStore::shared().open();
        repository = std::make_unique<CRMRepository>(*persistence);
        // The repository's snapshot of this revision, as the sidebar and other lists leave it.
        repository->dataset();
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        environment->setListState(&listState);
        new QVBoxLayout(&host);
        host.resize(420, 760);
    }

    ClientListView *showList()
    {
        auto *view = new ClientListView(*repository, TrashSyncState::notYetKnown(), &host);
        host.layout()->addWidget(view);
        host.show();
        QCoreApplication::processEvents();
        return view;
    }

    // Before any widget.
    QApplication &application = benchApplication();
    std::unique_ptr<PersistenceController> persistence;
    std::unique_ptr<CRMRepository> repository;
    ListStateStore listState{u"bench.client-list"_s, nullptr};
    MainNavigation navigation{SidebarSection::Clients};
    QWidget host;
};

void BM_ClientListKeystroke(benchmark::State &state)
{
    ClientListBenchWindow window;
    ClientListView *view = window.showList();
    view->model().setQuery(u"Bel"_s);
    QCoreApplication::processEvents();
    const QUuid selected = view->model().result().rows.first().id;
    view->model().select(DetailRoute::client(selected));

    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        view->model().setQuery(longer ? u"Be"_s : u"Bel"_s);
        // The layout and the paint the reset asked for.
        QCoreApplication::processEvents();
    }
    if (view->list()->selectionModel()->selectedIndexes().size() != 1)
        state.SkipWithError("the selection was not restored");
    state.counters["rows"] = double(view->model().result().rows.size());
}
BENCHMARK(BM_ClientListKeystroke)->Unit(benchmark::kMillisecond);

void BM_ClientListFirstShow(benchmark::State &state)
{
    ClientListBenchWindow window;
    qsizetype rows = 0;
    for (auto _ : state) {
        ClientListView *view = window.showList();
        rows = view->model().result().rows.size();
        state.PauseTiming();
        delete view;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ClientListFirstShow)->Unit(benchmark::kMillisecond);

} // namespace
