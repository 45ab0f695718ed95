#pragma once

#include "domain/dataset/CRMDataset.h"
#include "domain/statistics/StatisticsIndex.h"
#include "features/shared/time/SalonDayClock.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class CRMRepository;

/**
 * What the statistics page and the overview share: the dataset read once per repository
 * revision and only while the page is shown, and one salon day for heading and figures. A page
 * shown again after a save, a day change or invalidate() computes once; a hidden page nothing.
 * Main thread only; the figures' index may be made on the thread pool.
 */
class DatasetPageLoader : public QObject
{
    Q_OBJECT

public:
    /** Without `now` the day comes from the system time. */
    DatasetPageLoader(CRMRepository &repository, SalonDayClock::Now now, QObject *parent);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    /** The store's dataset is being read on the pool; data() is still the one before. */
    bool isLoading() const { return m_loading; }
    /** The last good read; the empty dataset before the first. */
    const CRMDataset &data() const { return m_data; }
    /** The figures' index of data(), made on first use once per read. */
    const StatisticsIndex &statistics() const;
    /** statistics() answers without making the index. */
    bool hasStatistics() const { return m_statistics.has_value(); }
    /**
     * Makes the index of data() on the thread pool and tells recompute() when it is there, or
     * on the next show for a page hidden meanwhile. Data read meanwhile gets its own index made
     * instead; an index that could not be made is a load error.
     */
    void makeStatistics();
    /** Why the last read failed; cleared by the next good one. */
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** The salon's day the figures are computed for; moves only at a recompute. */
    CalendarDate today() const { return m_today; }
    SalonDayClock &clock() const { return *m_clock; }

    /** The page's own inputs changed: compute now when shown, else on the next show. */
    void invalidate();

Q_SIGNALS:
    /** Read (or failed to read) a new revision, the day moved on or invalidate(): compute again. */
    void recompute();

private:
    void revisionChanged();
    void refresh();

    CRMRepository &m_repository;
    SalonDayClock *m_clock;
    CRMDataset m_data;
    mutable std::optional<StatisticsIndex> m_statistics;
    std::optional<QString> m_loadError;
    CalendarDate m_today;
    std::optional<qint64> m_loadedRevision;
    /** Counts the good reads, so that an index made for older data is dropped. */
    quint64 m_reads = 0;
    bool m_makingStatistics = false;
    bool m_shown = false;
    bool m_pending = true;
    bool m_loading = false;
};
