/*
 * Sends real HTTPS requests through QtSyncTransport to a local TLS server and checks which
 * certificate chains it accepts. Each table row pairs the leaf the server presents with the
 * fingerprints pinned in the transport, and names the text transportOutcome must return. One
 * certificate set, made once per suite, feeds both the server and the pins, so a row varies only
 * in the leaf and the pin.
 */
#include "engine/transport/QtSyncTransport.h"

#include "support/TestSupport.h"
#include "support/sync/TestSyncServer.h"
#include "engine/transport/TransportOutcome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

enum class PinnedAnchor { none, leaf, ca, caUpperCase, foreign };

struct TrustRow
{
    const char *what;
    TestSyncCertificates::Leaf leaf;
    PinnedAnchor anchor;
    // Compared as text with transportOutcome: "status 200" for an answer, otherwise the error's
    // code.
    const char *outcome;
};

class QtSyncTransportTrust : public testing::TestWithParam<TrustRow>
{
protected:
    static void SetUpTestSuite() { certificates = std::make_unique<TestSyncCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    // The leaf argument matters only for a leaf pin, which hashes the very certificate the row's
    // server presents.
    static QList<QString> anchors(PinnedAnchor anchor, TestSyncCertificates::Leaf leaf)
    {
        switch (anchor) {
        case PinnedAnchor::leaf:
            return {TestSyncCertificates::sha256(certificates->leaf(leaf))};
        case PinnedAnchor::ca:
            return {TestSyncCertificates::sha256(certificates->ca())};
        case PinnedAnchor::caUpperCase:
            return {TestSyncCertificates::sha256(certificates->ca()).toUpper()};
        case PinnedAnchor::foreign:
            // Neither entry can match the chain: one is 64 repeated digits, the other hashes the
            // CA of a newly made certificate set.
            return {QString(64, u'a'), TestSyncCertificates::sha256(TestSyncCertificates().ca())};
        case PinnedAnchor::none:
            break;
        }
        return {};
    }

    // Has to outlive each case's server, which is built from it.
    static inline std::unique_ptr<TestSyncCertificates> certificates;
};

TEST_P(QtSyncTransportTrust, AcceptsOnlyAChainThatVerifiesAgainstAPinnedCertificate)
{
    const TrustRow &row = GetParam();
    TestSyncServer server(*certificates, row.leaf);
    server.route(u"GET"_s, u"/api/v1/ping"_s,
                 [](const TestSyncRequest &) { return TestSyncResponse::json(200, "{}"); });
    ASSERT_TRUE(server.listen());
    QtSyncTransport transport(10, anchors(row.anchor, row.leaf));

    // The second request meets the chain the first one verified (or refused) again.
    for (int request = 1; request <= 2; ++request) {
        const SyncTransport::Result result =
            transportResultOf(transport, transportGet(server.url(u"/api/v1/ping"_s)));

        EXPECT_EQ(transportOutcome(result), QString::fromLatin1(row.outcome)) << row.what << request;
        // A refusal must come before the request goes out, so the server may not have recorded one
        // in either round.
        if (transportOutcome(result) != u"status 200"_s) {
            EXPECT_TRUE(server.requests().isEmpty()) << row.what << request;
        }
    }
}

using Leaf = TestSyncCertificates::Leaf;

// A matching pin does not excuse an expired leaf or a wrong host. The upper-case row pins the
// right digest and is still refused, so anchors must be given in lower case. With no pins the
// failure carries a different code.
INSTANTIATE_TEST_SUITE_P(
    Chains, QtSyncTransportTrust,
    testing::Values(
        TrustRow{"pinned leaf", Leaf::valid, PinnedAnchor::leaf, "status 200"},
        TrustRow{"pinned CA", Leaf::valid, PinnedAnchor::ca, "status 200"},
        TrustRow{"no pinned certificate in the chain", Leaf::valid, PinnedAnchor::foreign,
                 "server_trust_refused"},
        TrustRow{"upper-case anchor", Leaf::valid, PinnedAnchor::caUpperCase, "server_trust_refused"},
        TrustRow{"expired leaf under a pinned CA", Leaf::expired, PinnedAnchor::ca,
                 "server_trust_refused"},
        TrustRow{"expired leaf pinned itself", Leaf::expired, PinnedAnchor::leaf,
                 "server_trust_refused"},
        TrustRow{"leaf for another host", Leaf::otherHost, PinnedAnchor::ca, "server_trust_refused"},
        TrustRow{"no anchors: the system roots do not know the CA", Leaf::valid, PinnedAnchor::none,
                 "secure_connection_failed"}));

} // namespace
