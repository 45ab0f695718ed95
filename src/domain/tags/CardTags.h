#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>

/** The tags of one card by role, each list in display order. */
struct CardTags
{
    QList<AppliedTag> groups;
    /** Also holds tags whose definition kind is unknown. */
    QList<AppliedTag> markers;
    QList<AppliedTag> flags;
    /** Flags of the owning cards (a pet's client; a visit's pet and client). */
    QList<AppliedTag> inheritedFlags;

    /** Important flags, own ones first, for the card header's banner. */
    QList<AppliedTag> importantFlags() const;

    friend bool operator==(const CardTags &, const CardTags &) = default;
};
