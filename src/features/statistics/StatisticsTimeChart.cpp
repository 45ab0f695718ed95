#include "features/statistics/StatisticsTimeChart.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/statistics/StatisticsChartColors.h"
#include "features/statistics/StatisticsPageModel.h"
#include "features/statistics/StatisticsTable.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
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

    for (QBarSet *&set : m_sets) {
        set = new QBarSet(QString(), m_series);
        set->setBorderColor(Qt::transparent);
        m_series->append(set);
        connect(set, &QBarSet::clicked, this, [this](int index) {
            const QList<StatisticsBucket> &buckets = m_model.result().buckets;
            if (index >= 0 && index < buckets.size())
                m_model.selectBucket(buckets[index].label);
        });
    }
    m_series->setBarWidth(0.8);
    m_chart->addSeries(m_series);
    m_chart->addAxis(m_categories, Qt::AlignBottom);
    m_chart->addAxis(m_values, Qt::AlignLeft);
    m_series->attachAxis(m_categories);
    m_series->attachAxis(m_values);
    m_values->setTitleText(u"€"_s);
    m_categories->setTruncateLabels(false);
    m_values->setLabelFormat(u"%.0f"_s);
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFixedHeight(220);
    m_chartView->setStyleSheet(u"background: transparent"_s);
    QChart *chart = m_chart;
    // The content, not the view: the view's style sheet keeps its palette from changing.
    PaletteTint::follow(m_content, [this, chart](const QPalette &base) {
        StatisticsChartColors::apply(*chart, base);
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
    m_categories->setCategories(categories);
    m_categories->setLabelsVisible(categories.size() <= maxLabelledBars);
    // Day labels side by side would overlap from about a dozen bars on.
    m_categories->setLabelsAngle(categories.size() > 12 ? -90 : 0);
    m_categories->setGridLineVisible(false);
    // Without revenue an axis of 0 to 1 would print "0", "1", "1".
    if (highest <= lowest)
        highest = lowest + 100;
    m_values->setRange(lowest, highest);
    m_values->applyNiceNumbers();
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

void StatisticsTimeChart::takeSets()
{
    for (QBarSet *set : m_series->barSets())
        m_series->take(set);
}

void StatisticsTimeChart::paintBars()
{
    const QList<StatisticsBucket> &buckets = m_model.result().buckets;
    const std::optional<QString> &selected = m_model.selectedBucket();
    QList<qreal> values[4];
    for (QList<qreal> &list : values)
        list.fill(0.0, buckets.size());
    bool used[4] = {};
    for (qsizetype index = 0; index < buckets.size(); ++index) {
        const StatisticsBucket &bucket = buckets[index];
        const bool dimmed = selected && *selected != bucket.label;
        const int set = (bucket.range ? 0 : 2) + (dimmed ? 1 : 0);
        values[set][index] = timeChartHeight(bucket);
        used[set] = used[set] || values[set][index] != 0.0;
    }
    const QColor colors[4] = {Brand::petrol(), timeChartColor(Brand::petrol(), true),
                              SystemColor::color(SystemColor::Gray),
                              timeChartColor(SystemColor::color(SystemColor::Gray), true)};
    // The chart makes an item for every bar of every set in the series, drawn or not, and
    // making them costs more than moving them. A rebuild starts from an empty series and adds
    // only the sets it draws, filled while out; a new selection keeps the sets in the series
    // and adds those it needs.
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

void StatisticsTimeChart::refreshSelection()
{
    const std::optional<QString> line = m_model.selectionLine();
    m_selection->setText(line.value_or(u"Balken anklicken, um den Zeitraum auszuwählen."_s));
    m_selection->setFont(line ? font() : TextStyle::font(font(), TextStyle::Caption));
    m_selection->setForegroundRole(line ? QPalette::WindowText : QPalette::PlaceholderText);
    m_open->setVisible(line.has_value());
}
