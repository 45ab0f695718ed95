/*
 * Compares definitions by one key after another, going on to the next only on a tie, and sorts
 * lists with that comparison.
 */
#include "domain/tags/TagDefinitionOrder.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/tags/TagDefinitionRecord.h"

#include <algorithm>

namespace {

// Uses the enumerator positions of TagKindValue (Group 0, Flag 1, Marker 2), so reordering that
// enum reorders the lists.
int kindRank(const TagKind &kind)
{
    // Unknown kinds after the three known ones.
    return kind.known() ? static_cast<int>(*kind.known()) : 3;
}

} // namespace

bool TagDefinitionOrder::before(const TagDefinitionRecord &a, const TagDefinitionRecord &b)
{
    if (kindRank(a.kind) != kindRank(b.kind))
        return kindRank(a.kind) < kindRank(b.kind);
    if (a.sortIndex != b.sortIndex)
        return a.sortIndex < b.sortIndex;
    if (const int byName = UnicodeText::germanCompare(a.displayName(), b.displayName()); byName != 0)
        return byName < 0;
    // Breaks the last tie, as std::sort keeps no order among equal elements.
    return uuidUpperText(a.id) < uuidUpperText(b.id);
}

QList<TagDefinitionRecord> TagDefinitionOrder::sorted(QList<TagDefinitionRecord> definitions)
{
    std::sort(definitions.begin(), definitions.end(), &TagDefinitionOrder::before);
    return definitions;
}
