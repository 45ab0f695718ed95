#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QSet>
#include <QtCore/QString>

/** Which payload fields an update of an existing record may change, per kind. */
class SyncFieldRules
{
public:
    SyncFieldRules() = delete;

    /** Empty for kinds whose records never change after creation. */
    static const QSet<QString> &updatable(SyncEntityType type);
};
