/*
 * Shows one breakdown as a table and, if asked for, as horizontal revenue bars above it. The
 * constructor builds the fixed parts once; setRows then feeds the same list to table and chart, or
 * shows the empty text in their place. Only the table reports a pressed line, and the panel passes
 * that on as its own opened signal. The chart members stay null without a chart, so code that uses
 * them has to check m_chartView first.
 */
#include "features/statistics/StatisticsBreakdownPanel.h"

#include "features/shared/brand/Brand.h"
#include "features/shared/brand/BrandSectionTitle.h"
#include "features/shared/brand/PaletteTint.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/statistics/StatisticsChartLook.h"
#include "features/statistics/StatisticsTable.h"
#include "features/statistics/StatisticsValueAxis.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

StatisticsBreakdownPanel::StatisticsBreakdownPanel(const Texts &texts, QWidget *parent)
    : BrandPanel(parent), m_empty(new QLabel(texts.empty, this)), m_table(new StatisticsTable(true, this))
{
    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(texts.note ? 8 : 10);
    layout->addWidget(new BrandSectionTitle(texts.title, std::nullopt, this));
    m_table->setTitles(u"Tabelle "_s + texts.title, texts.labelTitle);
    if (texts.note)
        layout->addWidget(new CaptionLabel(*texts.note, this));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_empty);

    if (texts.showChart) {
        auto *chart = new QChart;
        // Series, bar set and axes are children of the chart, and the view takes the chart over,
        // so the member pointers hold as long as the view does.
        auto *series = new QHorizontalBarSeries(chart);
        m_bars = new QBarSet(u"Leistungen (€)"_s, series);
        series->append(m_bars);
        series->setBarWidth(0.7);
        chart->addSeries(series);
        m_labels = new QBarCategoryAxis(chart);
        m_values = new QValueAxis(chart);
        m_values->setLabelFormat(u"%.0f"_s);
        m_labels->setTruncateLabels(false);
        chart->addAxis(m_labels, Qt::AlignLeft);
        chart->addAxis(m_values, Qt::AlignBottom);
        // An axis can be attached only after both it and the series have been added to the chart.
        series->attachAxis(m_labels);
        series->attachAxis(m_values);
        chart->legend()->hide();
        chart->setBackgroundVisible(false);
        chart->setMargins(QMargins(0, 0, 0, 0));
        m_chartView = new QChartView(chart, this);
        m_chartView->setAccessibleName(u"Balkendiagramm der Leistungen "_s + texts.title);
        StatisticsChartLook::setUp(*m_chartView);
        // The panel, not the view: the view's style sheet keeps its palette from changing.
        QBarSet *bars = m_bars;
        PaletteTint::follow(this, [chart, bars](const QPalette &base) {
            StatisticsChartLook::apply(*chart, base);
            const QColor petrol = Brand::color(Brand::Color::Petrol, Brand::appearanceOf(base));
            bars->setColor(petrol);
            bars->setBorderColor(petrol);
        });
        layout->addWidget(m_chartView);
    }
    layout->addWidget(m_table);
    layout->addStretch();
    connect(m_table, &StatisticsTable::opened, this, &StatisticsBreakdownPanel::opened);
}

// Replaces all rows. The chart grows by 28 pixels a row above a floor of 60, plus 50 for the axis:
// one row gives 110, three rows give 134.
void StatisticsBreakdownPanel::setRows(const QList<StatisticsRow> &rows)
{
    m_empty->setVisible(rows.isEmpty());
    m_table->setVisible(!rows.isEmpty());
    m_table->setRows(rows);
    if (!m_chartView)
        return;
    m_chartView->setVisible(!rows.isEmpty());
    // The first line on top: the category axis counts from the bottom.
    QStringList labels;
    QList<qreal> values;
    qreal lowest = 0;
    qreal highest = 0;
    // Walking backwards turns the rows A, B, C into the categories C, B, A, so that A ends up on
    // top, as in the table.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        QString label = row->label;
        // A category axis drops repeated names, which would shift the bars against their labels.
        // Each repeat gets one more zero-width space, so two equal names look the same and still
        // count as two.
        while (labels.contains(label))
            label += QChar(0x200B);
        labels.append(label);
        // Cents become euros, 12345 as 123.45. An overflowed sum has no usable amount and gets an
        // empty bar. Labels and values must stay the same length and order.
        const qreal value = row->revenue.overflow ? 0.0 : qreal(row->revenue.cents) / 100.0;
        values.append(value);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    if (m_labels->categories() != labels)
        m_labels->setCategories(labels);
    // lowest and highest both start at 0, so the range handed over includes the bars' base line
    // even when all amounts lie on one side of it.
    StatisticsValueAxis::fit(*m_values, lowest, highest);
    if (m_bars->count() > 0)
        m_bars->remove(0, m_bars->count());
    m_bars->append(values);
    // Room for the value axis below the bars.
    m_chartView->setFixedHeight(std::max(60, 28 * int(rows.size())) + 50);
}

#include "moc_StatisticsBreakdownPanel.cpp"
