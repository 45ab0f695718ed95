/*
 * Runs the pairing of a device end to end: an invitation code goes into VelmoPairing::pair, which
 * talks TLS to a local test server, and the tests check the result, the requests received and what
 * was written. The server has to prove its identity first; then the invitation is redeemed, and
 * the claim it returns has to fit the invitation. The fixture installs honest answers for both
 * routes, and a test changes the one input it is about, such as the route, the code or the clock.
 * Server and client values come from the same default code, so an unchanged setup pairs
 * successfully.
 */
#include "engine/pairing/VelmoPairing.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/RepositoryStore.h"
#include "engine/client/ClientSamples.h"
#include "engine/client/SyncClientError.h"
#include "engine/client/VelmoServerIdentity.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "sync/enrollment/InvitationSamples.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"
#include "sync/enrollment/VelmoInvitation.h"

#include "support/TestSupport.h"
#include "support/sync/TestSyncServer.h"
#include "support/sync/TestSyncSigningKey.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;
using namespace clientSamples;

namespace {

const QString pairingTestToken = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
const QString pairingTestDeviceID = u"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s;
const QString pairingTestInvitationID = u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b"_s;
const QString pairingTestSecret = QString(43, u's');
// Half a second past the minute, so the pairing time shows it is cut to whole seconds.
const QDateTime pairingTestNow =
    QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 500), QTimeZone::utc());

// The parts of the invitation that tests vary. The defaults give a code that the honest server and
// the fixed clock both accept.
struct PairingCodeParts
{
    QString signingKey = serverKey().publicKeyBase64();
    // Seven days after the minute of pairingTestNow. The expiry test passes this exact instant as
    // its clock, so the two must change together.
    QString expiresAt = u"2026-03-08T09:30:00Z"_s;
};

