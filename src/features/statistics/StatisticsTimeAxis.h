#pragma once

#include "domain/statistics/StatisticsResult.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QCategoryAxis;

/**
 * A few labels for a time axis too long to name every bar: over months the years, each under
 * its January bar, every n-th year when there are many; otherwise every n-th bar's own label.
 * The axis then lays out a dozen labels, not thousands.
 */
class StatisticsTimeAxis
{
public:
    StatisticsTimeAxis() = delete;

    struct Label
    {
        /** The bar's place, 0 for the first. */
        qsizetype place = 0;
        QString text;

        friend bool operator==(const Label &, const Label &) = default;
    };

    /** At most this many, so that each has room also in the smallest window. */
    static constexpr int maxLabels = 12;

    static QList<Label> labels(const QList<StatisticsBucket> &buckets, BucketGranularity granularity);
    /** The labels under their bars, on an axis over the places 0 to `places` - 1. */
    static void show(QCategoryAxis &axis, const QList<Label> &labels, qsizetype places);
};
