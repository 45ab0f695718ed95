#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One conflict as the conflicts screen shows it, field by field. */
struct SyncConflictRecord
{
    struct Field
    {
        QString name;
        /** The display texts of both values. */
        QString local;
        QString server;

        friend bool operator==(const Field &, const Field &) = default;
    };

    QUuid id;
    SyncEntityType entityType = SyncEntityType::Client;
    QUuid entityID;
    /** Empty when the server gave none. */
    QString code;
    /** The latest server revision known: the conflict's, or a newer shadow's. */
    qint64 serverRevision = 0;
    QDateTime detectedAt;
    std::optional<QDateTime> resolvedAt;
    std::optional<QString> resolution;
    QList<Field> fields;
    /** False for kinds whose records the server never takes updates of. */
    bool canKeepLocal = false;

    friend bool operator==(const SyncConflictRecord &, const SyncConflictRecord &) = default;
};
