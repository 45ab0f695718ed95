/*
 * Sorts the definitions once and deals the offered ones out to flags and groups, so both lists
 * keep definition order.
 */
#include "domain/tags/TagMenuModel.h"

#include "domain/tags/ListRowTags.h"
#include "domain/tags/TagDefinitionOrder.h"

TagMenuModel::TagMenuModel(const SectionOwner &owner, const QList<TagDefinitionRecord> &definitions,
                           const QList<AppliedTag> &activeTags)
    : activeColor(ListRowTags::color(activeTags))
{
    // Filled before the loop below, which reads it: an archived flag that is applied stays
    // offered, while an unapplied one is skipped.
    for (const AppliedTag &tag : activeTags)
        active.insert(tag.assignment.definitionID);

    const TagScope scope = TagScope::forOwner(owner);
    for (const TagDefinitionRecord &definition : TagDefinitionOrder::sorted(definitions)) {
        const bool offered = active.contains(definition.id)
            || (!definition.isArchived && definition.scopes().contains(scope));
        if (!offered)
            continue;
        if (definition.kind == TagKindValue::Flag)
            flags.append(definition);
        else if (definition.kind == TagKindValue::Group)
            groups.append(definition);
    }
}
