#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

/** Names of the trash entry payload fields that an update may change. */
class TrashFieldNames
{
public:
    TrashFieldNames() = delete;

    /** "state", "deletedAt" and "restoredAt"; purgedAt is the server's alone. */
    static const QSet<QString> &updatable();
    /** Every field of the payload in payload order: the changed fields of a new entry. */
    static const QStringList &all();
};
