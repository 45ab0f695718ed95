#pragma once

#include "domain/backfill/LegacyBackfillApplyResult.h"

#include <functional>

class CRMRepository;
struct LegacyBackfillGate;
struct SyncCounts;

/**
 * Writes the backfill: checks the gate against the open store and its outbox as it is now,
 * plans afresh from the store, so that every decision stored up to now counts, and writes the
 * planned facts in one commit. Main thread only.
 */
class LegacyBackfillApply
{
public:
    using CountsReader = std::function<SyncCounts(CRMRepository &)>;

    /** Without a reader the outbox counts come from the store's sync ledger. */
    explicit LegacyBackfillApply(CRMRepository &repository, CountsReader readCounts = {});

    /**
     * Throws CRMError::legacyBackfillNotAllowed with the first blocker (the gate's, then those of
     * the counts read now), with "Falsche Datenbank." for a gate of another store, and when the
     * counts cannot be read; the errors of the read and the commit are passed on.
     */
    LegacyBackfillApplyResult apply(const LegacyBackfillGate &gate);

private:
    CRMRepository &m_repository;
    CountsReader m_readCounts;
};
