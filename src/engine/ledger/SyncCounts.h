#pragma once

#include "engine/ledger/ExcludedShopRow.h"

#include <QtCore/QList>

/** The ledger's counters as the sync screens show them. */
struct SyncCounts
{
    /** Not excluded, pending or sending. */
    int pending = 0;
    /** Failed operations and the records that live on this computer only. */
    int failed = 0;
    /** Open conflicts outside the shop. */
    int conflicts = 0;
    int parkedEvents = 0;
    /** Excluded or not. */
    int acknowledged = 0;
    /** Shop operations that are pending, sending or failed. */
    int excluded = 0;
    int excludedConflicts = 0;
    int excludedParkedEvents = 0;
    /** Of `failed`: records the server never took whose create was let go. */
    int localOnly = 0;

    /** The three rows of kept shop data, or none while there is none. */
    QList<ExcludedShopRow> excludedShopRows() const;

    friend bool operator==(const SyncCounts &, const SyncCounts &) = default;
};
