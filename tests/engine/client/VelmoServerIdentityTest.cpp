/*
 * Checks how a server proves to a paired client that it holds the enrollment's signing key, with a
 * fake transport in place of the network. A scripted responder reads the nonce from the request
 * and answers with proof members and a signature; verify turns that into a proven endpoint or an
 * error. Members and signature are built by separate helpers, so a test can spoil one and leave
 * the other intact. The last two tests cover the signed text itself and the format tag read from
 * the settings.
 */
#include "ClientSamples.h"
#include "FakeSyncTransport.h"
#include "support/TestSupport.h"
#include "base/json/JsonObjectWriter.h"
#include "platform/UserDefaults.h"
#include "engine/client/VelmoServerIdentity.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace clientSamples;

namespace {

using ProofResult = SyncClientResult<ProvenSyncEndpoint>;

// Used for the members and for the signed text alike; issuedAt is one of the signed lines, so the
// two have to agree.
const QString proofIssuedAt = u"2026-03-01T09:30:00Z"_s;

// Signs the UTF-8 bytes of the lines built from the sample enrollment. A proof with another
// issuedAt needs that value passed here too, or its signature would cover the wrong time.
QByteArray signedOver(const QString &nonce, const QString &issuedAt = proofIssuedAt)
{
    return serverKey().sign(VelmoServerIdentity::signedLines(tag(), enrollment(), nonce, issuedAt).toUtf8());
}

// A proof with one member replaced, signed correctly over what it says.
JSONValue proofWith(const QString &nonce, QStringView key, const JSONValue &value)
{
    // Only the members are built here; the signature is made apart, by signedOver.
    JSONValue::Object members = *proofMembers(enrollment(), nonce, proofIssuedAt).asObject();
    members[key.toString()] = value;
    return JSONValue::fromObject(members);
}

// Runs one verification against a single scripted answer and waits for it. The default enrollment
// is a temporary that lives until the call ends, and the wait is over by then.
ProofResult verifyAgainst(FakeSyncTransport::Responder responder, const VelmoEnrollment &paired = enrollment())
{
    auto transport = std::make_shared<FakeSyncTransport>();
    transport->script(std::move(responder));
    Outcome<ProofResult> outcome;
    VelmoServerIdentity::verify(paired, transport, tag(), outcome.done());
    return outcome.wait();
}

// The error converts to the result type, so it can be compared directly with what verify delivers.
ProofResult rejected(const QString &reason)
{
    return SyncClientError::serverIdentityRejected(reason);
}

TEST(VelmoServerIdentityTest, passesAnHonestServerWithAFreshNonceEachTime)
{
    auto transport = std::make_shared<FakeSyncTransport>();
    // Each verification sends one request and uses up one scripted answer, hence two entries.
    transport->script(&honestProof);
    transport->script(&honestProof);
    Outcome<ProofResult> first;
    Outcome<ProofResult> second;
    VelmoServerIdentity::verify(enrollment(), transport, tag(), first.done());
    VelmoServerIdentity::verify(enrollment(), transport, tag(), second.done());
    ASSERT_TRUE(std::holds_alternative<ProvenSyncEndpoint>(first.wait()));
    ASSERT_TRUE(std::holds_alternative<ProvenSyncEndpoint>(second.wait()));
    EXPECT_EQ(std::get<ProvenSyncEndpoint>(first.wait()).endpoint(), SyncEndpoint::fromEnrollment(enrollment()));

    const SyncHTTPRequest &request = transport->requests().first();
    EXPECT_EQ(request.method, u"POST");
    EXPECT_EQ(request.url, QUrl(u"https://sync.example.test/crm/api/v1/identity-proof"_s));
    // Comparing whole lists fixes the order of the headers and rules out further ones.
    EXPECT_EQ(request.headers, (QList<std::pair<QString, QString>>{{u"Content-Type"_s, u"application/json"_s},
                                                                    {u"Accept"_s, u"application/json"_s}}));
    const QString nonce = nonceOf(request);
    // 32 bytes in unpadded base64 take 43 characters: 256 bits at 6 bits each, rounded up. Padding
    // would add a "=".
    EXPECT_EQ(nonce.size(), 43);
    EXPECT_FALSE(nonce.contains(u'='));
    // If nonces repeated, an earlier reply could match a later request, which the stale nonce row
    // below forbids.
    EXPECT_NE(nonce, nonceOf(transport->requests().last()));
}

TEST(VelmoServerIdentityTest, rejectsProofsThatDoNotHold)
{
    struct Row
    {
        const char *name;
        FakeSyncTransport::Responder responder;
        /** None: the proof passes. */
        std::optional<ProofResult> expected;
    };
    // Except for issuedAt, the signature covers the enrollment's own values, not the replaced one:
    // with protocol 4 in the members, the signed line still says protocol:5. The rejection
    // therefore has to come from comparing the members, and the reason is proof_mismatch, not
    // signature_invalid.
    const auto replying = [](QStringView key, JSONValue value) {
        // The key is copied into a string because the responder runs later and a view does not own
        // its text.
        return [key = key.toString(), value](const SyncHTTPRequest &request) -> SyncTransport::Result {
            const QString nonce = nonceOf(request);
            // For this key the value must be a string, as it is read without a check.
            const QString issuedAt = key == u"issuedAt" ? *value.asString() : proofIssuedAt;
            return proofResponse(proofWith(nonce, key, value), signedOver(nonce, issuedAt));
        };
    };
    // Statuses fall into two groups: 401 and 404 count as an unreadable proof, 503 and 429 as an
    // unavailable server, here without a wait. Of the transport errors, a refused pin keeps an
    // error of its own, while being offline becomes a network error.
    const QList<Row> rows{
        {"stale nonce",
         [](const SyncHTTPRequest &) -> SyncTransport::Result {
             // The signature covers this same nonce, so the reply agrees with itself and fails
             // only because the request carried another.
             const QString earlier = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
             return proofResponse(proofMembers(enrollment(), earlier, proofIssuedAt), signedOver(earlier));
         },
         rejected(u"proof_mismatch"_s)},
        {"protocol 4", replying(u"protocol", JSONValue::fromInt(4)), rejected(u"proof_mismatch"_s)},
        {"version 2", replying(u"version", JSONValue::fromInt(2)), rejected(u"proof_mismatch"_s)},
        {"foreign fingerprint", replying(u"keyFingerprint", JSONValue::fromString(QString(64, u'0'))),
         rejected(u"proof_mismatch"_s)},
        {"another dataset", replying(u"datasetId", JSONValue::fromString(u"x"_s)), rejected(u"proof_mismatch"_s)},
        {"issuedAt not a date", replying(u"issuedAt", JSONValue::fromString(u"gestern"_s)),
         rejected(u"proof_mismatch"_s)},
        {"issuedAt years ahead", replying(u"issuedAt", JSONValue::fromString(u"2041-01-01T00:00:00Z"_s)),
         std::nullopt},
        {"63-byte signature",
         [](const SyncHTTPRequest &request) -> SyncTransport::Result {
             // The members are all as expected, so the outcome rests on the signature, cut by its
             // last byte.
             return proofResponse(proofMembers(enrollment(), nonceOf(request), proofIssuedAt),
                                  signedOver(nonceOf(request)).left(63));
         },
         rejected(u"signature_invalid"_s)},
        {"65-byte signature",
         [](const SyncHTTPRequest &request) -> SyncTransport::Result {
             // The first 64 bytes are a valid signature; the added zero byte must still cause a
             // rejection, not be ignored.
             return proofResponse(proofMembers(enrollment(), nonceOf(request), proofIssuedAt),
                                  signedOver(nonceOf(request)) + '\0');
         },
         rejected(u"signature_invalid"_s)},
        {"final line feed signed",
         [](const SyncHTTPRequest &request) -> SyncTransport::Result {
             // The right key signs here, but over a text one byte longer than the one verify
             // expects.
             const QString lines =
                 VelmoServerIdentity::signedLines(tag(), enrollment(), nonceOf(request), proofIssuedAt) + u'\n';
             return proofResponse(proofMembers(enrollment(), nonceOf(request), proofIssuedAt),
                                  serverKey().sign(lines.toUtf8()));
         },
         rejected(u"signature_invalid"_s)},
        {"missing signature",
         [](const SyncHTTPRequest &) -> SyncTransport::Result { return fakeSyncResponse(200, R"({"proof":{}})"); },
         rejected(u"proof_unreadable"_s)},
        {"401", [](const SyncHTTPRequest &) -> SyncTransport::Result { return fakeSyncResponse(401); },
         rejected(u"proof_unreadable"_s)},
        {"404", [](const SyncHTTPRequest &) -> SyncTransport::Result { return fakeSyncResponse(404); },
         rejected(u"proof_unreadable"_s)},
        {"503", [](const SyncHTTPRequest &) -> SyncTransport::Result { return fakeSyncResponse(503); },
         SyncClientError::serverUnavailable(503, std::nullopt)},
        {"429", [](const SyncHTTPRequest &) -> SyncTransport::Result { return fakeSyncResponse(429); },
         SyncClientError::serverUnavailable(429, std::nullopt)},
        {"other host",
         [](const SyncHTTPRequest &request) -> SyncTransport::Result {
             // The proof stays honest and only the address of the response changes, so its origin
             // is checked as well as its content.
             SyncHTTPResponse response = std::get<SyncHTTPResponse>(honestProof(request));
             response.url = QUrl(u"https://elsewhere.example.test/crm/api/v1/identity-proof"_s);
             return response;
         },
         SyncClientError::foreignOrigin()},
        {"offline",
         [](const SyncHTTPRequest &) -> SyncTransport::Result { return SyncURLError::notConnectedToInternet; },
         SyncClientError::network(SyncURLError::notConnectedToInternet)},
        {"pin refused",
         [](const SyncHTTPRequest &) -> SyncTransport::Result { return SyncURLError::serverTrustRefused; },
         SyncClientError::serverTrustRefused()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ProofResult result = verifyAgainst(row.responder);
        // Only the 2041 row expects none: issuedAt has to be a readable date, but a time far ahead
        // is accepted.
        if (row.expected)
            EXPECT_EQ(result, *row.expected);
        else
            EXPECT_TRUE(std::holds_alternative<ProvenSyncEndpoint>(result));
    }
}

TEST(VelmoServerIdentityTest, takesTheKeyFromTheEnrollmentAlone)
{
    VelmoEnrollment otherKey = enrollment();
    // Another pair's public key goes into the enrollment while honestProof still signs with the
    // sample key.
    otherKey.signingKey = TestSyncSigningKey().publicKeyBase64();
    EXPECT_EQ(verifyAgainst(&honestProof, otherKey), rejected(u"signature_invalid"_s));
    VelmoEnrollment brokenKey = enrollment();
    // Four base64 characters give only three bytes. Such a key ends in the same rejection as a
    // wrong one, with no error of its own.
    brokenKey.signingKey = u"AAAA"_s;
    EXPECT_EQ(verifyAgainst(&honestProof, brokenKey), rejected(u"signature_invalid"_s));
}

TEST(VelmoServerIdentityTest, signsNineLinesWithoutAFinalLineFeed)
{
    const QString lines = VelmoServerIdentity::signedLines(tag(), enrollment(), u"n"_s, u"t"_s);
    // split keeps empty parts, so a final line feed would show up as a tenth part.
    const QStringList parts = lines.split(u'\n');
    ASSERT_EQ(parts.size(), 9);
    // The first line is checked by its length alone.
    EXPECT_EQ(parts[0].size(), 25);
    EXPECT_EQ(parts[1], u"apiBaseUrl:https://sync.example.test/crm/api/v1/");
    EXPECT_EQ(parts[6], u"protocol:5");
    EXPECT_EQ(parts[7], u"nonce:n");
    EXPECT_EQ(parts[8], u"issuedAt:t");
}

TEST(VelmoServerIdentityTest, readsTheFormatTagFromTheSettingsOrItsDefault)
{
    QTemporaryDir folder;
    // An INI file in a temporary folder keeps the test off the real settings. The folder is
    // declared first so that it outlives the object using it.
    UserDefaults defaults(std::make_unique<QSettings>(folder.filePath(u"defaults.ini"_s), QSettings::IniFormat));
    // Read before anything is stored, so this is the default.
    EXPECT_EQ(VelmoServerIdentity::formatTag(defaults), tag());
    // The last row has as many characters as the first, but its "é" is not ASCII; like the short
    // one, it gives way to the default.
    const QList<std::pair<QString, QString>> rows{
        {u"salon-server-proof/test-1"_s, u"salon-server-proof/test-1"_s},
        {u"too short"_s, tag()},
        {u"salon-server-proof/tést-1"_s, tag()},
    };
    for (const auto &[stored, expected] : rows) {
        defaults.setValue(UserDefaults::identityProofFormatTag, stored);
        EXPECT_EQ(VelmoServerIdentity::formatTag(defaults), expected);
    }
}

} // namespace
