/*
 * Drives the statistics page as real widgets in a window and checks what it draws, what clicks
 * open and how it fits small sizes. The fixture ties list state and navigation to the window, and
 * a test fills the store and sets the filter before view() builds the page and waits for its first
 * figures. Two free functions read the chart's bars and texts back from Qt Charts, and a third
 * presses a place in the plot, so that tests compare what is on screen with the model. Screenshots
 * are taken along the way.
 */
#include "base/text/DigitText.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/statistics/StatisticsEngine.h"
#include "domain/sync/MutationOrigin.h"
#include "domain/values/DraftValidation.h"
#include "domain/visits/VisitDraft.h"
#include "domain/visits/VisitFields.h"
#include "features/AppearanceRestorer.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/statistics/KPITile.h"
#include "features/statistics/StatisticsHeader.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsQualityPanel.h"
#include "features/shared/widgets/AdaptiveGrid.h"
#include "features/statistics/StatisticsTable.h"
#include "features/statistics/StatisticsTableModel.h"
#include "features/statistics/StatisticsTimeChart.h"
#include "features/statistics/StatisticsView.h"
#include "repositories/RepositoryStore.h"

#include "features/ViewShots.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <span>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StatisticsViewTest : public testing::Test
{
protected:
    StatisticsViewTest()
    {
        // The environment goes onto the window before a page is made as its child, so that list
        // state and navigation are in place when the page is built.
        NavigationEnvironment *environment = NavigationEnvironment::install(&window);
        environment->setListState(&listState);
        environment->setMainNavigation(&navigation);
        new QVBoxLayout(&window);
        // Without margins the page is as wide as the window, which the tests on narrow sizes count
        // on.
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Stores a new client on each call, even for a name used before: two pets of one owner name
    // belong to two clients.
    QUuid addPet(const QString &owner, const QString &name, PetSpeciesValue species)
    {
        ClientDraft client;
        client.displayName = owner;
        PetDraft pet;
        pet.ownerID = store.repository.createClient(client);
        pet.name = name;
        pet.species = species;
        return store.repository.createPet(pet);
    }
    // Saves a visit the way an import does, so that it may lack a date. Each visit lasts 90
    // minutes, and one with an amount also gets a tip of 5, which counts in the total with tips
    // but not in the revenue.
    void addVisit(const QUuid &pet, std::optional<CalendarDate> day, VisitStatusValue status,
                  const QString &amount = {}, const QString &service = {},
                  std::optional<PaymentMethodValue> payment = std::nullopt)
    {
        VisitDraft draft;
        draft.petID = pet;
        draft.visitDate = day;
        draft.status = status;
        draft.amountText = amount;
        draft.tipText = amount.isEmpty() ? QString() : u"5"_s;
        draft.serviceText = service;
        draft.duration = DurationDraft::fromMinutes(90);
        if (payment)
            draft.paymentMethod = PaymentMethod(*payment);
        // A form never saves a visit without a date; imported ones may lack it.
        draft.visitDate = day.value_or(*CalendarDate::fromYearMonthDay(2026, 1, 1));
        // Validation is run for its parsed values, with a placeholder date standing in where the
        // day is absent.
        const DraftValidation::VisitResult checked = DraftValidation::validate(draft, std::nullopt);
        VisitFields fields = VisitFields::fromDraft(draft, checked.parsed);
        // The real day, or none, goes in after validation and takes the place of the placeholder.
        fields.visitDate = day;
        store.repository.createVisit(pet, fields, MutationOrigin::Importer, false);
    }
    /** Three owners over February and March, one visit without a date. */
    void fill()
    {
        const QUuid bello = addPet(u"Anna Muster"_s, u"Bello"_s, PetSpeciesValue::Dog);
        const QUuid mimi = addPet(u"Ben Berg"_s, u"Mimi"_s, PetSpeciesValue::Cat);
        const QUuid rex = addPet(u"Carla Chen & Söhne"_s, u"Rex"_s, PetSpeciesValue::Dog);
        // Returns the optional as it is, which is what addVisit takes.
        const auto day = [](int month, int d) { return CalendarDate::fromYearMonthDay(2026, month, d); };
        addVisit(bello, day(3, 1), VisitStatusValue::Completed, u"65"_s, u"Waschen & Schneiden"_s,
                 PaymentMethodValue::Card);
        addVisit(mimi, day(3, 1), VisitStatusValue::Completed, u"40"_s, u"Krallen"_s, PaymentMethodValue::Cash);
        // Completed but without an amount, and so without a tip. March therefore has three
        // completed visits but a revenue of 65 + 40 = 105.
        addVisit(rex, day(3, 1), VisitStatusValue::Completed, {}, u"Waschen & Schneiden"_s);
        addVisit(rex, day(3, 1), VisitStatusValue::Cancelled);
        addVisit(bello, day(2, 10), VisitStatusValue::Completed, u"55"_s, u"Krallen"_s, PaymentMethodValue::Card);
        // A Tuesday, which falls into the weekly bar that starts on Monday 19 January.
        addVisit(mimi, day(1, 20), VisitStatusValue::Completed, u"35"_s, u"Krallen"_s, PaymentMethodValue::Cash);
        addVisit(mimi, std::nullopt, VisitStatusValue::Completed, u"30"_s, u"Krallen"_s);
    }
    // Builds the page on first use, so a filter put into the list state beforehand already applies
    // to the first figures. The first call also resizes the window to 1100 × 2400; a test that
    // needs another size has to set it afterwards.
    StatisticsView &view()
    {
        if (!m_view) {
            m_view = new StatisticsView(store.repository, SyncStatusSource::localOnly(), &window,
                                        [] { return testInstant(7200); });
            window.layout()->addWidget(m_view);
            window.resize(1100, 2400);
            window.show();
            EXPECT_TRUE(computed(*m_view));
        }
        return *m_view;
    }
    /** Waits for the figures, which a page shown over a new read makes on the thread pool. */
    static bool computed(const StatisticsView &page)
    {
        return QTest::qWaitFor([&page] { return !page.model().isComputing(); }, 60'000);
    }
    // Each layout that settles asks the one around it on a later turn of the loop.
    static void settle()
    {
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }
    void shoot(const QString &name)
    {
        QCoreApplication::processEvents();
        ViewShots::shoot(window, name, false);
    }

    RepositoryStore store;
    ListStateStore listState{u"test.statistics-view"_s, nullptr};
    MainNavigation navigation{SidebarSection::Statistics};
    // Declared after the store, list state and navigation, and so destroyed before them, taking
    // the page it owns along.
    QWidget window;

private:
    StatisticsView *m_view = nullptr;
};

/** Per bar with a height: its place, colour and height, as bar items or outlines draw it. */
QList<std::tuple<int, QRgb, qreal>> statisticsViewDrawnBars(const StatisticsView &view)
{
    // A chart may draw with bar items or with outlines, and both are brought to the same triple
    // here, so that two charts can be compared whichever way they draw.
    QList<std::tuple<int, QRgb, qreal>> bars;
    for (QAbstractSeries *series : view.timeChart()->chartView()->chart()->series()) {
        if (const auto *items = qobject_cast<QStackedBarSeries *>(series)) {
            for (QBarSet *set : items->barSets()) {
                for (int index = 0; index < set->count(); ++index) {
                    // A set has an entry for each place, with zero where it draws nothing; those
                    // are not bars.
                    if (set->at(index) != 0.0)
                        bars.append({index, set->color().rgba(), set->at(index)});
                }
            }
            continue;
        }
        const auto *area = qobject_cast<QAreaSeries *>(series);
        const QList<QPointF> outline = area->upperSeries()->points();
        // An outline strings its bars together with four corners each: bottom left, top left, top
        // right, bottom right. The two in the middle give the edges and the height.
        EXPECT_EQ(outline.size() % 4, 0);
        for (qsizetype corner = 0; corner + 3 < outline.size(); corner += 4) {
            const QPointF left = outline[corner + 1];
            const QPointF right = outline[corner + 2];
            EXPECT_EQ(left.y(), right.y());
            // A bar may be drawn wider than its share but not narrower; the small tolerance is for
            // floating-point error.
            EXPECT_GE(right.x() - left.x(), StatisticsTimeChart::barWidth - 1e-9);
            // The middle of the two edges, rounded, is the place: edges at 4.6 and 5.4 give 5.
            bars.append({qRound((left.x() + right.x()) / 2), area->brush().color().rgba(), left.y()});
        }
    }
    // The order of series and sets must not matter when lists are compared. The place comes first
    // in the triple, so the first entry is the leftmost bar.
    std::sort(bars.begin(), bars.end());
    return bars;
}

/** A press at the top of the plot, above the bar at that place. */
void pressTimeChartPlace(StatisticsTimeChart &chart, qsizetype place)
{
    QChart *plot = chart.chartView()->chart();
    // Only the horizontal position is taken from the chart's mapping. The height is set apart, two
    // pixels below the top of the plot, so a place without a bar can be pressed too.
    const qreal x = plot->mapToPosition({qreal(place), 0.0}, plot->series().first()).x();
    const QPointF inScene = plot->mapToScene(QPointF(x, plot->plotArea().top() + 2));
    // Mouse events of a graphics view arrive at its viewport; sent to the view itself they would
    // not reach the chart.
    QTest::mouseClick(chart.chartView()->viewport(), Qt::LeftButton, {}, chart.chartView()->mapFromScene(inScene));
}

TEST_F(StatisticsViewTest, AChartChangedStepByStepDrawsTheBarsOfAFreshOne)
{
    fill();
    // One state of the page: filter, selected bar and, for the long time, the number of buckets
    // expected. Zero places means that the number is not checked.
    struct Step
    {
        PeriodSelection period;
        SpeciesFilter species;
        std::optional<QString> selected;
        /** Of a long time: bar items up to 400, outlines beyond. */
        qsizetype places = 0;
    };
    // The order matters: the page is kept from step to step, so each step tests the change from
    // the one before, with bars selected, cleared or gone.
    const Step steps[] = {
        {PeriodSelection::all(), SpeciesFilter::All, std::nullopt},
        {PeriodSelection::all(), SpeciesFilter::All, u"Ohne Datum"_s},
        {PeriodSelection::all(), SpeciesFilter::All, u"KW ab 19.01."_s},
        // A week without visits: no bar at full colour.
        {PeriodSelection::all(), SpeciesFilter::All, u"KW ab 26.01."_s},
        {PeriodSelection::all(), SpeciesFilter::Dog, std::nullopt},
        {PeriodSelection::all(), SpeciesFilter::Cat, u"Ohne Datum"_s},
        {PeriodSelection::all(), SpeciesFilter::Cat, std::nullopt},
        {PeriodSelection(PeriodPreset::Month), SpeciesFilter::All, std::nullopt},
    };
    // Then over months: 2,000 places and the undated one for all animals and for cats, 82 for dogs.
    const Step longSteps[] = {
        {PeriodSelection::all(), SpeciesFilter::All, std::nullopt, 2001},
        {PeriodSelection::all(), SpeciesFilter::All, u"Mai 21"_s, 2001},
        {PeriodSelection::all(), SpeciesFilter::Dog, std::nullopt, 82},
        {PeriodSelection::all(), SpeciesFilter::Dog, u"Jun 19"_s, 82},
        {PeriodSelection::all(), SpeciesFilter::Cat, u"Mai 21"_s, 2001},
        {PeriodSelection(PeriodPreset::Month), SpeciesFilter::All, std::nullopt},
        {PeriodSelection::all(), SpeciesFilter::Dog, u"Mär 26"_s, 82},
    };
    const auto walk = [this](std::span<const Step> walked) {
        for (const Step &step : walked) {
            // Names the selected bar and the species in a failure, since all steps run through the
            // same lines.
            SCOPED_TRACE(step.selected.value_or(u"-"_s).toStdString() + " " + std::to_string(int(step.species)));
            listState.setStatistics({step.period, step.species});
            // The selection has to follow the filter, because a change of filter clears it.
            view().model().selectBucket(step.selected);
            // A second page built from nothing for the same filter is the measure: what the kept
            // page draws after many changes must equal it bar by bar.
            StatisticsView fresh(store.repository, SyncStatusSource::localOnly(), &window,
                                 [] { return testInstant(7200); });
            fresh.show();
            // Inside a lambda this leaves only the walk, not the whole test.
            ASSERT_TRUE(computed(fresh));
            fresh.model().selectBucket(step.selected);
            // The page that was there takes the change on the pool too, maybe after the fresh one.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // Not computing is not enough to compare, so the wait also asks for the expected
                // number of buckets and for equal bars.
                return !view().model().isComputing()
                       && (step.places == 0 || view().model().result().buckets.size() == step.places)
                       && statisticsViewDrawnBars(view()) == statisticsViewDrawnBars(fresh);
            }, 60'000));
            if (step.places > 0) {
                EXPECT_EQ(view().model().result().buckets.size(), step.places);
            }
            // Two empty charts would be equal as well, so there must be something drawn.
            EXPECT_FALSE(statisticsViewDrawnBars(view()).isEmpty());
            // Compared once more outside the wait, so that a failure prints both lists and not
            // just a timeout.
            EXPECT_EQ(statisticsViewDrawnBars(view()), statisticsViewDrawnBars(fresh));
        }
    };
    walk(steps);
    // The kept page lives on while the store grows. June 2019 to March 2026 is 7 + 72 + 3 = 82
    // months for dogs; the cat's visit in the year 21 stretches the time to the cap on buckets,
    // with the undated one on top.
    const QUuid rex = addPet(u"Dora Dorn"_s, u"Rex"_s, PetSpeciesValue::Dog);
    addVisit(rex, CalendarDate::fromYearMonthDay(2019, 6, 3), VisitStatusValue::Completed, u"20"_s);
    const QUuid kiki = addPet(u"Dora Dorn"_s, u"Kiki"_s, PetSpeciesValue::Cat);
    addVisit(kiki, CalendarDate::fromYearMonthDay(21, 5, 12), VisitStatusValue::Completed, u"15"_s);
    walk(longSteps);
}

TEST_F(StatisticsViewTest, TheFiguresShowOnceMadeAndTheHeaderSaysTheyAreComing)
{
    fill();
    // The page is built here and not through view(), which would wait until the figures are there.
    // Its parent window has to be shown, or the page would not appear.
    window.show();
    StatisticsView page(store.repository, SyncStatusSource::localOnly(), &window, [] { return testInstant(7200); });
    page.resize(689, 400);
    page.show();
    // Holds only as long as nothing has turned the whole event loop since the page was shown.
    ASSERT_TRUE(page.model().isComputing());
    // Laid out, without taking the figures that may have come meanwhile.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ViewShots::shoot(page, u"statistics-computing"_s, false);
    EXPECT_TRUE(page.header()->computingLabel()->isVisibleTo(&page));
    EXPECT_EQ(page.header()->computingLabel()->text(), u"Zahlen werden berechnet …"_s);
    for (const QWidget *figures : QList<const QWidget *>{page.tileGrid(), page.timeChart(), page.panelGrid(),
                                                          page.emptyLabel()})
        EXPECT_FALSE(figures->isVisibleTo(&page));

    ASSERT_TRUE(computed(page));
    EXPECT_FALSE(page.header()->computingLabel()->isVisibleTo(&page));
    EXPECT_TRUE(page.tileGrid()->isVisibleTo(&page));
    EXPECT_TRUE(page.panelGrid()->isVisibleTo(&page));
    // One showing makes one computation, although the page went through two states.
    EXPECT_EQ(page.model().computeCount(), 1);
}

TEST_F(StatisticsViewTest, AMonthWithItsFiguresAndPanels)
{
    fill();
    view();
    EXPECT_FALSE(view().errorLabel()->isVisibleTo(&view()));
    EXPECT_FALSE(view().emptyLabel()->parentWidget()->isVisibleTo(&view()));
    // The window is 1100 wide here, which leaves room for at least three tiles side by side.
    EXPECT_GE(view().tileGrid()->columnCount(view().tileGrid()->width()), 3);
    // 65 + 40; the visit without an amount adds nothing, and the tips are not part of this tile.
    EXPECT_EQ(view().tiles().first()->content().value, u"105,00 €"_s);
    shoot(u"statistics-month"_s);

    // Return on a focused tile opens its visits.
    KPITile *revenue = view().tiles().first();
    revenue->setFocus();
    QTest::keyClick(revenue, Qt::Key_Return);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
    EXPECT_EQ(listState.visits().statuses, QSet<QString>{u"completed"_s});
}

TEST_F(StatisticsViewTest, AllTimeWithTheUndatedBarSelected)
{
    fill();
    listState.setStatistics({PeriodSelection::all(), SpeciesFilter::All});
    view();
    StatisticsTimeChart *chart = view().timeChart();
    ASSERT_FALSE(view().model().result().buckets.isEmpty());
    // A copy, since its label is still compared after the clicks below.
    const StatisticsBucket undated = view().model().result().buckets.last();
    ASSERT_FALSE(undated.range.has_value());
    EXPECT_FALSE(chart->openButton()->isVisibleTo(chart));
    // The undated bucket stands after all dated ones, so its place is the last index.
    pressTimeChartPlace(*chart, view().model().result().buckets.size() - 1);
    EXPECT_EQ(view().model().selectedBucket(), undated.label);
    EXPECT_TRUE(chart->openButton()->isVisibleTo(chart));
    // 30,00 is the one undated visit, without its tip.
    EXPECT_EQ(chart->selectionLabel()->text(), undated.label + u": 30,00 € · 1 Besuch(e)"_s);
    shoot(u"statistics-all-time"_s);
    {
        // Switched to dark while shown, the chart's axes take the dark text colour.
        const AppearanceRestorer restorer;
        // The block ends the restorer's life before the click below, so only these lines run with
        // the appearance changed.
        AppPalette::apply(AppearanceMode::Dark);
        QCoreApplication::processEvents();
        for (const QAbstractAxis *axis : chart->chartView()->chart()->axes())
            EXPECT_EQ(axis->labelsColor(), AppPalette::dark().color(QPalette::WindowText));
        shoot(u"statistics-all-time-switched-dark"_s);
    }

    chart->openButton()->click();
    EXPECT_TRUE(listState.visits().undatedOnly);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
}

TEST_F(StatisticsViewTest, TheTableOfTheWholeTimeHasTheChartsCappedLines)
{
    // A year typed with two digits stretches the whole time over 2,000 years.
    const QUuid bello = addPet(u"Anna Muster"_s, u"Bello"_s, PetSpeciesValue::Dog);
    // May of the year 21 to March 2026 would be 24,059 months, far beyond the engine's cap, so the
    // bucket count must equal the cap exactly.
    addVisit(bello, CalendarDate::fromYearMonthDay(21, 5, 12), VisitStatusValue::Completed, u"40"_s);
    addVisit(bello, CalendarDate::fromYearMonthDay(2026, 3, 1), VisitStatusValue::Completed, u"65"_s);
    listState.setStatistics({PeriodSelection::all(), SpeciesFilter::All});
    StatisticsTimeChart *chart = view().timeChart();
    // A reference into the model's result: neither filter nor data changes while it is in use.
    const QList<StatisticsBucket> &buckets = view().model().result().buckets;
    ASSERT_EQ(buckets.size(), StatisticsEngine::maxBuckets);
    // The table stays empty while its group is closed; opening it fills in one row for each
    // bucket.
    EXPECT_EQ(chart->table()->model()->rowCount(), 0);
    // The earliest visit keeps its bar at the very first place despite the cap.
    EXPECT_EQ(std::get<0>(statisticsViewDrawnBars(view()).first()), 0);

    chart->tableGroup()->disclosure()->click();
    settle();
    QTableView *lines = chart->table()->view();
    ASSERT_EQ(chart->table()->model()->rowCount(), buckets.size());
    // A screenful of lines, the rest behind the table's own scroll bar.
    EXPECT_GT(lines->verticalScrollBar()->maximum(), 0);
    view().ensureWidgetVisible(lines);
    settle();
    shoot(u"statistics-all-time-table"_s);
    // Any of the 2,000 places can be picked, to the pixel, though its bar is thinner or none.
    for (const qsizetype place : {qsizetype(1), qsizetype(1000), buckets.size() - 2}) {
        pressTimeChartPlace(*chart, place);
        // Finds the place that was really picked by looking up the selected label among the
        // buckets.
        const auto picked = std::find_if(buckets.begin(), buckets.end(), [&](const StatisticsBucket &bucket) {
            return bucket.label == view().model().selectedBucket();
        });
        // Must stop the test before the subtraction below, which would give a meaningless distance
        // from the end.
        ASSERT_NE(picked, buckets.end());
        // 2,000 places in a window of 1,100 pixels leave about half a pixel each, so a press may
        // land on the neighbouring place.
        EXPECT_LE(std::abs(picked - buckets.begin() - place), 1);
    }

    const QModelIndex first = chart->table()->model()->index(0, StatisticsTableModel::LabelColumn);
    EXPECT_EQ(first.data().toString(), u"Mai 21"_s);
    // The click goes to the table's viewport, whose coordinates visualRect() uses.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(first).center());
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
    // A line opens just its own bucket: the month becomes a custom period from its first to its
    // last day.
    EXPECT_EQ(listState.visits().period,
              PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(21, 5, 1),
                              CalendarDate::fromYearMonthDay(21, 5, 31)));
}

