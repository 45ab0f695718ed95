#pragma once

#include "features/shared/brand/BrandPanel.h"

class BrandSectionTitle;
class DisclosureGroup;
class QBarCategoryAxis;
class QBarSet;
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
    /** Bars past this many lose their axis labels, which would only overlap. */
    static constexpr int maxLabelledBars = 60;

private:
    void rebuild();
    void fillTable();
    /** Splits the values over the sets of full and dimmed petrol and grey. */
    void paintBars();
    /** Out of the series, each set keeps its values and colours but has no bar items. */
    void takeSets();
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
    QBarCategoryAxis *m_categories;
    QValueAxis *m_values;
    QLabel *m_selection;
    QPushButton *m_open;
    QLabel *m_undatedNote;
    DisclosureGroup *m_tableGroup;
    StatisticsTable *m_table;
};
