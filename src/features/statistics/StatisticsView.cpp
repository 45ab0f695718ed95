/*
 * Builds the scrollable statistics page and keeps it in step with its StatisticsPageModel. The
 * constructor makes the model first, then the widgets that read it or report presses to it. Each
 * recomputed signal runs refresh, which fills tiles and breakdown panels and then decides which
 * parts are visible. Show and hide events tell the model whether the page is on screen.
 */
#include "features/statistics/StatisticsView.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/AdaptiveGrid.h"
#include "features/shared/widgets/WrappingLabel.h"
#include "features/statistics/DataFreshnessNote.h"
#include "features/statistics/KPITile.h"
#include "features/statistics/StatisticsBreakdownPanel.h"
#include "features/statistics/StatisticsHeader.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsQualityPanel.h"
#include "features/statistics/StatisticsStatusPanel.h"
#include "features/statistics/StatisticsTimeChart.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Breakdown = StatisticsDrillDown::Breakdown;

constexpr int statisticsViewMaximumWidth = 1400;
// The narrowest a key-figure column gets before the grid drops a column.
constexpr int statisticsViewTileWidth = 210;
// The same for the panels, two side by side where both fit, else one above the other.
constexpr int statisticsViewPanelWidth = 320;

/** A text after its symbol, in one colour. */
QLabel *statisticsViewNotice(const QString &symbol, const PaletteTint::Color &color, QWidget *parent)
{
    // The text may be set later. The symbol is only noted as a property here;
    // statisticsViewNoticeRow draws it.
    auto *label = new WrappingLabel({}, parent);
    label->setProperty("symbol", symbol);
    PaletteTint::set(label, QPalette::WindowText, color);
    return label;
}

