#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** An operation that will not be sent again by itself, as the sync screen lists it. */
struct SyncFailedOperation
{
    QUuid operationID;
    /** None for a kind text outside the sixteen kinds. */
    std::optional<SyncEntityType> entityType;
    /** Null when the row carries none. */
    QUuid entityID;
    /** "create" or "update", as stored. */
    QString operation;
    /** The server's refusal or the ledger's reason, e.g. "validation:name"; may be empty. */
    QString errorCode;
    /** The last batch that carried it, else when the change was made. */
    std::optional<QDateTime> failedAt;
    /** The stored envelope: which record it concerns and which fields it changed; may not read. */
    QByteArray payload;

    /** The record a change waits for because that record's own create failed or was let go. */
    struct Waiting
    {
        SyncEntityType entityType = SyncEntityType::Client;
        QUuid entityID;
        /** The record's last create as stored, which names it; empty when there is none. */
        QByteArray payload;

        friend bool operator==(const Waiting &, const Waiting &) = default;
    };
    std::optional<Waiting> waitingFor;

    friend bool operator==(const SyncFailedOperation &, const SyncFailedOperation &) = default;
};
