#pragma once

#include "base/text/UuidText.h"

/** The display order of rows placed by a position: contacts of a client, sections of a card. */
class PositionOrder
{
public:
    PositionOrder() = delete;

    /** Ascending position, then creation time, then the upper-case id text. */
    template <typename Record>
    static bool before(const Record &a, const Record &b)
    {
        if (a.sortIndex != b.sortIndex)
            return a.sortIndex < b.sortIndex;
        if (a.sync.createdAt != b.sync.createdAt)
            return a.sync.createdAt < b.sync.createdAt;
        return uuidUpperText(a.id) < uuidUpperText(b.id);
    }
};
