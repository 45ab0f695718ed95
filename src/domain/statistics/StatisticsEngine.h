#pragma once

#include "base/time/CalendarDate.h"
#include "domain/statistics/StatisticsFilter.h"
#include "domain/statistics/StatisticsResult.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>

class CRMDataset;
struct DatasetVisit;

/**
 * Every visit figure of the statistics page and the overview, computed in memory from the
 * dataset snapshot; nothing is aggregated in the store. compute() reads the dataset whole;
 * pages keep a StatisticsIndex per revision instead, which computes the same figures from
 * numbers on each filter change.
 */
class StatisticsEngine
{
public:
    StatisticsEngine() = delete;

    /** The most bars the time chart gets; later dated visits land in none. */
    static constexpr qint64 maxBuckets = 2000;

    /** Never fails; sums that leave the 64-bit range are flagged, not thrown. */
    static StatisticsResult compute(const CRMDataset &data, const StatisticsFilter &filter,
                                    CalendarDate today);

    // The parts of compute, public so that each rule is tested on its own.

    /** Clients whose first completed dated visit of the whole snapshot lies in `range`; 0 without one. */
    static qint64 firstVisits(const CRMDataset &data, const StatisticsFilter &filter,
                              const std::optional<DayRange> &range);
    /** Earliest to latest date among the visits; none without a dated visit. */
    static std::optional<DayRange> fullSpan(const QList<DatasetVisit> &visits);
    /**
     * The bars of the span, aligned to Monday or the first of the month and at most maxBuckets,
     * with the visits placed by their day number; the undated bar last when asked for and filled.
     */
    static QList<StatisticsBucket> buckets(const QList<DatasetVisit> &visits,
                                           const std::optional<DayRange> &span,
                                           BucketGranularity granularity, bool includeUndated);
    /** "05.03.", "KW ab 03.03." or "Mär 2025". */
    static QString bucketLabel(CalendarDate day, BucketGranularity granularity);
    /** One row per key, sorted by revenue (when asked), count, label, id. */
    static QList<StatisticsRow> rows(const QList<DatasetVisit> &visits,
                                     const std::function<QString(const DatasetVisit &)> &key,
                                     const std::function<QString(const QString &)> &label,
                                     bool sortByRevenue);
    /** One row per tag group with counted visits, in tag definition order. */
    static QList<StatisticsRow> groupRows(const QList<DatasetVisit> &visits, const CRMDataset &data);
    /** Completed, dated visits of the species inside `range`, over the whole snapshot: their amounts and count. */
    static std::pair<KnownSum, qint64> completedSum(const CRMDataset &data, SpeciesFilter species,
                                                    const DayRange &range);
    /**
     * The breakdowns' order of two rows by their figures: by revenue first when asked (an
     * overflowed sum as the largest), then by count, larger first; negative, 0 or positive.
     */
    static int compareFigures(const KnownSum &revenueA, qint64 completedA, const KnownSum &revenueB,
                              qint64 completedB, bool sortByRevenue);
    /** The service key: whitespace runs as one blank, trimmed; empty when absent or blank. */
    static QString serviceKey(const std::optional<QString> &serviceText);
};