/** The texts the chart draws: axis labels and titles. */
QStringList statisticsViewChartTexts(const StatisticsTimeChart &chart)
{
    QStringList texts;
    for (const QGraphicsItem *item : chart.chartView()->scene()->items()) {
        // Graphics items are not QObjects in general, so the type is tested with dynamic_cast and
        // not qobject_cast. Hidden texts are left out, as they are not drawn.
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
            texts.append(text->toPlainText());
    }
    return texts;
}

TEST_F(StatisticsViewTest, ALongTimeNamesItsYearsAndGroupsTheAmountsDigits)
{
    // Over ten years of months: too many bars to name each.
    const QUuid bello = addPet(u"Anna Muster"_s, u"Bello"_s, PetSpeciesValue::Dog);
    // The largest month sets the scale of the amount axis, whose marks at 50,000, 100,000 and
    // 150,000 are looked for below.
    addVisit(bello, CalendarDate::fromYearMonthDay(2016, 1, 15), VisitStatusValue::Completed, u"150000"_s);
    addVisit(bello, CalendarDate::fromYearMonthDay(2021, 6, 2), VisitStatusValue::Completed, u"64000"_s);
    addVisit(bello, CalendarDate::fromYearMonthDay(2026, 2, 20), VisitStatusValue::Completed, u"65"_s);
    listState.setStatistics({PeriodSelection::all(), SpeciesFilter::All});
    StatisticsTimeChart *chart = view().timeChart();
    // January 2016 to March 2026 makes 123 monthly bars. The check ensures that the chart is past
    // its limit for naming them singly, without which the years would not be tested.
    ASSERT_GT(view().model().result().buckets.size(), StatisticsTimeChart::maxLabelledBars);
    settle();

    const QStringList texts = statisticsViewChartTexts(*chart);
    for (int year = 2016; year <= 2026; ++year)
        EXPECT_TRUE(texts.contains(QString::number(year))) << year;
    for (const quint64 amount : {50'000ULL, 100'000ULL, 150'000ULL})
        EXPECT_TRUE(texts.contains(DigitText::grouped(amount))) << amount;
    // Written out once, so that the dot as separator is fixed independently of the helper used for
    // the other amounts.
    EXPECT_TRUE(texts.contains(u"150.000"_s)) << texts.join(u' ').toStdString();
    EXPECT_FALSE(texts.contains(u"Jan 2016"_s));

    for (const QSize size : {QSize(1280, 800), QSize(900, 599)}) {
        ViewShots::shootLightAndDark([&](const QString &suffix) {
            window.resize(size);
            settle();
            // Scrolling comes after the layout has settled, because the resize moves the chart;
            // scrolling itself needs another round before the picture.
            view().ensureWidgetVisible(chart);
            settle();
            shoot(u"statistics-long-time-%1%2"_s.arg(size.width()).arg(suffix));
        });
    }
}

TEST_F(StatisticsViewTest, ALoadErrorShowsInRedOverEmptyPanels)
{
    fill();
    view();
    // Hidden before the store changes, so that the failing read happens at a known moment, when
    // the page is shown again.
    view().hide();
    const int before = view().model().computeCount();
    fill();
    // Hidden: the save reads and computes nothing.
    EXPECT_EQ(view().model().computeCount(), before);
    store.persistence.close();
    view().show();
    // Checked without waiting: a failed read has its result as soon as the page is shown.
    EXPECT_EQ(view().model().computeCount(), before + 1);
    EXPECT_TRUE(view().errorLabel()->isVisibleTo(&view()));
    EXPECT_FALSE(view().errorLabel()->text().isEmpty());
    EXPECT_TRUE(view().emptyLabel()->parentWidget()->isVisibleTo(&view()));
    // Looked up in the tree of child objects by its type.
    auto *quality = view().findChild<StatisticsQualityPanel *>();
    ASSERT_NE(quality, nullptr);
    // With nothing read there are no visits behind a counter, so none of them may be pressed.
    for (const QPushButton *counter : quality->counters())
        EXPECT_FALSE(counter->isEnabled());
    shoot(u"statistics-load-error"_s);
}

TEST_F(StatisticsViewTest, InTheSmallestWindowOnlyTheSpacingLiesUnderTheFilterRow)
{
    fill();
    // The page's column beside the sidebar in the main window at 900 × 599.
    window.resize(689, 599);
    StatisticsView &page = view();
    // Set again because the first call of view() has just enlarged the window.
    window.resize(689, 599);
    for (const PeriodPreset preset : {PeriodPreset::All, PeriodPreset::Month}) {
        SCOPED_TRACE(int(preset));
        page.model().setPreset(preset);
        // The gap is measured on the finished page, as the figures are hidden while they are being
        // made.
        ASSERT_TRUE(computed(page));
        settle();
        const QWidget *column = page.widget();
        // The lower edge of a widget in the column's coordinates, so that widgets with different
        // parents can be compared.
        const auto bottom = [column](const QWidget *widget) { return widget->mapTo(column, QPoint(0, widget->height())).y(); };
        int filterRow = 0;
        const QList<QWidget *> controls = page.header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *control : controls) {
            // Children at the top edge of the header belong to its first row; of the rest, the
            // lowest visible one ends the filter row.
            if (control->isVisible() && control->y() > 0)
                filterRow = std::max(filterRow, bottom(control));
        }
        const QWidget *next = nullptr;
        for (const QWidget *widget : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Picks the nearest visible widget below the header, whichever it is, since that
            // depends on the period and on what there is to show.
            if (widget->isVisible() && widget->y() > page.header()->y() && (!next || widget->y() < next->y()))
                next = widget;
        }
        ASSERT_NE(next, nullptr);
        // A larger gap would mean that the header keeps empty height under its controls. The class
        // name tells which widget was measured.
        EXPECT_LE(next->mapTo(column, QPoint(0, 0)).y() - filterRow, column->layout()->spacing())
            << next->metaObject()->className();
    }
}

TEST_F(StatisticsViewTest, TheWholeTimeKeepsToTheWindowWithEveryFigureWhole)
{
    fill();
    // A year of large sums, as an imported salon has them.
    const QUuid big = addPet(u"Großkunde mit einem langen Namen GmbH"_s, u"Maximilian"_s, PetSpeciesValue::Dog);
    for (int month = 1; month <= 12; ++month)
        addVisit(big, CalendarDate::fromYearMonthDay(2025, month, 3), VisitStatusValue::Completed, u"14287,55"_s,
                 u"Komplettpflege mit Schur"_s, PaymentMethodValue::Paypal);
    listState.setStatistics({PeriodSelection::all(), SpeciesFilter::All});
    view();
    // The page's column beside the sidebar of 211 in the main window at 900 × 599 and 1280 × 800.
    const std::pair<QSize, int> sizes[] = {{QSize(689, 599), 1}, {QSize(1069, 800), 2}};
    for (const auto &[size, panelColumns] : sizes) {
        ViewShots::shootLightAndDark([&](const QString &suffix) {
            SCOPED_TRACE(size.width());
            window.resize(size);
            settle();
            QWidget *viewport = view().viewport();
            EXPECT_FALSE(view().horizontalScrollBar()->isVisible());
            EXPECT_LE(view().widget()->width(), viewport->width());
            EXPECT_EQ(view().panelGrid()->columnCount(view().panelGrid()->width()), panelColumns);
            // A figure counts as whole when the label holds the full text, the text is no wider
            // than the label, and the tile ends inside the viewport.
            for (const KPITile *tile : view().tiles()) {
                const QLabel *value = tile->valueLabel();
                EXPECT_EQ(value->text(), tile->content().value);
                EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->width());
                EXPECT_LE(tile->mapTo(viewport, QPoint(tile->width(), 0)).x(), viewport->width());
            }
            shoot(u"statistics-whole-time-%1%2"_s.arg(size.width()).arg(suffix));
            view().verticalScrollBar()->setValue(view().panelGrid()->y());
            shoot(u"statistics-whole-time-panels-%1%2"_s.arg(size.width()).arg(suffix));
            // Back to the top, so that the next picture of the loop starts from the same position.
            view().verticalScrollBar()->setValue(0);
        });
    }
    // Twelve times 14.287,55 is 171.450,60. The visits from fill() add 65 + 40 + 55 + 35 + 30 =
    // 225, and 17 visits with an amount bring a tip of 5 each, which is 85.
    EXPECT_EQ(view().tiles()[2]->content().value, u"171.760,60 €"_s);
}

} // namespace
