#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "domain/tags/OrganisationDeletionGate.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/**
 * What the organisation screens read of the sync engine and its ledger: the server's features
 * and protocol from this engine's last session, and the changes not yet through. A store
 * without an engine knows neither and has nothing pending (withoutEngine()).
 */
class OrganisationSyncState
{
public:
    /** The ledger's counters that hold back a reset. */
    struct LedgerCounts
    {
        qint64 pending = 0;
        qint64 failed = 0;
        qint64 conflicts = 0;

        friend bool operator==(const LedgerCounts &, const LedgerCounts &) = default;
    };

    virtual ~OrganisationSyncState() = default;

    /** Absent until a session of this engine announced them. */
    virtual std::optional<QSet<QString>> serverFeatures() const = 0;
    /** Known once a session of this engine succeeded. */
    virtual std::optional<int> protocolVersion() const = 0;
    /** Absent when the ledger could not be read. */
    virtual std::optional<LedgerCounts> ledgerCounts() const = 0;

    /** The gate of the open store: features count only after a session of this engine. */
    OrganisationDeletionGate gate(StoreEnvironment environment) const;

    /** Never synced in this run, nothing pending. */
    static const OrganisationSyncState &withoutEngine();
};
