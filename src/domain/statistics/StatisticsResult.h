#pragma once

#include "base/text/EnumText.h"
#include "domain/calendar/DayRange.h"
#include "domain/pets/SpeciesFilter.h"
#include "domain/statistics/KnownSum.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

/** The width of one bar of the time chart; raw texts through enumRawValue and enumFromRawValue. */
enum class BucketGranularity { Day, Week, Month };

template <>
struct EnumTexts<BucketGranularity>
{
    static constexpr std::pair<BucketGranularity, const char *> table[] = {
        {BucketGranularity::Day, "day"},
        {BucketGranularity::Week, "week"},
        {BucketGranularity::Month, "month"}};
};

/** One bar of the time chart. */
struct StatisticsBucket
{
    /** The first day as "2026-03-02"; "undated" for the completed visits without a date. */
    QString id;
    QString label;
    /** Absent for the undated bucket. */
    std::optional<DayRange> range;
    /** Amounts of the completed visits in the bucket. */
    KnownSum revenue;
    qint64 completed = 0;

    friend bool operator==(const StatisticsBucket &, const StatisticsBucket &) = default;
};

/** One line of a breakdown. */
struct StatisticsRow
{
    /** The breakdown key: species, payment, client or pet id, service text, tag group id. */
    QString id;
    QString label;
    qint64 completed = 0;
    KnownSum revenue;
    KnownSum tips;

    friend bool operator==(const StatisticsRow &, const StatisticsRow &) = default;
};

/** Visits of one status; a status the program does not know keeps its stored text. */
struct StatusCount
{
    VisitStatus status = VisitStatusValue::NeedsReview;
    qint64 count = 0;

    QString id() const { return status.rawValue(); }

    friend bool operator==(const StatusCount &, const StatusCount &) = default;
};

/** What is missing or odd in the records behind the figures. */
struct DataQuality
{
    qint64 visitsWithoutDate = 0;
    qint64 completedWithoutAmount = 0;
    qint64 completedWithoutPayment = 0;
    /** Over the whole snapshot, whatever the period and species. */
    qint64 petsWithUnknownSpecies = 0;
    qint64 needsReview = 0;
    qint64 unknownStatus = 0;

    friend bool operator==(const DataQuality &, const DataQuality &) = default;
};

/** The completed visits of the span so far against an earlier span. */
struct StatisticsComparison
{
    QString label;
    DayRange previous;
    KnownSum currentRevenue;
    KnownSum previousRevenue;
    qint64 currentCompleted = 0;
    qint64 previousCompleted = 0;

    /** Nothing when the earlier revenue is 0 or less or either sum overflowed. */
    std::optional<double> revenueChangePercent() const;
    /** Nothing when the earlier count is 0 or less. */
    std::optional<double> completedChangePercent() const;

    friend bool operator==(const StatisticsComparison &, const StatisticsComparison &) = default;
};

/** The figures of one computation; the default value is the empty result. */
struct StatisticsResult
{
    /** Absent for the whole time. */
    std::optional<DayRange> range;
    qint64 visitsInScope = 0;
    qint64 completed = 0;
    qint64 cancelled = 0;
    qint64 noShow = 0;
    qint64 needsReview = 0;
    qint64 unknownStatus = 0;
    /** Left out for having no date while the period has days. */
    qint64 excludedUndated = 0;
    /** Completed without a date and counted: only for the whole time. */
    qint64 undatedCompletedIncluded = 0;
    KnownSum revenue;
    KnownSum tips;
    /** Minutes in `cents`. */
    KnownSum duration;
    qint64 clients = 0;
    qint64 pets = 0;
    /** Dog, cat and other only; a key is missing when its count is 0. */
    QMap<SpeciesFilter, qint64> petsBySpecies;
    qint64 firstVisitsInDataset = 0;
    BucketGranularity granularity = BucketGranularity::Month;
    /** In day order, the undated bucket last. */
    QList<StatisticsBucket> buckets;
    QList<StatisticsRow> bySpecies;
    QList<StatisticsRow> byPayment;
    QList<StatusCount> statusCounts;
    /** Complete lists, best first; the page decides how many lines it shows. */
    QList<StatisticsRow> byClient;
    QList<StatisticsRow> byPet;
    QList<StatisticsRow> byService;
    /** In tag definition order. */
    QList<StatisticsRow> byGroup;
    DataQuality quality;
    std::optional<StatisticsComparison> comparison;

    /** Known amounts over their count, halves away from zero; nothing without one or after an overflow. */
    std::optional<qint64> averageCents() const;
    /** The count of dogs, cats or others; 0 for a missing key. */
    qint64 petCount(SpeciesFilter species) const { return petsBySpecies.value(species, 0); }

    friend bool operator==(const StatisticsResult &, const StatisticsResult &) = default;
};
