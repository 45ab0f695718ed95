#pragma once

#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/LegacyRowMatch.h"
#include "domain/pets/WeightValue.h"

#include <QtCore/QList>

#include <vector>

/**
 * The rows the planner walks, in the order it walks them, each matched once and its "Rasse"
 * weight read once: the rows are ordered through an index instead of being copied, and every
 * step reuses the one match and the one weight.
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
    /** Today's pet of the row; null without one. */
    const LegacyBackfillInput::Pet *pet(qsizetype position) const { return m_pets[size_t(position)]; }
    /** The trimmed "Rasse" weight text the import read; none without one. */
    const std::optional<QString> &weightText(qsizetype position) const { return m_weightTexts[size_t(position)]; }
    /** That text read as a weight; none when it cannot be read. */
    const std::optional<WeightValue> &weight(qsizetype position) const { return m_weights[size_t(position)]; }

private:
    const QList<LegacySourceRow> &m_rows;
    const LegacyBackfillInput &m_input;
    std::vector<qsizetype> m_order;
    std::vector<LegacyRowMatch> m_matches;
    std::vector<const LegacyBackfillInput::Pet *> m_pets;
    std::vector<std::optional<QString>> m_weightTexts;
    std::vector<std::optional<WeightValue>> m_weights;
};
