/*
 * Checks three plain parts of the sync client with no server and no event loop: the endpoint
 * derived from an enrollment, the delays of the retry policy and the code texts of the client
 * errors. The tests share no state. Endpoints come either from the sample enrollment, whose
 * address has a path prefix and no port, or from endpointAt, which swaps in an address without the
 * prefix.
 */
#include "ClientSamples.h"
#include "support/TestSupport.h"
#include "engine/client/RetryPolicy.h"
#include "engine/client/SyncEndpoint.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

SyncEndpoint endpointAt(std::optional<int> port)
{
    VelmoEnrollment enrollment = clientSamples::enrollment();
    enrollment.apiBaseURL = port ? u"https://sync.example.test:%1/api/v1/"_s.arg(*port)
                                 : u"https://sync.example.test/api/v1/"_s;
    return SyncEndpoint::fromEnrollment(enrollment);
}

TEST(SyncEndpointTest, isFilledFromTheEnrollment)
{
    const SyncEndpoint endpoint = SyncEndpoint::fromEnrollment(clientSamples::enrollment());
    EXPECT_EQ(endpoint.host, u"sync.example.test");
    // An address without a port leaves the field empty instead of filling in 443.
    EXPECT_EQ(endpoint.port, std::nullopt);
    // Only the part ahead of /api/v1/ is kept, because the paths given to url() bring /api/v1
    // themselves.
    EXPECT_EQ(endpoint.basePath, u"/crm");
    EXPECT_EQ(endpoint.serverEnvironment, u"test");
    EXPECT_EQ(endpoint.enrollment, clientSamples::enrollment());
    EXPECT_EQ(endpointAt(8443).port, 8443);
    VelmoEnrollment broken = clientSamples::enrollment();
    broken.apiBaseURL = u"not a url"_s;
    // An address that does not parse throws nothing here; it shows as an empty host.
    EXPECT_EQ(SyncEndpoint::fromEnrollment(broken).host, QString());
}

TEST(SyncEndpointTest, buildsURLsWithTheBasePathAndQueryInOrder)
{
    const SyncEndpoint crm = SyncEndpoint::fromEnrollment(clientSamples::enrollment());
    EXPECT_EQ(crm.url(u"/api/v1/changes"_s).toString(), u"https://sync.example.test/crm/api/v1/changes");
    EXPECT_FALSE(crm.url(u"/api/v1/changes"_s).hasQuery());
    // The pairs must come out in the order given: sorted by key, "after" would precede "limit" and
    // the comparison would fail.
    EXPECT_EQ(endpointAt(8443)
                  .url(u"/api/v1/changes"_s, {{u"limit"_s, u"100"_s}, {u"after"_s, u"7"_s}})
                  .toString(),
              u"https://sync.example.test:8443/api/v1/changes?limit=100&after=7");
    EXPECT_EQ(endpointAt(8443).originString(), u"https://sync.example.test:8443");
    EXPECT_EQ(endpointAt(std::nullopt).originString(), u"https://sync.example.test");
}

TEST(SyncEndpointTest, acceptsOnlyItsOwnOrigin)
{
    const SyncEndpoint plain = endpointAt(std::nullopt);
    const SyncEndpoint ported = endpointAt(8443);
    // Letter case in scheme and host makes no difference, but the port does: a written 443 is
    // refused by an endpoint without one, although https uses it by default. A missing URL and an
    // empty one are both refused.
    const QList<std::tuple<const SyncEndpoint *, std::optional<QUrl>, bool>> rows{
        {&plain, QUrl(u"HTTPS://Sync.Example.Test/x"_s), true},
        {&plain, QUrl(u"https://sync.example.test:443/x"_s), false},
        {&plain, QUrl(u"http://sync.example.test/x"_s), false},
        {&plain, QUrl(u"https://other.example.test/x"_s), false},
        {&plain, std::nullopt, false},
        {&plain, QUrl(), false},
        {&ported, QUrl(u"https://sync.example.test:8443/x"_s), true},
        {&ported, QUrl(u"https://sync.example.test/x"_s), false},
    };
    for (const auto &[endpoint, url, expected] : rows) {
        SCOPED_TRACE(url.value_or(QUrl()).toString().toStdString());
        EXPECT_EQ(endpoint->isSameOrigin(url), expected);
    }
}

