#pragma once

#include "base/json/JSONValue.h"
#include "support/sync/TestSyncSigningKey.h"
#include "engine/client/ProvenSyncEndpoint.h"
#include "engine/client/SyncClientError.h"
#include "engine/transport/SyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class FakeSyncTransport;

// The fake server's signing key, an enrollment naming it, and its proofs.
namespace clientSamples {

const TestSyncSigningKey &serverKey();
/** Paired with the fake server at https://sync.example.test/crm/api/v1/. */
VelmoEnrollment enrollment();
QString tag();

/** The proof members a correct server sends; the nonce and issuedAt left to the caller. */
JSONValue proofMembers(const VelmoEnrollment &enrollment, const QString &nonce, const QString &issuedAt);
/** A 200 answer carrying `proof` and `signature`. */
SyncHTTPResponse proofResponse(const JSONValue &proof, const QByteArray &signature);
/** Answers an identity proof request correctly, the nonce taken from its body. */
SyncTransport::Result honestProof(const SyncHTTPRequest &request);
/** The nonce in a proof request's body. */
QString nonceOf(const SyncHTTPRequest &request);

/** The endpoint of `enrollment()` after the fake server has passed the proof. */
ProvenSyncEndpoint provenEndpoint();

/** Keeps the result a callback delivers and spins the event loop until it comes. */
template <typename Result>
class Outcome
{
public:
    std::function<void(Result)> done()
    {
        return [this](Result result) { m_result = std::move(result); };
    }
    /** Waits for the callback; fails the test when it never comes. */
    const Result &wait()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_result.has_value(); }));
        if (!m_result)
            throw std::runtime_error("no result");
        return *m_result;
    }
    bool arrived() const { return m_result.has_value(); }

private:
    std::optional<Result> m_result;
};

} // namespace clientSamples
