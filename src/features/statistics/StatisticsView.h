#pragma once

#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QList>
#include <QtWidgets/QScrollArea>

class CRMRepository;
class KPITile;
class QLabel;
class StatisticsBreakdownPanel;
class StatisticsHeader;
class StatisticsPageModel;
class StatisticsQualityPanel;
class StatisticsStatusPanel;
class AdaptiveGrid;
class StatisticsTimeChart;
class SyncStatusSource;

/**
 * The page of the sidebar section "Statistik": the filter, the note on what the figures rest
 * on, nine key figures, the revenue over time and the breakdowns, each leading to its visits.
 * It reads the store only while shown and once per revision.
 */
class StatisticsView : public QScrollArea
{
    Q_OBJECT

public:
    /** The main window's list state and navigation come from the navigation environment of parent. */
    StatisticsView(CRMRepository &repository, SyncStatusSource &sync, QWidget *parent = nullptr,
                   SalonDayClock::Now now = {});
    ~StatisticsView() override;

    StatisticsPageModel &model() const { return *m_model; }
    StatisticsHeader *header() const { return m_header; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *emptyLabel() const { return m_empty; }
    AdaptiveGrid *tileGrid() const { return m_tileGrid; }
    const QList<KPITile *> &tiles() const { return m_tiles; }
    StatisticsTimeChart *timeChart() const { return m_timeChart; }
    /** The panels under the chart, two abreast where they fit. */
    AdaptiveGrid *panelGrid() const { return m_panelGrid; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    StatisticsPageModel *m_model;
    StatisticsHeader *m_header;
    QLabel *m_error;
    QLabel *m_empty;
    AdaptiveGrid *m_tileGrid;
    QList<KPITile *> m_tiles;
    StatisticsTimeChart *m_timeChart;
    AdaptiveGrid *m_panelGrid;
    StatisticsBreakdownPanel *m_species;
    StatisticsBreakdownPanel *m_payments;
    StatisticsBreakdownPanel *m_clients;
    StatisticsBreakdownPanel *m_pets;
    StatisticsBreakdownPanel *m_services;
    StatisticsBreakdownPanel *m_groups;
};
