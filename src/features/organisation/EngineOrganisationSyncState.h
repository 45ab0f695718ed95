#pragma once

#include "domain/tags/OrganisationSyncState.h"

class SyncEngine;

/** What the organisation screens read of the open store's sync engine and its ledger. */
class EngineOrganisationSyncState final : public OrganisationSyncState
{
public:
    /** `engine` must outlive the state. */
    explicit EngineOrganisationSyncState(const SyncEngine &engine) : m_engine(engine) {}

    std::optional<QSet<QString>> serverFeatures() const override;
    std::optional<int> protocolVersion() const override;
    /** Read from the ledger at the time of asking, so a reset sees what is pending now. */
    std::optional<LedgerCounts> ledgerCounts() const override;

private:
    const SyncEngine &m_engine;
};
