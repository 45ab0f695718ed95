#pragma once

#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <optional>

/** One trash entry as handed to the trash list and the cards. */
struct TrashEntryRecord
{
    QUuid id;
    TrashRootType root = TrashRootType::Client;
    QUuid rootID;
    TrashState state = TrashState::Trashed;
    QDateTime deletedAt;
    std::optional<QDateTime> restoredAt;
    std::optional<QDateTime> purgedAt;
    /** Absent before the entry's first delivery. */
    std::optional<qint64> serverRevision;

    friend bool operator==(const TrashEntryRecord &, const TrashEntryRecord &) = default;
};
