#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/**
 * What the trash gate needs to know of the sync engine: the features the server announced in
 * this session and the capabilities recorded for the store. Either is absent while unknown.
 */
class TrashSyncState
{
public:
    virtual ~TrashSyncState() = default;

    virtual std::optional<QSet<QString>> serverFeatures() const = 0;
    virtual std::optional<QSet<QString>> coverage() const = 0;
    /** Whether the store syncs with a server at all; only a server ever purges the trash. */
    virtual bool hasServer() const { return false; }

    /** What every store reads until a sync engine runs: nothing known of any server. */
    static const TrashSyncState &notYetKnown();
};
