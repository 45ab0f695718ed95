/*
 * Passes questions about the server and the ledger on to the sync engine at each call and keeps no
 * answers.
 */
#include "features/organisation/EngineOrganisationSyncState.h"

#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncLedger.h"

std::optional<QSet<QString>> EngineOrganisationSyncState::serverFeatures() const
{
    return m_engine.sessionFeatures();
}

std::optional<int> EngineOrganisationSyncState::protocolVersion() const
{
    return m_engine.serverProtocolVersion();
}

std::optional<OrganisationSyncState::LedgerCounts> EngineOrganisationSyncState::ledgerCounts() const
{
    CRMRepository &repository = m_engine.repository();
    // A closed store is ruled out before the ledger is read.
    if (repository.persistence().isClosed())
        return std::nullopt;
    try {
        const SyncCounts counts = SyncLedger(repository).counts();
        return LedgerCounts{counts.pending, counts.failed, counts.conflicts};
    } catch (...) {
        // Any failure while counting ends as no answer, so callers must read nullopt as unknown
        // and not as zero pending.
        return std::nullopt;
    }
}
