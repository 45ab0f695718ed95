#pragma once

#include "domain/statistics/StatisticsFilter.h"
#include "domain/statistics/StatisticsResult.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/statistics/KPITile.h"
#include "features/statistics/StatisticsDrillDown.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

class CRMRepository;
class DatasetPageLoader;
class ListStateStore;
class MainNavigation;

/**
 * The statistics page without widgets: the filter (the main window's list state, else its
 * own), the figures computed from the loader's snapshot and day, the texts of the tiles and
 * panels, the selected chart bar and the way from every figure to the list behind it.
 * A filter change computes from the kept snapshot at once; only a new revision reads the store,
 * and its snapshot is indexed on the thread pool before the figures follow.
 */
class StatisticsPageModel : public QObject
{
    Q_OBJECT

public:
    /** Without listState or navigation the figures still show but lead nowhere. */
    StatisticsPageModel(CRMRepository &repository, ListStateStore *listState, MainNavigation *navigation,
                        SalonDayClock::Now now = {}, QObject *parent = nullptr);
    ~StatisticsPageModel() override;

    DatasetPageLoader &loader() const { return *m_loader; }
    void setShown(bool shown);

    const StatisticsFilter &filter() const;
    void setFilter(const StatisticsFilter &filter);
    /** A preset without days; the species stays. */
    void setPreset(PeriodPreset preset);
    void setPeriod(const PeriodSelection &period);
    void setSpecies(SpeciesFilter species);

    CalendarDate today() const;
    const StatisticsResult &result() const { return m_result; }
    /** The failed read's message; the figures are those of an empty store then. */
    const std::optional<QString> &loadError() const;
    /** How many times the figures were computed, for tests that a hidden page stays idle. */
    int computeCount() const { return m_computeCount; }
    /** A new read's figures are being made off the GUI thread; the last ones stay meanwhile. */
    bool isComputing() const { return m_computing; }

    QString periodLabel() const;
    /** The days of the period, only where they say more than the menu's label. */
    std::optional<QString> rangeText() const;
    /** The nine tiles in page order. */
    QList<KPITileContent> tiles() const;
    /** "+25 % – label", "label: kein Vergleichswert", or none without a comparison. */
    std::optional<QString> comparisonText(std::optional<double> percent) const;
    /** "Leistungen nach Tagen", "… Wochen" or "… Monaten". */
    QString granularityWord() const;

    const std::optional<QString> &selectedBucket() const { return m_selectedBucket; }
    void selectBucket(const std::optional<QString> &label);
    /** "Label: Betrag · n Besuch(e)" of the selected bar; none when no bar is selected. */
    std::optional<QString> selectionLine() const;

    /** The first ten lines of a top list. */
    static QList<StatisticsRow> topTen(const QList<StatisticsRow> &rows);

    /** Opens the visit list with the page's period and species changed by `change`. */
    void openVisits(const StatisticsDrillDown::Change &change);
    void open(const StatisticsBucket &bucket);
    void openTile(StatisticsDrillDown::Tile tile);
    void openSelectedBucket();
    /** A line of the bucket table; nothing when no bucket has that id any more. */
    void openBucketLine(const QString &bucketID);
    void openLine(StatisticsDrillDown::Breakdown breakdown, const QString &rowID);
    void openStatus(const QString &rawStatus);
    void openCounter(StatisticsDrillDown::Counter counter);
    void openUnknownSpeciesPets();

Q_SIGNALS:
    /** New figures: every panel draws again. */
    void recomputed();
    void computingChanged();
    /** Another bar is selected. */
    void selectionChanged();

private:
    void recompute();
    void setComputing(bool computing);
    const StatisticsBucket *selectedBar() const;

    DatasetPageLoader *m_loader;
    QPointer<ListStateStore> m_listState;
    QPointer<MainNavigation> m_navigation;
    StatisticsFilter m_localFilter = StatisticsFilter::initial();
    StatisticsResult m_result;
    std::optional<QString> m_selectedBucket;
    int m_computeCount = 0;
    bool m_computing = false;
};
