#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

/** One optional part of the sync protocol that client and server agree on. */
struct SyncCapability
{
    QString name;
    QSet<SyncEntityType> types;
    /** Payload fields of other kinds that belong to this capability. */
    QHash<SyncEntityType, QSet<QString>> fields;
    QSet<QString> operations;
    /** Names of the capabilities this one builds on ("requires" is a keyword). */
    QSet<QString> requirements;

    bool carriesData() const { return !types.isEmpty() || !fields.isEmpty() || !operations.isEmpty(); }

    friend bool operator==(const SyncCapability &, const SyncCapability &) = default;
};
