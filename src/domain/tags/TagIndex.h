#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/tags/AppliedTag.h"
#include "domain/tags/CardTags.h"
#include "domain/tags/TagAssignmentRecord.h"
#include "domain/tags/TagDefinitionRecord.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <utility>

/**
 * The active tags of every card, joined with their definitions: what lists, filters,
 * statistics and cards read. Each card's tags are sorted once here, in definition order, so
 * reading them is a lookup.
 */
class TagIndex
{
public:
    TagIndex() = default;
    /**
     * Keeps the active assignments whose definition is among `definitions`; the caller leaves
     * deleted definitions and the cards the trash hides out beforehand.
     */
    TagIndex(QHash<QUuid, TagDefinitionRecord> definitions,
             const QList<TagAssignmentRecord> &assignments);

    static TagIndex empty() { return {}; }

    /**
     * Makes the index what the constructor makes of `definitions` and the store's assignments
     * now, given the active assignments of every card whose tags may have changed: those whose
     * assignments changed and those with a tag of a definition that changed. Other cards keep
     * their tags.
     */
    void update(QHash<QUuid, TagDefinitionRecord> definitions,
                const QHash<SectionOwner, QList<TagAssignmentRecord>> &cards);

    const QHash<QUuid, TagDefinitionRecord> &definitions() const { return m_definitions; }
    /** Every card with at least one tag; none of these tags is inherited. */
    const QHash<SectionOwner, QList<AppliedTag>> &byOwner() const { return m_byOwner; }

    /** Empty for a card without tags. */
    QSet<QUuid> definitionIDs(const SectionOwner &owner) const;
    /** The definition ids of the card's flags: what it passes on to the cards below it. */
    QSet<QUuid> flagIDs(const SectionOwner &owner) const;
    /**
     * The card's tags by role, with the flags of `ancestors` (in the order given) as inherited
     * flags. Tags of an unknown kind count as markers.
     */
    CardTags cardTags(const SectionOwner &owner, const QList<SectionOwner> &ancestors) const;
    /** In no promised order. */
    QList<std::pair<SectionOwner, QList<AppliedTag>>> allOwners() const;

    friend bool operator==(const TagIndex &, const TagIndex &) = default;

private:
    /** The card's active assignments of known definitions, in definition order. */
    QList<AppliedTag> appliedTags(const QList<TagAssignmentRecord> &assignments) const;

    QHash<QUuid, TagDefinitionRecord> m_definitions;
    QHash<SectionOwner, QList<AppliedTag>> m_byOwner;
};
