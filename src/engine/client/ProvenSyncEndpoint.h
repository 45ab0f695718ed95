#pragma once

#include "engine/client/SyncEndpoint.h"

/**
 * An endpoint whose server has just proved that it holds the enrollment's signing key. Only
 * the identity proof makes one, and every client that sends the device token takes one, so a
 * token cannot reach a server that has not passed the proof.
 */
class ProvenSyncEndpoint
{
public:
    const SyncEndpoint &endpoint() const { return m_endpoint; }

    friend bool operator==(const ProvenSyncEndpoint &, const ProvenSyncEndpoint &) = default;

private:
    friend class VelmoServerIdentity;
    explicit ProvenSyncEndpoint(SyncEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    SyncEndpoint m_endpoint;
};
