/*
 * Drives the statistics page inside a running window with simulated clicks and compares what the
 * page shows with what its model holds. The fixture fills the store through the repository first;
 * the test then narrows the filter, shrinks the window, picks a bar and switches the appearance.
 * Clicks may take effect later, so steps wait on a condition before checking what depends on it.
 * Page pointers are fetched again after navigation, while the window and its store last for the
 * whole test.
 */
#include "FlowWindow.h"

#include "app/MainWindow.h"
#include "base/time/CalendarDate.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "features/clients/ClientListView.h"
#include "features/session/AppDependencies.h"
#include "features/settings/AppearanceSettingsView.h"
#include "features/statistics/StatisticsHeader.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsTimeChart.h"
#include "features/statistics/StatisticsView.h"
#include "repositories/CRMRepository.h"

#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCore/QDate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

class StatisticsFlowTest : public testing::Test
{
protected:
    // A dog and a cat with completed visits over the last months, as the salon left them.
    void SetUp() override
    {
        CRMRepository &repository = flow.dependencies().repository();
        ClientDraft client;
        client.displayName = u"Anna Berger"_s;
        const QUuid anna = repository.createClient(client);
        for (const PetSpecies &species : {PetSpecies(PetSpeciesValue::Dog), PetSpecies(PetSpeciesValue::Cat)}) {
            PetDraft pet;
            pet.ownerID = anna;
            pet.name = species == PetSpeciesValue::Dog ? u"Bello"_s : u"Mimi"_s;
            pet.species = species;
            const QUuid petID = repository.createPet(pet);
            // Each pet gets one visit in each of four consecutive months, with amounts 40, 50, 60
            // and 70. That makes eight visits, four per species, and the test's expected count
            // rests on this.
            for (int monthsAgo = 0; monthsAgo < 4; ++monthsAgo) {
                const QDate day = QDate::currentDate().addMonths(-monthsAgo);
                VisitDraft visit;
                visit.petID = petID;
                // The first of the month is never later than today, so no completed visit lies in
                // the future.
                visit.visitDate = CalendarDate::fromYearMonthDay(day.year(), day.month(), 1);
                visit.amountText = QString::number(40 + 10 * monthsAgo);
                visit.status = VisitStatusValue::Completed;
                repository.createVisit(visit);
            }
        }
    }

    // Runs after a failed ASSERT too, so a test that stops while dark does not pass its palette on
    // to the next one.
    void TearDown() override
    {
        // The palette belongs to the whole program.
        const QString title = AppearanceSettingsView::navigationTitle();
        if (auto *appearance = flow.openSettings<AppearanceSettingsView>(title))
            FlowWindow::click(appearance->segment(AppearanceMode::System));
    }

    StatisticsView *statistics()
    {
        // Null when the section cannot be reached, so callers assert on the result before using
        // it.
        return flow.goTo(SidebarSection::Statistics) ? flow.page<StatisticsView>() : nullptr;
    }

    /** Clicks the bar of the bucket in the middle of its place and returns the bucket's label. */
    static QString clickBar(StatisticsView &view, qsizetype bucket)
    {
        QChartView &chartView = *view.timeChart()->chartView();
        QChart &chart = *chartView.chart();
        QAbstractSeries *bars = nullptr;
        for (QAbstractSeries *series : chart.series())
            if (qobject_cast<QAbstractBarSeries *>(series))
                bars = series;
        if (!bars) {
            // ASSERT macros need a function returning void; this one returns a label, so it
            // records the failure and leaves with an empty one.
            ADD_FAILURE() << "the chart has no bars";
            return {};
        }
        // Bars sit at their index on the category axis, so bucket 3 is centered at x = 3. Only x
        // is used from this mapping; the height comes from the plot area.
        const qreal x = chart.mapToPosition(QPointF(double(bucket), 0), bars).x();
        const QPointF place(x, chart.plotArea().center().y());
        // The point goes from chart to scene to viewport coordinates, because the viewport is the
        // widget that receives a graphics view's mouse events.
        FlowWindow::click(chartView.viewport(), chartView.mapFromScene(chart.mapToScene(place)));
        return view.model().result().buckets.at(bucket).label;
    }

    /** The window's color role is dark or light now. */
    bool windowIsDark() const { return flow.window().palette().color(QPalette::Window).lightness() < 128; }

    FlowWindow flow;
};

TEST_F(StatisticsFlowTest, AFilterAndABarArePickedAndTheAppearanceChangesUnderTheRunningWindow)
{
    StatisticsView *view = statistics();
    ASSERT_NE(view, nullptr);
    StatisticsPageModel &model = view->model();

    // The whole time, dogs only.
    FlowWindow::click(view->header()->periodButton());
    ASSERT_TRUE(flow.pick(u"Gesamter Zeitraum"_s));
    ASSERT_TRUE(flow.clickButton(u"Hunde"_s));
    // Waits for the result as well as the filter, since the sum below reads the buckets.
    ASSERT_TRUE(FlowWindow::waitFor([&] {
        return model.filter().period.preset == PeriodPreset::All && model.filter().species == SpeciesFilter::Dog
               && model.result().buckets.size() >= 4;
    }));
    qint64 completed = 0;
    for (const StatisticsBucket &bucket : model.result().buckets)
        completed += bucket.completed;
    // Four dog visits; with the cat's included it would be eight.
    EXPECT_EQ(completed, 4);

    // In the smallest window the page keeps to the window's width, its panels one above the other.
    flow.window().resize(900, 599);
    // The narrow viewport comes first, or the width comparison could already pass at the old size.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return view->viewport()->width() < 700; }));
    EXPECT_TRUE(FlowWindow::waitFor([&] { return view->widget()->width() <= view->viewport()->width(); }));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

    // A bar picked by mouse names its period and leads to its visits.
    const qsizetype last = model.result().buckets.size() - 1;
    const QString label = clickBar(*view, last);
    ASSERT_TRUE(FlowWindow::waitFor([&] { return model.selectedBucket() == label; }));
    EXPECT_TRUE(view->timeChart()->selectionLabel()->text().startsWith(label));
    EXPECT_TRUE(view->timeChart()->openButton()->isVisible());

    // Dark and back to light while the window runs; it keeps working each time.
    for (const AppearanceMode mode : {AppearanceMode::Dark, AppearanceMode::Light}) {
        // Dark comes before light, so the second pass has a real change to wait for.
        auto *appearance = flow.openSettings<AppearanceSettingsView>(AppearanceSettingsView::navigationTitle());
        ASSERT_NE(appearance, nullptr);
        FlowWindow::click(appearance->segment(mode));
        ASSERT_TRUE(FlowWindow::waitFor([&] { return windowIsDark() == (mode == AppearanceMode::Dark); }));
        ASSERT_TRUE(flow.goTo(SidebarSection::Clients));
        ASSERT_NE(flow.page<ClientListView>(), nullptr);
        // The page is fetched anew after the detour through the clients, and its model is reached
        // through it rather than through the earlier reference.
        view = statistics();
        ASSERT_NE(view, nullptr);
        // With four buckets last is 3, so this waits until at least four are back and index 0 is
        // valid for the click.
        ASSERT_TRUE(FlowWindow::waitFor([&] { return view->model().result().buckets.size() > last; }));
        EXPECT_EQ(view->model().filter().species, SpeciesFilter::Dog);
        const QString picked = clickBar(*view, 0);
        ASSERT_TRUE(FlowWindow::waitFor([&] { return view->model().selectedBucket() == picked; }));
        // Grabbing renders the page, so painting is exercised under the new palette too.
        EXPECT_FALSE(view->grab().isNull());
    }
}

} // namespace
