// A large store is read on the pool when the window first needs it: meanwhile the window shows
// that it is loading, never an empty store, and then what the store holds. The lists' indexes of
// it are made on the pool too, not on the GUI thread when the data arrives.

#include "FlowWindow.h"

#include "features/overview/OverviewView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/statistics/KPITile.h"
#include "features/visits/VisitListModel.h"
#include "features/visits/VisitListView.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/PetMO.h"
#include "repositories/CRMRepository.h"
#include "support/ModelStore.h"

#include "features/LayoutChecks.h"
#include "features/lists/FilterBar.h"
#include "features/shared/widgets/Accessibility.h"
#include "base/thread/OffThread.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

namespace {

/** Keeps every thread of the pool busy until opened, so that the work queued meanwhile waits. */
class PoolHold
{
public:
    PoolHold() : m_threads(OffThread::pool().maxThreadCount())
    {
        for (int thread = 0; thread < m_threads; ++thread) {
            OffThread::pool().start([this] {
                m_holding.release();
                // Bounded, so that a test that never opens it still ends.
                m_open.tryAcquire(1, flowTimeoutMs);
            });
        }
        m_holding.tryAcquire(m_threads, flowTimeoutMs);
    }
    ~PoolHold() { open(); }

    void open() { m_open.release(m_threads - std::exchange(m_released, m_threads)); }

private:
    int m_threads;
    int m_released = 0;
    QSemaphore m_holding;
    QSemaphore m_open;
};

TEST(StartupFlow, TheWindowShowsItIsLoadingUntilTheStoreIsRead)
{
    FlowWindow flow;
    {
        // A store large enough to be read on the pool, written in one commit.
        const QUuid bello = flow.addClientWithDog(u"Anna Berger"_s, u"Bello"_s);
        flow.dependencies().repository().performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            PetMO *pet = commit.context.fetchObject<PetMO>(PetMO::entityName, bello);
            for (qint64 visit = 0; visit < CRMRepository::datasetBesideVisits; ++visit)
                addVisit(pet);
        });
    }

    // Opened again on the settings, which read no dataset; then the pool is held, so that the
    // read the overview starts waits.
    flow.session().setLastSection(SidebarSection::Settings);
    const QPointer<MainSplitView> before = flow.content();
    flow.session().reopenCurrentStore();
    ASSERT_TRUE(flow.waitForNewContent(before));
    PoolHold hold;
    ASSERT_TRUE(flow.goTo(SidebarSection::Overview));
    auto *overview = flow.page<OverviewView>();
    ASSERT_NE(overview, nullptr);
    auto *overviewLoading = overview->findChild<LoadStatePlaceholder *>();
    ASSERT_NE(overviewLoading, nullptr);
    EXPECT_TRUE(FlowWindow::waitFor([&] { return LayoutChecks::seen(*overviewLoading); }));
    for (const KPITile *tile : overview->findChildren<KPITile *>())
        EXPECT_FALSE(tile->isVisible());

    // The visits opened meanwhile wait with the overview, without claiming there are none, and
    // say so where the count goes, to the screen reader too.
    QStringList announced;
    Accessibility::listen([&announced](QWidget &widget, QAccessible::Event) {
        if (const auto *label = qobject_cast<QLabel *>(&widget))
            announced.append(label->text());
    });
    ASSERT_TRUE(flow.goTo(SidebarSection::Visits));
    auto *visits = flow.page<VisitListView>();
    ASSERT_NE(visits, nullptr);
    const QLabel *count = visits->filterBar()->resultLabel();
    EXPECT_TRUE(LayoutChecks::seen(*visits->loadingState()));
    EXPECT_FALSE(visits->overlay()->isVisible());
    EXPECT_EQ(count->text(), u"wird geladen …"_s);
    EXPECT_TRUE(announced.contains(u"wird geladen …"_s));
    Accessibility::listen({});

    // When the data arrives the list has not indexed it on this thread: it still waits, for
    // the pool.
    std::optional<bool> loadingWhenRead;
    QObject::connect(&flow.dependencies().repository(), &CRMRepository::datasetLoaded, visits,
                     [&] { loadingWhenRead = visits->model().isLoading(); });
    hold.open();
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        return !visits->loadingState()->isVisible() && visits->model().resultCount() > 0;
    }));
    EXPECT_EQ(loadingWhenRead, std::optional(true));
    EXPECT_FALSE(visits->overlay()->isVisible());
    EXPECT_EQ(count->text(), QString::number(visits->model().resultCount()) + u" Besuche"_s);

    ASSERT_TRUE(flow.goTo(SidebarSection::Overview));
    overview = flow.page<OverviewView>();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        const QList<KPITile *> tiles = overview->findChildren<KPITile *>();
        return !tiles.isEmpty() && std::all_of(tiles.cbegin(), tiles.cend(), [](const KPITile *tile) {
            return LayoutChecks::seen(*tile);
        });
    }));
    EXPECT_FALSE(overview->findChild<LoadStatePlaceholder *>()->isVisible());
}

} // namespace
