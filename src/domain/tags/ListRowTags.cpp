#include "domain/tags/ListRowTags.h"

#include "domain/tags/TagDefinitionOrder.h"

#include <algorithm>

namespace {

int listRowChipRank(const TagDefinitionRecord &definition)
{
    if (definition.kind == TagKindValue::Flag)
        return definition.isImportantFlag() ? 0 : 1;
    return definition.kind == TagKindValue::Group ? 2 : 3;
}

} // namespace

QList<AppliedTag> ListRowTags::ordered(const QList<AppliedTag> &tags)
{
    const auto before = [](const AppliedTag &a, const AppliedTag &b) {
        const int rankA = listRowChipRank(a.definition);
        const int rankB = listRowChipRank(b.definition);
        if (rankA != rankB)
            return rankA < rankB;
        return TagDefinitionOrder::before(a.definition, b.definition);
    };
    // Shared with the row's tags until something moves: a list builds this for every row.
    QList<AppliedTag> chips = tags;
    chips.removeIf([](const AppliedTag &tag) { return tag.definition.kind == TagKindValue::Marker; });
    if (!std::is_sorted(chips.cbegin(), chips.cend(), before))
        std::stable_sort(chips.begin(), chips.end(), before);
    return chips;
}

bool ListRowTags::hasChips(const QList<AppliedTag> &tags)
{
    return std::any_of(tags.cbegin(), tags.cend(),
                       [](const AppliedTag &tag) { return tag.definition.kind != TagKindValue::Marker; });
}

std::optional<TagColor> ListRowTags::color(const QList<AppliedTag> &tags)
{
    for (const AppliedTag &tag : tags) {
        if (tag.definition.kind == TagKindValue::Marker)
            return tag.definition.color;
    }
    return std::nullopt;
}
