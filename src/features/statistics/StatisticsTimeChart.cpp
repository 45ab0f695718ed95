#include "features/statistics/StatisticsTimeChart.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/statistics/StatisticsChartLook.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsTable.h"
#include "features/statistics/StatisticsTimeAxis.h"
#include "features/statistics/StatisticsValueAxis.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal timeChartDimmed = 0.45;

QColor timeChartColor(QColor color, bool dimmed)
{
    if (dimmed)
        color.setAlphaF(float(timeChartDimmed));
    return color;
}

/** An overflowed sum has no amount to draw; its bar stays at 0. */
qreal timeChartHeight(const StatisticsBucket &bucket)
{
    return bucket.revenue.overflow ? 0.0 : qreal(bucket.revenue.cents) / 100.0;
}

} // namespace

StatisticsTimeChart::StatisticsTimeChart(StatisticsPageModel &model, QWidget *parent)
    : BrandPanel(parent),
      m_model(model),
      m_title(new BrandSectionTitle(u"Leistungen nach Monaten"_s, u"chart.bar"_s, this)),
      m_empty(new QLabel(u"Keine datierten Besuche."_s, this)),
      m_content(new QWidget(this)),
      m_chart(new QChart),
      m_chartView(new QChartView(m_chart, m_content)),
      m_series(new QStackedBarSeries(m_chart)),
      m_categories(new QBarCategoryAxis(m_chart)),
      m_places(new QCategoryAxis(m_chart)),
      m_values(new QValueAxis(m_chart)),
      m_selection(new QLabel(m_content)),
      m_open(new QPushButton(u"Besuche anzeigen"_s, m_content)),
      m_undatedNote(new CaptionLabel(u"„Ohne Datum“: abgeschlossene Besuche ohne Besuchsdatum – sie werden "
                                     u"keinem Tag zugeordnet."_s,
                                     m_content)),
      m_tableGroup(new DisclosureGroup(u"Tabelle"_s, m_content)),
      m_table(new StatisticsTable(false, m_tableGroup->details()))
{
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);

    m_chart->addAxis(m_categories, Qt::AlignBottom);
    m_chart->addAxis(m_values, Qt::AlignLeft);
    for (QBarSet *&set : m_sets)
        set = new QBarSet(QString(), m_series);
    m_series->setBarWidth(barWidth);
    m_chart->addSeries(m_series);
    m_series->attachAxis(m_categories);
    m_series->attachAxis(m_values);
    for (QAreaSeries *&outline : m_outlines) {
        outline = new QAreaSeries(new QLineSeries(m_chart), new QLineSeries(m_chart));
        outline->setPen(Qt::NoPen);
        m_chart->addSeries(outline);
        outline->attachAxis(m_categories);
        outline->attachAxis(m_values);
    }
    m_values->setTitleText(u"€"_s);
    m_categories->setTruncateLabels(false);
    m_categories->setGridLineVisible(false);
    m_places->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_places->setTruncateLabels(false);
    // Lines through the plot at every label cost a filter change more than the labels.
    m_places->setGridLineVisible(false);
    m_values->setLabelFormat(u"%.0f"_s);
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    StatisticsChartLook::setUp(*m_chartView);
    m_chartView->setFixedHeight(220);
    // A press anywhere above or below a bar's place picks it, also where a bar is thin or low.
    m_chartView->viewport()->installEventFilter(this);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        if (m_model.result().buckets.size() > maxBarItems && halfBarWidth() != m_halfBarWidth)
            paintBars();
    });
    // The content, not the view: the view's style sheet keeps its palette from changing.
    PaletteTint::follow(m_content, [this](const QPalette &base) {
        StatisticsChartLook::apply(*m_categories, base);
        StatisticsChartLook::apply(*m_places, base);
        StatisticsChartLook::apply(*m_values, base);
        // The bars take the brand colours of the palette in force.
        paintBars();
    });

    m_selection->setTextFormat(Qt::PlainText);
    m_open->setAutoDefault(true);
    connect(m_open, &QPushButton::clicked, &m_model, &StatisticsPageModel::openSelectedBucket);
    auto *selectionRow = new QHBoxLayout;
    selectionRow->addWidget(m_selection);
    selectionRow->addWidget(m_open);
    selectionRow->addStretch();
    m_tableGroup->formLayout()->addRow(m_table);
    connect(m_tableGroup->disclosure(), &QToolButton::clicked, this, &StatisticsTimeChart::fillTable);
    connect(m_table, &StatisticsTable::opened, &m_model, &StatisticsPageModel::openBucketLine);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(10);
    content->addWidget(m_chartView);
    content->addLayout(selectionRow);
    content->addWidget(m_undatedNote);
    content->addWidget(m_tableGroup);

    // Its content has a fixed height; extra room goes to the page's end.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    contentLayout()->setSpacing(10);
    contentLayout()->addWidget(m_title);
    contentLayout()->addWidget(m_empty);
    contentLayout()->addWidget(m_content);

    connect(&m_model, &StatisticsPageModel::recomputed, this, &StatisticsTimeChart::rebuild);
    connect(&m_model, &StatisticsPageModel::selectionChanged, this, [this] {
        paintBars();
        refreshSelection();
    });
    rebuild();
}

