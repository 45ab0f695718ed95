#pragma once

#include "domain/tags/OrganisationSyncState.h"

/** Sync state as a test sets it: by default a session without features and nothing pending. */
class OrganisationSyncFake : public OrganisationSyncState
{
public:
    std::optional<QSet<QString>> features;
    std::optional<int> protocol;
    std::optional<LedgerCounts> counts = LedgerCounts{};

    /** A session that announced these features. */
    void session(const QSet<QString> &announced)
    {
        features = announced;
        protocol = 3;
    }

    std::optional<QSet<QString>> serverFeatures() const override { return features; }
    std::optional<int> protocolVersion() const override { return protocol; }
    std::optional<LedgerCounts> ledgerCounts() const override { return counts; }
};
