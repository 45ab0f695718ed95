#pragma once

#include "base/time/CalendarDate.h"
#include "domain/statistics/StatisticsFilter.h"
#include "domain/statistics/StatisticsResult.h"

#include <memory>

class CRMDataset;

/**
 * The visits of one dataset revision reduced to numbers for the statistics figures: each
 * visit's species, day, status and payment, the rows of its pet, client and service, and the
 * tag groups it counts in. Labels are made and ranked once per distinct pet, client and
 * service. compute() gives exactly StatisticsEngine::compute for that dataset in one pass over
 * the numbers, so a page keeps one per revision and a filter change reads no texts or hashes.
 * A cheap handle.
 */
class StatisticsIndex
{
public:
    /** Of the empty dataset. */
    StatisticsIndex();
    explicit StatisticsIndex(const CRMDataset &data);

    StatisticsResult compute(const StatisticsFilter &filter, CalendarDate today) const;

private:
    struct Facts;
    std::shared_ptr<const Facts> m_facts;
};
