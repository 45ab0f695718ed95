/*
 * Picks a small set of labels for a long row of buckets and puts them on a category axis. Monthly
 * buckets with at least two Januaries get years at a round step; the rest fall back to the labels
 * of evenly spaced buckets. A label carries its bucket's index, which show uses as the axis value.
 */
#include "features/statistics/StatisticsTimeAxis.h"

#include <QtCharts/QCategoryAxis>

#include <array>

namespace {

/** Every n-th dated bar's own label, from the first. */
QList<StatisticsTimeAxis::Label> timeAxisEveryNth(const QList<StatisticsBucket> &buckets)
{
    qsizetype dated = 0;
    for (const StatisticsBucket &bucket : buckets)
        dated += bucket.range ? 1 : 0;
    // Rounded up, so that the labels stay within maxLabels: 30 dated buckets give (30 + 11) / 12 =
    // 3. The step runs over places, and a place without a range gets no label.
    const qsizetype step = std::max<qsizetype>(1, (dated + StatisticsTimeAxis::maxLabels - 1) / StatisticsTimeAxis::maxLabels);
    QList<StatisticsTimeAxis::Label> labels;
    for (qsizetype place = 0; place < buckets.size(); place += step) {
        if (buckets[place].range)
            labels.append({place, buckets[place].label});
    }
    return labels;
}

} // namespace

QList<StatisticsTimeAxis::Label> StatisticsTimeAxis::labels(const QList<StatisticsBucket> &buckets,
                                                            BucketGranularity granularity)
{
    QList<std::pair<qsizetype, qint64>> januaries;
    if (granularity == BucketGranularity::Month) {
        for (qsizetype place = 0; place < buckets.size(); ++place) {
            const std::optional<DayRange> &range = buckets[place].range;
            if (range && range->start().month() == 1)
                januaries.append({place, range->start().year()});
        }
    }
    // A single year is no scale to read the others by.
    if (januaries.size() < 2)
        return timeAxisEveryNth(buckets);
    // Round steps, so the labels read as a scale: 2010, 2015, 2020.
    constexpr std::array<qint64, 10> steps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    // The first step that leaves few enough labels wins. For the Januaries of 1995 to 2024, step 1
    // leaves 30 and step 2 leaves 15, but step 5 leaves 6, from 1995 to 2020.
    for (const qint64 step : steps) {
        QList<Label> labels;
        for (const auto &[place, year] : std::as_const(januaries)) {
            if (year % step == 0)
                labels.append({place, QString::number(year)});
        }
        if (labels.size() <= maxLabels)
            return labels;
    }
    return timeAxisEveryNth(buckets);
}

void StatisticsTimeAxis::show(QCategoryAxis &axis, const QList<Label> &labels, qsizetype places)
{
    // The axis is used again for each result, so the old categories go first. The new ones must
    // come in ascending places, as each ends where the next begins.
    for (const QString &old : axis.categoriesLabels())
        axis.remove(old);
    // A category ends at its bar's place, where the label stands.
    axis.setStartValue(-0.5);
    for (const Label &label : labels)
        axis.append(label.text, qreal(label.place));
    // Half a place is added at both ends, so the first and last bars fit whole: 24 places span
    // -0.5 to 23.5.
    axis.setRange(-0.5, qreal(places) - 0.5);
}
