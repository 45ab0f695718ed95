#pragma once

#include "domain/sync/SyncCapability.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <optional>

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
    /** The first capability, table by table, whose types hold the kind; none for the rest. */
    static std::optional<QString> capability(SyncEntityType type);
    /** Every capability that carries data: the ones a server may have to fill in later. */
    static const QSet<QString> &dataCapabilities();
    /** The data the older capabilities carry: the coverage of a store that recorded none. */
    static const QSet<QString> &legacyDataCoverage();
};
