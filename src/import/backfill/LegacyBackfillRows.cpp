/*
 * Builds an index over the source rows, as given or stably sorted by key, and matches each row up
 * front. Only references to the rows and input are kept, so both must outlive the object.
 */
#include "import/backfill/LegacyBackfillRows.h"

#include "import/backfill/LegacyBackfillPlanner.h"

#include <algorithm>
#include <numeric>

LegacyBackfillRows::LegacyBackfillRows(const QList<LegacySourceRow> &rows,
                                       const LegacyBackfillInput &input, bool sortByKey)
    : m_rows(rows)
    , m_input(input)
    , m_order(size_t(rows.size()))
{
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    if (sortByKey) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](qsizetype a, qsizetype b) {
            return rows.at(a).sourceKey < rows.at(b).sourceKey;
        });
    }
    m_matches.reserve(m_order.size());
    // Filled in walk order, so one position addresses m_order and m_matches alike.
    for (const qsizetype index : m_order)
        m_matches.push_back(LegacyBackfillPlanner::match(rows.at(index), input));
}
