/*
 * Splits a row's tags into two uses: markers give the colour, and the remaining tags become sorted
 * chips.
 */
#include "domain/tags/ListRowTags.h"

#include "domain/tags/TagDefinitionOrder.h"

#include <algorithm>

namespace {

// Lower ranks come first. A kind that is neither flag nor group gets 3, so unknown kinds end up
// last; markers are filtered out before the sort.
int listRowChipRank(const TagDefinitionRecord &definition)
{
    if (definition.kind == TagKindValue::Flag)
        return definition.isImportantFlag() ? 0 : 1;
    return definition.kind == TagKindValue::Group ? 2 : 3;
}

} // namespace

QList<AppliedTag> ListRowTags::ordered(const QList<AppliedTag> &tags)
{
    QList<AppliedTag> chips;
    chips.reserve(tags.size());
    for (const AppliedTag &tag : tags) {
        if (tag.definition.kind != TagKindValue::Marker)
            chips.append(tag);
    }
    // The sort is stable, so tags that tie in both rank and definition order keep their incoming
    // order.
    std::stable_sort(chips.begin(), chips.end(), [](const AppliedTag &a, const AppliedTag &b) {
        const int rankA = listRowChipRank(a.definition);
        const int rankB = listRowChipRank(b.definition);
        if (rankA != rankB)
            return rankA < rankB;
        return TagDefinitionOrder::before(a.definition, b.definition);
    });
    return chips;
}

std::optional<TagColor> ListRowTags::color(const QList<AppliedTag> &tags)
{
    for (const AppliedTag &tag : tags) {
        if (tag.definition.kind == TagKindValue::Marker)
            return tag.definition.color;
    }
    return std::nullopt;
}
