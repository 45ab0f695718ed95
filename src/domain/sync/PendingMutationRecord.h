#pragma once

#include "domain/sync/MutationOperation.h"
#include "domain/sync/MutationOrigin.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <optional>

/** Value copy of one outbox row, for diagnostics and the list of unconfirmed changes. */
struct PendingMutationRecord
{
    QUuid operationID;
    SyncEntityType entityType = SyncEntityType::Client;
    QUuid entityID;
    MutationOperation operation = MutationOperation::Create;
    qint64 localSequence = 0;
    QDateTime enqueuedAt;
    /** Absent while the server has not confirmed the record yet. */
    std::optional<qint64> baseServerRevision;
    qint64 entityLocalVersion = 0;
    MutationState state = MutationState::Pending;
    MutationOrigin origin = MutationOrigin::User;
    int payloadSchemaVersion = 0;
    /** UTF-8 JSON text of the mutation envelope. */
    QByteArray payload;

    friend bool operator==(const PendingMutationRecord &, const PendingMutationRecord &) = default;
};
