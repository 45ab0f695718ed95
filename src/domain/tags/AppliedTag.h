#pragma once

#include "domain/tags/TagAssignmentRecord.h"
#include "domain/tags/TagDefinitionRecord.h"

/** A tag as shown on a card. */
struct AppliedTag
{
    TagAssignmentRecord assignment;
    TagDefinitionRecord definition;
    /** Set when an owning card carries the tag, e.g. a client's flag on the pet card. */
    std::optional<TagScope> inheritedFrom;

    QUuid id() const { return assignment.id; }

    friend bool operator==(const AppliedTag &, const AppliedTag &) = default;
};