void StatisticsTimeChart::rebuild()
{
    const StatisticsResult &result = m_model.result();
    // The axes change while the series has no sets, so no bars are laid out for them.
    takeSets();
    m_title->setTitle(u"Leistungen nach "_s + m_model.granularityWord());
    m_table->setTitles(u"Tabelle der Leistungen nach "_s + m_model.granularityWord(), u"Zeitraum"_s);
    m_chartView->setAccessibleName(u"Balkendiagramm der erfassten Leistungen nach "_s + m_model.granularityWord());

    m_empty->setVisible(result.buckets.isEmpty());
    m_content->setVisible(!result.buckets.isEmpty());

    QStringList categories;
    QSet<QString> seen;
    qreal lowest = 0;
    qreal highest = 0;
    bool undated = false;
    for (const StatisticsBucket &bucket : result.buckets) {
        // The axis keeps one category per text; a label met twice gets an invisible suffix.
        QString category = bucket.label;
        while (seen.contains(category))
            category += QChar(0x200B);
        seen.insert(category);
        categories.append(category);
        lowest = std::min(lowest, timeChartHeight(bucket));
        highest = std::max(highest, timeChartHeight(bucket));
        undated = undated || !bucket.range;
    }
    if (categories.size() <= maxLabelledBars) {
        if (m_categories->categories() != categories)
            m_categories->setCategories(categories);
        // Day labels side by side would overlap from about a dozen bars on.
        m_categories->setLabelsAngle(categories.size() > 12 ? -90 : 0);
        showPlaceAxis(m_categories);
    } else {
        // The axis naming every bar would measure every label, hidden or not.
        StatisticsTimeAxis::show(*m_places, StatisticsTimeAxis::labels(result.buckets, result.granularity),
                                 categories.size());
        showPlaceAxis(m_places);
    }
    StatisticsValueAxis::fit(*m_values, lowest, highest);
    m_undatedNote->setVisible(undated);
    fillTable();
    paintBars();
    refreshSelection();
}

void StatisticsTimeChart::fillTable()
{
    // Up to 2,000 lines, made only while someone looks at them.
    if (!m_tableGroup->isExpanded()) {
        m_table->setRows({});
        return;
    }
    QList<StatisticsRow> lines;
    for (const StatisticsBucket &bucket : m_model.result().buckets)
        lines.append({bucket.id, bucket.label, bucket.completed, bucket.revenue, {}});
    m_table->setRows(lines);
}

void StatisticsTimeChart::showPlaceAxis(QAbstractAxis *axis)
{
    QAbstractAxis *shown = m_chart->axes(Qt::Horizontal).value(0);
    if (shown == axis)
        return;
    m_chart->removeAxis(shown);
    // Out of the chart the axis has no owner; the chart keeps it for the next switch.
    shown->setParent(m_chart);
    m_chart->addAxis(axis, Qt::AlignBottom);
    m_series->attachAxis(axis);
    for (QAreaSeries *outline : m_outlines)
        outline->attachAxis(axis);
}

void StatisticsTimeChart::takeSets()
{
    for (QBarSet *set : m_series->barSets())
        m_series->take(set);
}

