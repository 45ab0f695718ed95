#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <optional>

/**
 * What this build keeps out of sync: the shop travels with the program but stays switched
 * off, so no shop data is exchanged and a server that offers it is refused. The one place
 * for these sets; the capability tables, the sync client and the ledger read them here.
 */
class VelmoSyncScope
{
public:
    VelmoSyncScope() = delete;

    static const QSet<SyncEntityType> &excludedTypes();
    static const QSet<QString> &excludedFeatures();
    static const QSet<qint64> &excludedPayloadSchemas();
    static const QSet<qint64> &refusedProtocols();

    /**
     * The refusal code for a session answer that offers what this build excludes: a refused
     * protocol, then an excluded feature, then (up to protocol 4 only) an excluded schema.
     * None when the server may be used. Takes the sync layer's SessionResponse, which this
     * layer cannot name.
     */
    template <typename SessionAnswer>
    static std::optional<QString> refusal(const SessionAnswer &answer)
    {
        return refusal(answer.protocolVersion, answer.features.value_or(QStringList()), answer.payloadSchemas);
    }

    static std::optional<QString> refusal(qint64 protocolVersion, const QStringList &features,
                                          const QList<qint64> &payloadSchemas);
};
