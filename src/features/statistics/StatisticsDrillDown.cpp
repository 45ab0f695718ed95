/*
 * Translates a pressed figure into the visit-list filter that lists the visits behind it. Each
 * factory returns a function that changes only the fields its figure depends on; visitFilter
 * builds a filter from the page's period and species and runs that function last, so the figure's
 * own choice wins. The functions hold copies of what they need and do not refer back to the result
 * they came from.
 */
#include "features/statistics/StatisticsDrillDown.h"

#include "base/text/EnumText.h"
#include "domain/statistics/StatisticsFilter.h"
#include "domain/statistics/StatisticsResult.h"

using namespace Qt::StringLiterals;

namespace {

const QString drillDownCompleted = u"completed"_s;

// QUuid::fromString gives the null id for unreadable text; that becomes no value, so a filter
// never holds a null id.
std::optional<QUuid> drillDownID(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

StatisticsDrillDown::Change StatisticsDrillDown::tile(Tile tile)
{
    // All tiles narrow the list to completed visits. Clients and Pets also group it, and Average
    // leaves out visits without a known amount, since they do not enter the mean; the others need
    // nothing more.
    return [tile](ListFilter &filter) {
        filter.statuses = {drillDownCompleted};
        switch (tile) {
        case Tile::Clients:
            filter.grouping = VisitGroupingMode::Clients;
            break;
        case Tile::Pets:
            filter.grouping = VisitGroupingMode::Pets;
            break;
        case Tile::Average:
            filter.amountKnown = true;
            break;
        default:
            break;
        }
    };
}

StatisticsDrillDown::Change StatisticsDrillDown::bucket(const StatisticsBucket &bucket)
{
    // The range is copied, as the bucket may be gone by the time the change runs.
    return [range = bucket.range](ListFilter &filter) {
        filter.statuses = {drillDownCompleted};
        if (range) {
            filter.period = PeriodSelection(PeriodPreset::Custom, range->start(), range->end());
        } else {
            // The bucket without a range holds the undated visits. The page's period has to be
            // opened up, because a visit without a date lies in no period.
            filter.period = PeriodSelection::all();
            filter.undatedOnly = true;
        }
    };
}

std::optional<StatisticsDrillDown::Change> StatisticsDrillDown::line(Breakdown breakdown, const QString &id)
{
    // Checked before the change is made, so that the Group case below can dereference the id.
    if (breakdown == Breakdown::Group && !drillDownID(id))
        return std::nullopt;
    return [breakdown, id](ListFilter &filter) {
        filter.statuses = {drillDownCompleted};
        switch (breakdown) {
        case Breakdown::Species:
            // An id that names no known species filters nothing by species.
            filter.species = enumFromRawValue<SpeciesFilter>(id).value_or(SpeciesFilter::All);
            break;
        case Breakdown::Payment:
            filter.payments = {id};
            break;
        case Breakdown::Client:
            filter.clientID = drillDownID(id);
            break;
        case Breakdown::Pet:
            filter.petID = drillDownID(id);
            break;
        case Breakdown::Service:
            filter.serviceKey = id;
            break;
        case Breakdown::Group:
            filter.tags.groups = {*drillDownID(id)};
            break;
        }
    };
}

StatisticsDrillDown::Change StatisticsDrillDown::status(const QString &rawStatus)
{
    return [rawStatus](ListFilter &filter) { filter.statuses = {rawStatus}; };
}

StatisticsDrillDown::Change StatisticsDrillDown::counter(Counter counter, const StatisticsResult &result)
{
    // Gathered now instead of inside the change, which then carries just the raw texts and not the
    // whole result.
    QSet<QString> unknown;
    for (const StatusCount &count : result.statusCounts) {
        if (!count.status.isRecognized())
            unknown.insert(count.status.rawValue());
    }
    return [counter, unknown](ListFilter &filter) {
        switch (counter) {
        case Counter::VisitsWithoutDate:
            // The status is left alone: this counter is about the missing date, whatever became of
            // the visit.
            filter.period = PeriodSelection::all();
            filter.undatedOnly = true;
            break;
        case Counter::CompletedWithoutAmount:
            filter.statuses = {drillDownCompleted};
            filter.amountKnown = false;
            break;
        case Counter::CompletedWithoutPayment:
            filter.statuses = {drillDownCompleted};
            filter.payments = {u"none"_s};
            break;
        case Counter::NeedsReview:
            filter.statuses = {enumRawValue(VisitStatusValue::NeedsReview)};
            break;
        case Counter::UnknownStatus:
            filter.statuses = unknown;
            break;
        }
    };
}

ListFilter StatisticsDrillDown::visitFilter(const StatisticsFilter &page, const Change &change)
{
    // Order matters: the change may replace the period or species set here, as the undated bucket
    // and the species lines do.
    ListFilter filter;
    filter.period = page.period;
    filter.species = page.species;
    change(filter);
    return filter;
}

ListFilter StatisticsDrillDown::unknownSpeciesPets()
{
    ListFilter filter;
    filter.species = SpeciesFilter::Other;
    return filter;
}
