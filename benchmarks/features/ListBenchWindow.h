#pragma once

#include "BenchApplication.h"
#include "OnceEachRepetition.h"
#include "OpenedStore.h"

#include "domain/lists/ListIndexSupport.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/trash/TrashSyncState.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <type_traits>

/**
 * The main window's part a list needs, over the synthetic store or another opened store with a
 * repository(): a host with navigation and list state.
 */
template <typename View, typename Store = OpenedStore>
struct ListBenchWindow
{
    explicit ListBenchWindow(SidebarSection section) : navigation(section)
    {
        // The repository's snapshot of this revision, as the sidebar and other lists leave it.
        repository().dataset();
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        environment->setListState(&listState);
        new QVBoxLayout(&host);
        // The visit table's nine columns get the main window's width, a list its column's.
        host.resize(section == SidebarSection::Visits ? 1100 : 420, 760);
    }

    CRMRepository &repository() { return store.repository(); }

    View *showList()
    {
        View *view = nullptr;
        // The pet list takes the photo store, which the benchmarks run without; the intake list
        // takes no trash state.
        if constexpr (std::is_constructible_v<View, CRMRepository &, const TrashSyncState &,
                                              std::nullptr_t, QWidget *>)
            view = new View(repository(), TrashSyncState::notYetKnown(), nullptr, &host);
        else if constexpr (std::is_constructible_v<View, CRMRepository &, QWidget *>)
            view = new View(repository(), &host);
        else
            view = new View(repository(), TrashSyncState::notYetKnown(), &host);
        host.layout()->addWidget(view);
        host.show();
        QCoreApplication::processEvents();
        return view;
    }

    // Before any widget.
    QApplication &application = benchApplication();
    Store store;
    ListStateStore listState{QStringLiteral("bench.list"), nullptr};
    MainNavigation navigation;
    QWidget host;
};

/** The rows' view of a list screen: the client and pet lists' list, the visit list's table. */
template <typename View>
QAbstractItemView *listBenchRows(const View &view)
{
    if constexpr (requires { view.table(); })
        return view.table();
    else
        return view.list();
}

/**
 * Until the shown list has its rows: a store as large as the synthetic one is indexed on the
 * pool, which a busy machine may not finish within the show's turn of the event loop. False
 * after a minute without them.
 */
template <typename View>
bool listBenchAwaitRows(View &view)
{
    QElapsedTimer overall;
    overall.start();
    // A sleeping loop wakes at least this often to look again.
    QTimer wake;
    wake.start(50);
    while (view.model().isLoading() || view.model().resultCount() == 0) {
        if (overall.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/**
 * A keystroke in the shown list with its first "Bel" row selected: the search text grows by
 * one letter ("Be" → "Bel" and back), then the layout and the paint the reset asked for.
 */
template <typename View>
void runListKeystroke(benchmark::State &state, SidebarSection section)
{
    ListBenchWindow<View> window(section);
    View *view = window.showList();
    if (!listBenchAwaitRows(*view)) {
        state.SkipWithError("the list showed no rows");
        return;
    }
    view->model().setQuery(QStringLiteral("Bel"));
    QCoreApplication::processEvents();
    view->model().select(view->model().routeTo(view->model().result().rows.first().id));

    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        view->model().setQuery(longer ? QStringLiteral("Be") : QStringLiteral("Bel"));
        QCoreApplication::processEvents();
    }
    if (listBenchRows(*view)->selectionModel()->selectedRows().size() != 1)
        state.SkipWithError("the selection was not restored");
    state.counters["rows"] = double(view->model().result().rows.size());
}

/**
 * The list as a user first meets it in a session: made and shown once over a repository just
 * opened, which has read its dataset (as the sidebar leaves it) but kept no index, no list
 * and no sort keys. Run with onceEachRepetition.
 */
template <typename View>
void runListFirstShow(benchmark::State &state, SidebarSection section)
{
    ListBenchWindow<View> window(section);
    ListIndexing::forgetKeptSortKeys();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = window.showList()->model().result().rows.size();
    state.counters["rows"] = double(rows);
}

/**
 * The list made and shown again and again over one repository at one revision: each list
 * after the first starts from what the earlier ones kept (the visit index, the names' sort keys).
 */
template <typename View>
void runListShowAgain(benchmark::State &state, SidebarSection section)
{
    ListBenchWindow<View> window(section);
    qsizetype rows = 0;
    for (auto _ : state) {
        View *view = window.showList();
        rows = view->model().result().rows.size();
        state.PauseTiming();
        delete view;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
