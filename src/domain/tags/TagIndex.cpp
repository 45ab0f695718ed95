/*
 * Joins assignments with their definitions into a sorted tag list per card, and answers lookups
 * from these lists. The constructor groups all assignments by card and runs them through update(),
 * so a full build and a partial update share the same path through appliedTags(). Each stored tag
 * holds its own copy of the definition, which is why a changed definition requires the cards using
 * it to be passed to update().
 */
#include "domain/tags/TagIndex.h"

#include "domain/tags/TagDefinitionOrder.h"

#include <algorithm>

TagIndex::TagIndex(QHash<QUuid, TagDefinitionRecord> definitions,
                   const QList<TagAssignmentRecord> &assignments)
    : m_definitions(std::move(definitions))
{
    QHash<SectionOwner, QList<TagAssignmentRecord>> cards;
    for (const TagAssignmentRecord &assignment : assignments)
        cards[assignment.owner].append(assignment);
    // Passed by value, so update() receives a copy and can move it back into m_definitions.
    update(m_definitions, cards);
}

void TagIndex::update(QHash<QUuid, TagDefinitionRecord> definitions,
                      const QHash<SectionOwner, QList<TagAssignmentRecord>> &cards)
{
    // Must precede the loop, since appliedTags() looks definitions up in m_definitions.
    m_definitions = std::move(definitions);
    for (auto card = cards.cbegin(); card != cards.cend(); ++card) {
        QList<AppliedTag> tags = appliedTags(card.value());
        // A card left without tags loses its entry; an empty list would break the promise of
        // byOwner() and make equal indexes compare unequal.
        if (tags.isEmpty())
            m_byOwner.remove(card.key());
        else
            m_byOwner.insert(card.key(), std::move(tags));
    }
}

QList<AppliedTag> TagIndex::appliedTags(const QList<TagAssignmentRecord> &assignments) const
{
    QList<AppliedTag> tags;
    for (const TagAssignmentRecord &assignment : assignments) {
        const auto definition = m_definitions.constFind(assignment.definitionID);
        // Skips tags switched off and those whose definition was not handed in.
        if (!assignment.isActive || definition == m_definitions.cend())
            continue;
        tags.append(AppliedTag{assignment, *definition, std::nullopt});
    }
    // Most cards carry one tag; a stable sort would still copy it into a buffer of its own.
    if (tags.size() > 1) {
        // The order ends with the definition id, so ties arise only between assignments of the
        // same definition; these keep their incoming order.
        std::stable_sort(tags.begin(), tags.end(), [](const AppliedTag &a, const AppliedTag &b) {
            return TagDefinitionOrder::before(a.definition, b.definition);
        });
    }
    return tags;
}

QSet<QUuid> TagIndex::definitionIDs(const SectionOwner &owner) const
{
    QSet<QUuid> ids;
    // value() gives an empty list for an unlisted card and adds no entry.
    for (const AppliedTag &tag : m_byOwner.value(owner))
        ids.insert(tag.assignment.definitionID);
    return ids;
}

CardTags TagIndex::cardTags(const SectionOwner &owner, const QList<SectionOwner> &ancestors) const
{
    CardTags tags;
    for (const AppliedTag &tag : m_byOwner.value(owner)) {
        // Empty for an unknown kind, which then matches neither comparison and ends up among the
        // markers.
        const std::optional<TagKindValue> kind = tag.definition.kind.known();
        if (kind == TagKindValue::Group)
            tags.groups.append(tag);
        else if (kind == TagKindValue::Flag)
            tags.flags.append(tag);
        else
            tags.markers.append(tag);
    }
    for (const SectionOwner &ancestor : ancestors) {
        // Taken by copy, because inheritedFrom is set on it while the indexed tag must stay
        // uninherited. A flag set on two ancestors appears twice, once for each.
        for (AppliedTag tag : m_byOwner.value(ancestor)) {
            if (tag.definition.kind.known() != TagKindValue::Flag)
                continue;
            tag.inheritedFrom = TagScope::forOwner(ancestor);
            tags.inheritedFlags.append(tag);
        }
    }
    return tags;
}

QList<std::pair<SectionOwner, QList<AppliedTag>>> TagIndex::allOwners() const
{
    QList<std::pair<SectionOwner, QList<AppliedTag>>> owners;
    owners.reserve(m_byOwner.size());
    for (auto it = m_byOwner.cbegin(); it != m_byOwner.cend(); ++it)
        owners.append({it.key(), it.value()});
    return owners;
}

QSet<QUuid> TagIndex::flagIDs(const SectionOwner &owner) const
{
    QSet<QUuid> flags;
    for (const AppliedTag &tag : m_byOwner.value(owner)) {
        if (tag.definition.kind == TagKindValue::Flag)
            flags.insert(tag.assignment.definitionID);
    }
    return flags;
}
