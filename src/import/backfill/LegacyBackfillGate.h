#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "engine/ledger/SyncCounts.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** What decides whether the backfill may run in a store, as the caller saw it. */
struct LegacyBackfillGate
{
    StoreEnvironment environment = StoreEnvironment::Development;
    /** The features the server announced; none while no sync reported them. */
    std::optional<QSet<QString>> serverFeatures;
    SyncCounts counts;

    /** The German reasons that stop the backfill; empty when it may run. */
    QStringList blockers() const;
    /** Whether the store only runs the backfill while its outbox is empty. */
    bool watchesQueue() const;
    /** Skipped facts are written as rejected ones only where the server takes them. */
    bool writesRejections() const;

    friend bool operator==(const LegacyBackfillGate &, const LegacyBackfillGate &) = default;
};
