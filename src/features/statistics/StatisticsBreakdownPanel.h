#pragma once

#include "domain/statistics/StatisticsResult.h"
#include "features/shared/brand/BrandPanel.h"

#include <optional>

class QBarCategoryAxis;
class QBarSet;
class QChartView;
class QLabel;
class QValueAxis;
class StatisticsTable;

/**
 * One breakdown of the completed visits: the title, an optional note, optionally horizontal
 * bars of the revenue, and the table whose lines open their visits.
 */
class StatisticsBreakdownPanel : public BrandPanel
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString empty = QStringLiteral("Keine abgeschlossenen Besuche.");
        std::optional<QString> note = std::nullopt;
        bool showChart = false;
        /** What the lines are, as "Tierart". */
        QString labelTitle = {};
    };

    StatisticsBreakdownPanel(const Texts &texts, QWidget *parent = nullptr);

    void setRows(const QList<StatisticsRow> &rows);
    StatisticsTable *table() const { return m_table; }
    QChartView *chartView() const { return m_chartView; }

Q_SIGNALS:
    void opened(const QString &rowID);

private:
    QLabel *m_empty;
    QChartView *m_chartView = nullptr;
    QBarSet *m_bars = nullptr;
    QBarCategoryAxis *m_labels = nullptr;
    QValueAxis *m_values = nullptr;
    StatisticsTable *m_table;
};
