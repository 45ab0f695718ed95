#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

/** Names of the trash entry payload fields that an update may change. */
class TrashFieldNames
{
public:
    TrashFieldNames() = delete;

    /** "state", "deletedAt" and "restoredAt"; purgedAt is the server's alone. */
    static const QSet<QString> &updatable();
};
