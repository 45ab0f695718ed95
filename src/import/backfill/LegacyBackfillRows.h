#pragma once

#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/LegacyRowMatch.h"

#include <QtCore/QList>

#include <vector>

/**
 * The rows the planner walks, in the order it walks them, each matched once: the rows are
 * ordered through an index instead of being copied, and every step reuses the one match.
 */
class LegacyBackfillRows
{
public:
    /** With `sortByKey` the rows go by source key (stable), else in the given order. */
    LegacyBackfillRows(const QList<LegacySourceRow> &rows, const LegacyBackfillInput &input,
                       bool sortByKey);

    qsizetype size() const { return qsizetype(m_order.size()); }
    const LegacySourceRow &row(qsizetype position) const { return m_rows.at(m_order[size_t(position)]); }
    const LegacyRowMatch &match(qsizetype position) const { return m_matches[size_t(position)]; }
    const LegacyBackfillInput &input() const { return m_input; }

private:
    const QList<LegacySourceRow> &m_rows;
    const LegacyBackfillInput &m_input;
    std::vector<qsizetype> m_order;
    std::vector<LegacyRowMatch> m_matches;
};