// Moves the label into a new row beside its icon. The row becomes the label's parent, and refresh
// relies on that to show or hide icon and text together.
QWidget *statisticsViewNoticeRow(QLabel *label, const QString &symbol, const QColor &color, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *icon = new QLabel(row);
    // The icon is as tall as one line of text and aligned to the top, so it stays beside the first
    // line when the text wraps.
    const int size = label->fontMetrics().height();
    icon->setPixmap(SymbolIcon::icon(symbol, color).pixmap(size, size));
    label->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

StatisticsView::StatisticsView(CRMRepository &repository, SyncStatusSource &sync, QWidget *parent,
                               SalonDayClock::Now now)
    : QScrollArea(parent)
{
    // The environment is read from the parent, and the model needs its values, so both come before
    // any widget that takes the model.
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
    m_model = new StatisticsPageModel(repository, environment.listState, environment.mainNavigation,
                                      std::move(now), this);
    setWindowTitle(u"Statistik"_s);
    setAccessibleName(u"Statistik"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    // Made without a parent; setWidget at the end hands it to the scroll area, which then owns it.
    auto *page = new QWidget;
    page->setMaximumWidth(statisticsViewMaximumWidth);
    m_header = new StatisticsHeader(*m_model, page);
    // Stays without text until refresh finds a load error, unlike the notice for an empty period,
    // whose text is fixed.
    m_error = statisticsViewNotice(u"exclamationmark.triangle"_s,
                                   [](const QPalette &) { return SystemColor::color(SystemColor::Red); }, page);
    QWidget *errorRow = statisticsViewNoticeRow(m_error, u"exclamationmark.triangle"_s,
                                                SystemColor::color(SystemColor::Red), page);
    m_empty = statisticsViewNotice(u"calendar.badge.minus"_s,
                                   [](const QPalette &base) { return SystemColor::secondary(base); }, page);
    m_empty->setText(u"Keine Besuche im gewählten Zeitraum."_s);
    QWidget *emptyRow = statisticsViewNoticeRow(m_empty, u"calendar.badge.minus"_s,
                                                SystemColor::secondary(palette()), page);
    m_tileGrid = new AdaptiveGrid(statisticsViewTileWidth, 12, 12, page);
    // A tile's index is its only identity: it is cast to StatisticsDrillDown::Tile on a press, and
    // refresh puts the content with the same index into it. The order of the enum and of the
    // model's tiles() must therefore agree, and tiles() may not return more than nine.
    for (int index = 0; index < 9; ++index) {
        auto *tile = new KPITile(m_tileGrid);
        connect(tile, &KPITile::pressed, m_model,
                [this, index] { m_model->openTile(static_cast<StatisticsDrillDown::Tile>(index)); });
        m_tileGrid->addCell(tile);
        m_tiles.append(tile);
    }
    m_timeChart = new StatisticsTimeChart(*m_model, page);
    m_species = new StatisticsBreakdownPanel({.title = u"Nach Tierart"_s, .showChart = true, .labelTitle = u"Tierart"_s}, page);
    m_payments = new StatisticsBreakdownPanel({.title = u"Nach Zahlungsart (Leistungen)"_s, .showChart = true, .labelTitle = u"Zahlungsart"_s}, page);
    m_clients = new StatisticsBreakdownPanel({.title = u"Kunden (Top 10 nach Leistungen)"_s, .labelTitle = u"Kunde"_s}, page);
    m_pets = new StatisticsBreakdownPanel({.title = u"Tiere (Top 10 nach Leistungen)"_s, .labelTitle = u"Tier"_s}, page);
    m_services = new StatisticsBreakdownPanel({.title = u"Leistungen (gespeicherter Text, Top 10)"_s, .labelTitle = u"Leistung"_s}, page);
    m_groups = new StatisticsBreakdownPanel(
        {.title = u"Nach Gruppen (aktuelle Zuordnung)"_s,
         .empty = u"Keine Gruppen mit Besuchen im Zeitraum."_s,
         .note = u"Ein Besuch zählt zu einer Gruppe, wenn der Besuch, sein Tier oder sein Kunde aktuell in der Gruppe "
         u"ist. Gruppen überschneiden sich – die Zeilen nicht addieren."_s,
         .labelTitle = u"Gruppe"_s},
        page);
    // Pairs each panel with the breakdown it shows. A line's id alone does not tell which
    // breakdown it came from, so openLine gets both; a panel paired wrongly would look its ids up
    // in another breakdown.
    const std::pair<StatisticsBreakdownPanel *, Breakdown> breakdowns[] = {
        {m_species, Breakdown::Species}, {m_payments, Breakdown::Payment}, {m_clients, Breakdown::Client},
        {m_pets, Breakdown::Pet},         {m_services, Breakdown::Service}, {m_groups, Breakdown::Group}};
    for (const auto &[panel, breakdown] : breakdowns) {
        // Named first: clang before 16 cannot capture a structured binding.
        const Breakdown opened = breakdown;
        connect(panel, &StatisticsBreakdownPanel::opened, m_model,
                [this, opened](const QString &id) { m_model->openLine(opened, id); });
    }

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(22);
    layout->addWidget(m_header);
    layout->addWidget(new DataFreshnessNote(sync, page));
    layout->addWidget(errorRow);
    layout->addWidget(emptyRow);
    layout->addWidget(m_tileGrid);
    layout->addWidget(m_timeChart);
    // Uses the page layout's own spacing between its rows, so panels stacked in the grid stand as
    // far apart as the parts above them.
    m_panelGrid = new AdaptiveGrid(statisticsViewPanelWidth, 18, layout->spacing(), page);
    m_panelGrid->setMaximumColumnCount(2);
    // The order of this list is the order of the cells. The status and quality panels are not kept
    // as members, because they get the model itself and refresh hands them nothing.
    const QList<QWidget *> cells{m_species,
                                 m_payments,
                                 new StatisticsStatusPanel(*m_model, page),
                                 new StatisticsQualityPanel(*m_model, page),
                                 m_clients,
                                 m_pets,
                                 m_services,
                                 m_groups};
    for (QWidget *panel : cells)
        m_panelGrid->addCell(panel);
    layout->addWidget(m_panelGrid);
    // Takes the spare height when the page is shorter than the window, so the parts above are not
    // pulled apart.
    layout->addStretch();
    // Called after the layout is set on the page, as QScrollArea requires for its widget to be
    // shown properly.
    setWidget(page);

    // Later results arrive by the signal. The direct call gives the page its first state, so that
    // figures without a computed result behind them start hidden.
    connect(m_model, &StatisticsPageModel::recomputed, this, &StatisticsView::refresh);
    refresh();
}

StatisticsView::~StatisticsView() = default;

// Runs once from the constructor and again after each recompute, so it sets every visibility both
// ways rather than only switching parts on.
void StatisticsView::refresh()
{
    const StatisticsResult &result = m_model->result();
    const QList<KPITileContent> contents = m_model->tiles();
    for (qsizetype index = 0; index < contents.size(); ++index)
        m_tiles[index]->setContent(contents[index]);
    m_species->setRows(result.bySpecies);
    m_payments->setRows(result.byPayment);
    // Clients, pets and services are cut to the ten their titles promise; species, payments and
    // groups get all their rows.
    m_clients->setRows(StatisticsPageModel::topTen(result.byClient));
    m_pets->setRows(StatisticsPageModel::topTen(result.byPet));
    m_services->setRows(StatisticsPageModel::topTen(result.byService));
    m_groups->setRows(result.byGroup);

    // Filled first, then shown: a widget shown under a laid-out page lays the page out on the
    // spot, charts and all. The scroll bar the figures bring is there before them, so that it
    // does not narrow the page and lay it out once more.
    // Until the first figures are made, the header alone tells that they are on their way.
    const bool computed = m_model->computeCount() > 0;
    // True only for the refresh that reveals the figures on a visible page. isHidden asks for the
    // chart's own state, not that of its parents, so once the chart has been shown later refreshes
    // leave the scroll bar alone.
    const bool appearing = computed && m_timeChart->isHidden() && isVisible();
    if (appearing)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget *figures : QList<QWidget *>{m_tileGrid, m_timeChart, m_panelGrid})
        figures->setVisible(computed);
    m_error->setText(m_model->loadError().value_or(QString()));
    // The parent is the notice's row, so the icon goes with the text. An error does not wait for
    // computed, so it can appear before there are any figures.
    m_error->parentWidget()->setVisible(m_model->loadError().has_value());
    // Before the first computation a count of 0 says nothing about the period, so computed has to
    // hold as well.
    m_empty->parentWidget()->setVisible(computed && result.completed == 0);
    if (appearing) {
        // The scroll range for the page's new height, then the bar as that asks.
        QEvent request(QEvent::LayoutRequest);
        // Sent, not posted: the scroll area handles it before the next line runs. With the policy
        // switched back first, the bar would be judged by the old scroll range and could vanish
        // and come back, laying the page out again.
        QCoreApplication::sendEvent(this, &request);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void StatisticsView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // The widget already counts as visible when its show event arrives, so a recompute started by
    // this call finds isVisible() true in refresh and takes the path that holds the scroll bar.
    m_model->setShown(true);
}

void StatisticsView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // The counterpart of showEvent: each hide takes back the shown state, so the model does not go
    // on treating a hidden page as on screen.
    m_model->setShown(false);
}

#include "moc_StatisticsView.cpp"