void StatisticsTimeChart::paintBars()
{
    const QList<StatisticsBucket> &buckets = m_model.result().buckets;
    const std::optional<QString> &selected = m_model.selectedBucket();
    const bool outlined = buckets.size() > maxBarItems;
    m_halfBarWidth = halfBarWidth();
    QList<qreal> values[4];
    QList<QPointF> outlines[4];
    if (!outlined) {
        for (QList<qreal> &list : values)
            list.fill(0.0, buckets.size());
    }
    bool used[4] = {};
    for (qsizetype index = 0; index < buckets.size(); ++index) {
        const StatisticsBucket &bucket = buckets[index];
        const qreal height = timeChartHeight(bucket);
        if (height == 0.0)
            continue;
        const bool dimmed = selected && *selected != bucket.label;
        const int set = (bucket.range ? 0 : 2) + (dimmed ? 1 : 0);
        used[set] = true;
        if (!outlined) {
            values[set][index] = height;
            continue;
        }
        const qreal left = qreal(index) - m_halfBarWidth;
        const qreal right = qreal(index) + m_halfBarWidth;
        outlines[set].append({{left, 0.0}, {left, height}, {right, height}, {right, 0.0}});
    }
    const QColor colors[4] = {Brand::petrol(), timeChartColor(Brand::petrol(), true),
                              SystemColor::color(SystemColor::Gray),
                              timeChartColor(SystemColor::color(SystemColor::Gray), true)};
    // The chart makes an item for every bar of every set in the series, drawn or not, and
    // making them costs more than moving them. A rebuild starts from an empty series and adds
    // only the sets it draws, filled while out; a new selection keeps the sets in the series
    // and adds those it needs.
    // A long time draws outlines alone: its rebuild took the sets out of the series.
    if (!outlined) {
        const QList<QBarSet *> shown = m_series->barSets();
        QList<QBarSet *> added;
        for (int set = 0; set < 4; ++set) {
            QBarSet *bars = m_sets[set];
            bars->setColor(colors[set]);
            bars->setBorderColor(colors[set]);
            const bool inSeries = shown.contains(bars);
            if (bars->count() > 0)
                bars->remove(0, bars->count());
            if (!inSeries && !used[set])
                continue;
            bars->append(values[set]);
            if (!inSeries)
                added.append(bars);
        }
        if (!added.isEmpty())
            m_series->append(added);
    }

    for (int set = 0; set < 4; ++set) {
        QAreaSeries *outline = m_outlines[set];
        const QList<QPointF> &corners = outlines[set];
        outline->setBrush(colors[set]);
        // The area closes along the zero line, where the bars stand.
        QList<QPointF> base;
        if (!corners.isEmpty())
            base = {{corners.first().x(), 0.0}, {corners.last().x(), 0.0}};
        outline->upperSeries()->replace(corners);
        outline->lowerSeries()->replace(base);
    }
}

qreal StatisticsTimeChart::halfBarWidth() const
{
    // A bar stays a pixel wide, so that a long time still shows where there was revenue.
    const qreal plotWidth = m_chart->plotArea().width();
    const qreal places = qreal(m_model.result().buckets.size());
    return plotWidth > 0 ? std::max(barWidth / 2, places / plotWidth / 2) : barWidth / 2;
}

bool StatisticsTimeChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chartView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPointF inChart = m_chart->mapFromScene(m_chartView->mapToScene(press->position().toPoint()));
        const QList<StatisticsBucket> &buckets = m_model.result().buckets;
        if (press->button() == Qt::LeftButton && m_chart->plotArea().contains(inChart)) {
            const qsizetype index = qRound64(m_chart->mapToValue(inChart, m_series).x());
            if (index >= 0 && index < buckets.size())
                m_model.selectBucket(buckets[index].label);
        }
    }
    return BrandPanel::eventFilter(watched, event);
}

void StatisticsTimeChart::refreshSelection()
{
    const std::optional<QString> line = m_model.selectionLine();
    m_selection->setText(line.value_or(u"Balken anklicken, um den Zeitraum auszuwählen."_s));
    m_selection->setFont(line ? font() : TextStyle::font(font(), TextStyle::Caption));
    m_selection->setForegroundRole(line ? QPalette::WindowText : QPalette::PlaceholderText);
    m_open->setVisible(line.has_value());
}

#include "moc_StatisticsTimeChart.cpp"