TEST(RetryPolicyTest, boundsAndTruncatesItsDelays)
{
    RetryPolicy policy = RetryPolicy::standard();
    // Jitter is held at the top of its range so that the delays are exact. The first is 500 ms
    // times 1.2, the second 1000 ms times 1.2.
    policy.jitter = [] { return 1.2; };
    using ms = std::chrono::milliseconds;
    const SyncClientError lost = SyncClientError::network(SyncURLError::networkConnectionLost);
    EXPECT_EQ(policy.delayAfter(1, lost), ms(600));
    EXPECT_EQ(policy.delayAfter(2, lost), ms(1200));
    // The limit applies after the jitter; limiting to 8000 first and then multiplying would give
    // 9600.
    EXPECT_EQ(policy.delayAfter(10, lost), ms(8000));
    EXPECT_EQ(policy.delayAfter(1, SyncClientError::serverUnavailable(503, 30)), ms(8000));
    // 1.9 ms is cut to 1, not rounded to 2. It also shows that a wait named by the server gets no
    // jitter, since 1.9 times 1.2 would be cut to 2.
    EXPECT_EQ(policy.delayAfter(1, SyncClientError::serverUnavailable(503, 0.0019)), ms(1));
    EXPECT_EQ(policy.delayAfter(1, SyncClientError::serverUnavailable(503, -3)), ms(0));
    // Infinity has to be limited before it becomes a whole number, as C++ leaves that conversion
    // undefined.
    EXPECT_EQ(policy.delayAfter(1, SyncClientError::serverUnavailable(503, INFINITY)), ms(8000));
    // Without a wait from the server the delay is the same as for a lost connection.
    EXPECT_EQ(policy.delayAfter(1, SyncClientError::serverUnavailable(503, std::nullopt)), ms(600));
    // The standard jitter varies, so this samples its range, both ends allowed.
    for (int i = 0; i < 50; ++i) {
        const double factor = RetryPolicy::standard().jitter();
        EXPECT_GE(factor, 0.8);
        EXPECT_LE(factor, 1.2);
    }
}

TEST(SyncClientErrorTest, namesEachCaseWithACode)
{
    const QList<std::pair<SyncClientError, QString>> rows{
        {SyncClientError::network(SyncURLError::timedOut), u"network_timed_out"_s},
        {SyncClientError::serverUnavailable(503, 2.0), u"server_unavailable_503"_s},
        {SyncClientError::unauthorized(u"token_revoked"_s), u"token_revoked"_s},
        {SyncClientError::refused(409, u"stale"_s), u"stale"_s},
        {SyncClientError::invalidResponse(404), u"invalid_response_404"_s},
        {SyncClientError::productScopeRefused(u"shop_offered"_s), u"shop_offered"_s},
        {SyncClientError::serverIdentityRejected(u"proof_mismatch"_s), u"server_identity_proof_mismatch"_s},
        {SyncClientError::protocolUnsupported(), u"protocol_unsupported"_s},
        {SyncClientError::payloadTooLarge(), u"payload_too_large"_s},
        {SyncClientError::foreignOrigin(), u"foreign_origin"_s},
        {SyncClientError::serverTrustRefused(), u"server_trust_refused"_s},
    };
    for (const auto &[error, code] : rows)
        EXPECT_EQ(error.codeText(), code);
    // Equality looks beyond codeText: both errors here read server_unavailable_503, and both below
    // read "a", yet they differ in wait or status.
    EXPECT_NE(SyncClientError::serverUnavailable(503, 2.0), SyncClientError::serverUnavailable(503, std::nullopt));
    EXPECT_NE(SyncClientError::refused(403, u"a"_s), SyncClientError::refused(409, u"a"_s));
}

} // namespace
