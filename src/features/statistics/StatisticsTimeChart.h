#pragma once

#include "features/shared/brand/BrandPanel.h"

class BrandSectionTitle;
class DisclosureGroup;
class QAbstractAxis;
class QAreaSeries;
class QBarCategoryAxis;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QStackedBarSeries;
class QValueAxis;
class StatisticsPageModel;
class StatisticsTable;

/**
 * The revenue per day, week or month as bars, the selected bar's figures with the way to its
 * visits, and the same buckets as a table behind a disclosure.
 */
class StatisticsTimeChart : public BrandPanel
{
    Q_OBJECT

public:
    StatisticsTimeChart(StatisticsPageModel &model, QWidget *parent = nullptr);

    QChartView *chartView() const { return m_chartView; }
    QLabel *selectionLabel() const { return m_selection; }
    QPushButton *openButton() const { return m_open; }
    DisclosureGroup *tableGroup() const { return m_tableGroup; }
    StatisticsTable *table() const { return m_table; }
    /**
     * Bars past this many are not each labelled, which would only overlap; a month's days still
     * are. Every label is measured at each layout of the chart, so past a month they would also
     * cost the page's first show more than its figures.
     */
    static constexpr int maxLabelledBars = 31;
    /** Of a bar's place on the horizontal axis, the share its bar covers. */
    static constexpr double barWidth = 0.8;
    /** Up to this many bars, each is a chart item; more are drawn as one outline per colour. */
    static constexpr int maxBarItems = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void fillTable();
    /** Splits the bars over the sets, or outlines, of full and dimmed petrol and grey. */
    void paintBars();
    /** Out of the series, each set keeps its values and colours but has no bar items. */
    void takeSets();
    qreal halfBarWidth() const;
    /** The axis naming every bar for a few bars, the sparsely labelled one for many. */
    void showPlaceAxis(QAbstractAxis *axis);
    void refreshSelection();

    StatisticsPageModel &m_model;
    BrandSectionTitle *m_title;
    QLabel *m_empty;
    QWidget *m_content;
    QChart *m_chart;
    QChartView *m_chartView;
    QStackedBarSeries *m_series;
    /** Petrol, dimmed petrol, grey, dimmed grey. */
    QBarSet *m_sets[4];
    /**
     * The same colours for a long time: each is one area whose outline steps over its bars. An
     * item per bar would be thousands of items, and making them would cost more than the
     * figures; a large outline, on the other hand, fills slower than bar items.
     */
    QAreaSeries *m_outlines[4];
    QBarCategoryAxis *m_categories;
    /** Under a long time: a few labels at round years, or at every n-th bar. */
    QCategoryAxis *m_places;
    QValueAxis *m_values;
    qreal m_halfBarWidth = barWidth / 2;
    QLabel *m_selection;
    QPushButton *m_open;
    QLabel *m_undatedNote;
    DisclosureGroup *m_tableGroup;
    StatisticsTable *m_table;
};