// The salon server over TLS: proves its identity with the sample key and redeems invitations
// through the route the test sets.
class VelmoPairingTest : public testing::Test
{
protected:
    // The server member dereferences this pointer when a fixture is constructed, so the
    // certificates must exist before the first test object. The suite hook runs early enough;
    // SetUp would be too late.
    static void SetUpTestSuite() { certificates = std::make_unique<TestSyncCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override
    {
        // Signs with the sample key whatever key the code under test names, because the enrollment
        // comes from the default code. That is what makes a code with another signing key fail at
        // this step.
        server.route(u"POST"_s, u"/api/v1/identity-proof"_s, [this](const TestSyncRequest &request) {
            const QString nonce = JsonObjectReader::parse(request.body).requireString(u"nonce");
            // The whole second of pairingTestNow, so the proof is issued at the moment the client
            // takes as now.
            const QString issuedAt = u"2026-03-01T09:30:00Z"_s;
            const VelmoEnrollment claimed = parsedInvitation().enrollment;
            // The signature covers the client's nonce and the same enrollment and time that go
            // into the answer's members. If one of them differed between the two, the proof would
            // not match its own body.
            const QByteArray signature = serverKey().sign(
                VelmoServerIdentity::signedLines(tag(), claimed, nonce, issuedAt).toUtf8());
            return TestSyncResponse::json(
                200, proofResponse(proofMembers(claimed, nonce, issuedAt), signature).body);
        });
        // Redeems when both the invitation ID and the secret arrive unchanged, so a successful
        // pairing also shows that the client sent them correctly.
        server.route(u"POST"_s, u"/api/v1/pair"_s, [this](const TestSyncRequest &request) {
            const JsonObjectReader body = JsonObjectReader::parse(request.body);
            if (body.requireString(u"invitationId") != pairingTestInvitationID
                || body.requireString(u"secret") != pairingTestSecret)
                return TestSyncResponse::json(403, R"({"error":"invitation_invalid"})");
            return pairAnswer(claim().toJson());
        });
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that is not listening.
        ASSERT_TRUE(server.listen());
    }

    QString apiBaseUrl() const
    {
        // The port is asked for at the time of the call, so addresses and codes are to be built
        // after SetUp has started the server.
        return u"https://127.0.0.1:%1/api/v1/"_s.arg(server.port());
    }

    QString code(const PairingCodeParts &parts = {}) const
    {
        // The fingerprint is computed from the same key that goes into the code, so a code with a
        // foreign key is still consistent in itself and is refused by the proof, not by the
        // parser. A key that cannot be decoded falls back to empty bytes instead of dereferencing
        // an empty optional.
        const std::optional<QByteArray> key = SigningPublicKey::decode(parts.signingKey);
        JsonObjectWriter payload;
        payload.setInt(u"v", 1)
            .setString(u"service", u"crm"_s)
            .setString(u"apiBaseUrl", apiBaseUrl())
            .setString(u"environment", u"test"_s)
            .setString(u"installationId", u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s)
            .setString(u"organisationId", u"11111111-2222-4333-8444-555555555555"_s)
            .setString(u"datasetId", u"a1b2c3d4-e5f6-4789-9abc-def012345678"_s)
            .setString(u"signingKey", parts.signingKey)
            .setString(u"signingKeyFingerprint", SigningPublicKey::fingerprint(key.value_or(QByteArray())))
            .setStringArray(u"tlsAnchorSHA256",
                            QStringList{TestSyncCertificates::sha256(certificates->ca())})
            .setString(u"invitationId", pairingTestInvitationID)
            .setString(u"secret", pairingTestSecret)
            .setString(u"expiresAt", parts.expiresAt)
            .setString(u"salonName", u"Salon Pfötchen"_s)
            .setString(u"deviceLabel", u"Empfang"_s);
        return invitation::code(payload.toValue());
    }

    // Reads the default code at the fixed time, so the result does not depend on the real date.
    // Codes with changed parts are not reflected here.
    VelmoInvitation parsedInvitation() const { return VelmoInvitation::parse(code(), pairingTestNow); }

    /** What an honest server claims for the invitation. */
    JsonObjectWriter claim() const
    {
        // The members are copied from the parsed invitation, so the claim fits it by construction.
        // The writer is returned unserialised so that a test can set one member again and leave
        // the rest fitting.
        const VelmoEnrollment enrollment = parsedInvitation().enrollment;
        JsonObjectWriter claim;
        claim.setString(u"token", pairingTestToken)
            .setString(u"deviceId", pairingTestDeviceID)
            .setString(u"deviceLabel", u"Empfang"_s)
            .setString(u"apiBaseUrl", enrollment.apiBaseURL)
            .setString(u"environment", enrollment.environment)
            .setString(u"installationId", enrollment.installationID)
            .setString(u"organisationId", enrollment.organisationID)
            .setString(u"datasetId", enrollment.datasetID);
        return claim;
    }

    static TestSyncResponse pairAnswer(const QByteArray &claim)
    {
        return TestSyncResponse::json(201, claim);
    }

    // Starts the pairing with the real transport and waits for its callback. The outcome is local,
    // so it has to stay alive until wait() returns.
    VelmoPairing::Result pair(const QString &pairingCode, const QDateTime &now = pairingTestNow)
    {
        Outcome<VelmoPairing::Result> outcome;
        VelmoPairing::pair(pairingCode, store.repository, tokens, &VelmoPairing::defaultTransport,
                           now, tag(), outcome.done());
        // Checked before waiting: the answer must come after pair() has returned, even where no
        // request is needed, as with an expired invitation.
        EXPECT_FALSE(outcome.arrived()) << "answered inside the call";
        return outcome.wait();
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const TestSyncRequest &request : server.requests())
            paths << request.path;
        return paths;
    }

    // Looks at the three places a pairing leaves traces: the enrollment file, the saved sync state
    // and the keychain. A refusal that left one of them behind would be a half-finished pairing.
    void expectNothingWritten()
    {
        EXPECT_FALSE(QFile::exists(VelmoEnrollmentStore::url(store.files.path())));
        EXPECT_EQ(store.savedCount(SyncStateMO::entityName), 0);
        EXPECT_EQ(keychain.count(), 0);
    }

