#pragma once

#include "domain/sync/SyncCapability.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

/** The fixed capability tables of the protocol, older capabilities first. */
class SyncCapabilities
{
public:
    SyncCapabilities() = delete;

    static const QList<SyncCapability> &legacy();
    static const QList<SyncCapability> &modern();
    /** Capabilities only test servers speak; empty in this build. */
    static const QList<SyncCapability> &testExtensions();

    /**
     * The names the client declares when it opens a session: every table's names without the
     * features the sync scope excludes, in code point order ("tagDeletion" before "tags").
     */
    static const QStringList &declared();
};
