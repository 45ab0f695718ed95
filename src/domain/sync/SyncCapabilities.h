#pragma once

#include "domain/sync/SyncCapability.h"

#include <QtCore/QList>

/** The fixed capability tables of the current protocol. */
class SyncCapabilities
{
public:
    SyncCapabilities() = delete;

    static const QList<SyncCapability> &modern();
};