    // Gives nullopt when the pairing succeeded, so comparing with an expected error fails cleanly
    // instead of throwing. Otherwise the stored exception is rethrown inside thrownBy to get at
    // its concrete type.
    template <typename Error>
    static std::optional<Error> failure(const VelmoPairing::Result &result)
    {
        const auto *error = std::get_if<std::exception_ptr>(&result);
        if (!error)
            return std::nullopt;
        return thrownBy<Error>([&] { std::rethrow_exception(*error); });
    }

    // Shared by the plain and the parameterised suite, as both inherit it; each suite's hooks
    // create and release it anew.
    static inline std::unique_ptr<TestSyncCertificates> certificates;
    TestSyncServer server{*certificates};
    RepositoryStore store{StoreEnvironment::SyncTest};
    InMemoryKeychain keychain;
    // Keeps a reference-style dependency on the keychain, which is therefore declared first, and
    // uses the same environment as the repository store.
    DeviceTokenStore tokens{keychain, StoreEnvironment::SyncTest};
};

TEST_F(VelmoPairingTest, KeepsTokenAndEnrollmentAfterTheServerAccepts)
{
    const VelmoPairing::Result result = pair(code());

    ASSERT_TRUE(std::holds_alternative<VelmoEnrollment>(result));
    // Pairing adds two fields to the invitation's enrollment: the device ID from the claim, and
    // the pairing time, cut from 09:30:00.500 to 09:30:00.
    VelmoEnrollment expected = parsedInvitation().enrollment;
    expected.deviceID = pairingTestDeviceID;
    expected.pairedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());
    EXPECT_EQ(std::get<VelmoEnrollment>(result), expected);
    // Loads the enrollment from disk as well, since a correct return value alone does not show
    // that it was saved.
    EXPECT_EQ(VelmoEnrollmentStore::load(store.files.path(), StoreEnvironment::SyncTest), expected);
    // The order matters: the secret may leave the device after the identity proof, not before it.
    EXPECT_EQ(requestedPaths(), (QStringList{u"/api/v1/identity-proof"_s, u"/api/v1/pair"_s}));
    const TestSyncRequest &redeem = server.requests().last();
    EXPECT_EQ(redeem.headers.value(u"content-type"_s), u"application/json"_s);
    EXPECT_EQ(redeem.headers.value(u"accept"_s), u"application/json"_s);

    // The token is filed under the local store ID from the ledger, not under an ID the server
    // sent.
    const QUuid localStoreID = SyncLedger(store.repository).identity().localStoreID;
    Outcome<DeviceTokenStore::TokenResult> stored;
    tokens.token(localStoreID, stored.done());
    const auto *token = std::get_if<std::optional<QString>>(&stored.wait());
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, pairingTestToken);
}

TEST_F(VelmoPairingTest, RefusedInvitationWritesNothing)
{
    // Takes the place of the route from SetUp; the identity proof still succeeds, so the refusal
    // comes from redeeming.
    server.route(u"POST"_s, u"/api/v1/pair"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(403, R"({"error":"invitation_used"})");
    });

    const VelmoPairing::Result result = pair(code());

    EXPECT_EQ(failure<VelmoEnrollmentError>(result),
              VelmoEnrollmentError(VelmoEnrollmentError::Kind::InvitationRefused));
    expectNothingWritten();
}

// One member of an otherwise fitting claim and the value that spoils it; what is printed when the
// row fails.
struct ClaimRow
{
    const char *what;
    const char16_t *key;
    const char16_t *value;
};

class VelmoPairingClaim : public VelmoPairingTest, public testing::WithParamInterface<ClaimRow>
{
};

