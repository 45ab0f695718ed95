#pragma once

#include "domain/lists/ListFilter.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

struct StatisticsBucket;
struct StatisticsFilter;
struct StatisticsResult;

/**
 * The visit-list filter behind each figure of the statistics page: a fresh filter with the
 * page's period and species, then the figure's own change.
 */
class StatisticsDrillDown
{
public:
    StatisticsDrillDown() = delete;

    /** The tiles in page order. */
    enum class Tile { Revenue, Tips, Total, Completed, Clients, Pets, Average, Duration, FirstVisits };
    enum class Breakdown { Species, Payment, Client, Pet, Service, Group };
    /** The data-quality counters that open the visit list. */
    enum class Counter { VisitsWithoutDate, CompletedWithoutAmount, CompletedWithoutPayment, NeedsReview,
                         UnknownStatus };

    using Change = std::function<void(ListFilter &)>;

    static Change tile(Tile tile);
    static Change bucket(const StatisticsBucket &bucket);
    /** None for a group line whose id is no identifier: that press does nothing. */
    static std::optional<Change> line(Breakdown breakdown, const QString &id);
    static Change status(const QString &rawStatus);
    static Change counter(Counter counter, const StatisticsResult &result);

    static ListFilter visitFilter(const StatisticsFilter &page, const Change &change);
    /** The pet list of "Tiere mit unbekannter Art": species other, nothing of the page. */
    static ListFilter unknownSpeciesPets();
};
