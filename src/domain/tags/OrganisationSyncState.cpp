#include "domain/tags/OrganisationSyncState.h"

namespace {

class OrganisationSyncStateWithoutEngine final : public OrganisationSyncState
{
public:
    std::optional<QSet<QString>> serverFeatures() const override { return std::nullopt; }
    std::optional<int> protocolVersion() const override { return std::nullopt; }
    // Zero counts rather than nothing, because an absent value would mean an unreadable ledger.
    std::optional<LedgerCounts> ledgerCounts() const override { return LedgerCounts{}; }
};

} // namespace

OrganisationDeletionGate OrganisationSyncState::gate(StoreEnvironment environment) const
{
    OrganisationDeletionGate gate;
    gate.environment = environment;
    // Without a known protocol the features stay absent, so the gate refuses synced stores.
    if (protocolVersion())
        gate.serverFeatures = serverFeatures();
    return gate;
}

const OrganisationSyncState &OrganisationSyncState::withoutEngine()
{
    static const OrganisationSyncStateWithoutEngine state;
    return state;
}
