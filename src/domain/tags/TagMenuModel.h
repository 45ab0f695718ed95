#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QUuid>

/** What the tag menu of one card shows. */
struct TagMenuModel
{
    /**
     * Applied definitions stay offered even when archived or out of scope, so the user can
     * switch them off; markers and unknown kinds are never offered as flags or groups.
     */
    TagMenuModel(const SectionOwner &owner, const QList<TagDefinitionRecord> &definitions,
                 const QList<AppliedTag> &activeTags);

    /** Colour of the card's first colour marker; absent without one. */
    std::optional<TagColor> activeColor;
    QList<TagDefinitionRecord> flags;
    QList<TagDefinitionRecord> groups;
    /** Definitions applied to the card; they show as switched on. */
    QSet<QUuid> active;

    friend bool operator==(const TagMenuModel &, const TagMenuModel &) = default;
};
