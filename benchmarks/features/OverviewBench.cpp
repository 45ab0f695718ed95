// The start page over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 15,000
// tag assignments), shown in an offscreen window. Target:
//   ReloadSameRevision: the page read again at the revision it showed, the repository's dataset
//           of it kept; the month's figures, the eight newest visits, the cards with an
//           important flag, the page's widgets and a paint: < 30 ms.
#include "ListBenchWindow.h"

#include "features/overview/OverviewModel.h"
#include "features/overview/OverviewView.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/statistics/DatasetPageLoader.h"

namespace {

void BM_OverviewReloadSameRevision(benchmark::State &state)
{
    ListBenchWindow<OverviewView> window(SidebarSection::Overview);
    auto *view = new OverviewView(window.repository(), SyncStatusSource::localOnly(), &window.host);
    window.host.layout()->addWidget(view);
    window.host.resize(1100, 800);
    window.host.show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        view->model().loader().invalidate();
        // The new rows' layout, the old rows' deletion, then the paint.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.host.repaint();
    }
    if (view->model().recentVisits().size() != OverviewModel::recentVisitLimit)
        state.SkipWithError("the newest visits are missing");
    state.counters["flagged"] = double(view->model().importantFlagCount());
}
BENCHMARK(BM_OverviewReloadSameRevision)->Unit(benchmark::kMillisecond);

} // namespace
