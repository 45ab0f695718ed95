#pragma once

#include "base/text/EnumText.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QUuid>

/** One record of a card's subtree that goes to the trash with the card. */
struct TrashMember
{
    SyncEntityType type = SyncEntityType::Client;
    QUuid id;

    friend bool operator==(const TrashMember &, const TrashMember &) = default;
    friend size_t qHash(const TrashMember &member, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, enumRawValue(member.type), member.id);
    }
};
