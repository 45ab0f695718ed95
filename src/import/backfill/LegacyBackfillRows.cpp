#include "import/backfill/LegacyBackfillRows.h"

#include "domain/values/TextInput.h"
#include "import/backfill/LegacyBackfillPlanner.h"

#include <QtCore/QHash>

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
    m_pets.reserve(m_order.size());
    m_weightTexts.reserve(m_order.size());
    m_weights.reserve(m_order.size());
    // The same few weights come back on many rows; each text is read once.
    QHash<QString, std::optional<WeightValue>> readWeights;
    for (const qsizetype index : m_order) {
        const LegacySourceRow &row = rows.at(index);
        m_matches.push_back(LegacyBackfillPlanner::match(row, input));
        const auto pet = row.petID ? input.pets.constFind(*row.petID) : input.pets.cend();
        m_pets.push_back(pet == input.pets.cend() ? nullptr : &*pet);
        m_weightTexts.push_back(row.interpretation && row.interpretation->weightText
                                    ? TextInput::optional(*row.interpretation->weightText)
                                    : std::nullopt);
        const std::optional<QString> &text = m_weightTexts.back();
        if (!text) {
            m_weights.emplace_back();
            continue;
        }
        auto known = readWeights.constFind(*text);
        if (known == readWeights.cend())
            known = readWeights.insert(*text, WeightValue::parse(text));
        m_weights.push_back(*known);
    }
}