TEST_P(VelmoPairingClaim, ClaimThatDoesNotFitWritesNothing)
{
    const ClaimRow &row = GetParam();
    // The port is not known when the rows are built, so they carry a placeholder. "<base>sync/"
    // becomes the server's own address followed by "sync/", which differs from the invitation in
    // the path alone.
    const QString value = QString::fromUtf16(row.value).replace(u"<base>"_s, apiBaseUrl());
    // Serialised up front and captured by value, so the route does not depend on the row or on
    // locals.
    const QByteArray answer = claim().setString(QStringView(row.key), value).toJson();
    server.route(u"POST"_s, u"/api/v1/pair"_s,
                 [answer](const TestSyncRequest &) { return pairAnswer(answer); });

    const VelmoPairing::Result result = pair(code());

    EXPECT_EQ(failure<VelmoEnrollmentError>(result),
              VelmoEnrollmentError(VelmoEnrollmentError::Kind::ClaimMismatch))
        << row.what;
    expectNothingWritten();
}

// The upper-case row holds the same UUID as the invitation, so IDs have to match as text. The
// device ID has no counterpart in the invitation and is refused for its form instead.
INSTANTIATE_TEST_SUITE_P(
    Claims, VelmoPairingClaim,
    testing::Values(
        ClaimRow{"other address", u"apiBaseUrl", u"https://127.0.0.2:1/api/v1/"},
        ClaimRow{"address with another path", u"apiBaseUrl", u"<base>sync/"},
        ClaimRow{"production", u"environment", u"production"},
        ClaimRow{"installation in upper case", u"installationId",
                 u"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C"},
        ClaimRow{"other organisation", u"organisationId", u"21111111-2222-4333-8444-555555555555"},
        ClaimRow{"other dataset", u"datasetId", u"b1b2c3d4-e5f6-4789-9abc-def012345678"},
        ClaimRow{"device id not a UUID", u"deviceId", u"Empfang-1"}));

// The answer is valid JSON with a success status but lacks most members. It is reported as a
// client error carrying the received status 201, not as a claim mismatch.
TEST_F(VelmoPairingTest, UnreadableClaimIsAnInvalidAnswer)
{
    server.route(u"POST"_s, u"/api/v1/pair"_s,
                 [](const TestSyncRequest &) { return pairAnswer(R"({"token":"x"})"); });

    EXPECT_EQ(failure<SyncClientError>(pair(code())), SyncClientError::invalidResponse(201));
    expectNothingWritten();
}

TEST_F(VelmoPairingTest, WrongServerKeyIsRefusedBeforeTheInvitationIsSent)
{
    const TestSyncSigningKey otherKey;

    const VelmoPairing::Result result = pair(code({.signingKey = otherKey.publicKeyBase64()}));

    EXPECT_EQ(failure<VelmoEnrollmentError>(result),
              VelmoEnrollmentError::identityRejected(u"proof_mismatch"_s));
    // The pair route is missing from the list, which proves that the invitation's secret was not
    // sent to a server with the wrong key.
    EXPECT_EQ(requestedPaths(), QStringList{u"/api/v1/identity-proof"_s});
    expectNothingWritten();
}

// The clock stands exactly on the expiry time, so this also fixes the boundary: an invitation is
// no longer valid at the instant it names.
TEST_F(VelmoPairingTest, ExpiredInvitationFailsBeforeAnyRequest)
{
    const VelmoPairing::Result result = pair(code(), QDateTime(QDate(2026, 3, 8), QTime(9, 30), QTimeZone::utc()));

    EXPECT_EQ(failure<VelmoEnrollmentError>(result),
              VelmoEnrollmentError(VelmoEnrollmentError::Kind::Expired));
    EXPECT_TRUE(server.requests().isEmpty());
    expectNothingWritten();
}

TEST_F(VelmoPairingTest, PairedStoreIsNotPairedAgain)
{
    ASSERT_TRUE(std::holds_alternative<VelmoEnrollment>(pair(code())));
    // The test server would redeem the same invitation twice, so an unchanged count shows that the
    // refusal was decided locally.
    const qsizetype requestsBefore = server.requests().size();

    EXPECT_EQ(failure<VelmoEnrollmentError>(pair(code())),
              VelmoEnrollmentError(VelmoEnrollmentError::Kind::AlreadyPaired));
    EXPECT_EQ(server.requests().size(), requestsBefore);
}

} // namespace
