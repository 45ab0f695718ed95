/*
 * Runs the sync, history and photo clients against a local test server over TLS, and checks both
 * what a client returns and what the server received. The fixture pins its transport to the
 * enrollment's certificate hash, and proven() runs the identity proof over it first, because the
 * clients are built from a ProvenSyncEndpoint. The calls answer through callbacks: an Outcome
 * hands out done() as the callback and wait() then gives the result. The tests vary the
 * enrollment, the server's highest protocol, a route's answer or the way a connection ends.
 */
#include "support/sync/SalonServerTest.h"

#include "engine/client/ClientSamples.h"

#include "base/json/JsonObjectReader.h"
#include "support/TestSupport.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "engine/client/ChangeHistoryClient.h"
#include "engine/client/PetPhotoClient.h"
#include "engine/client/SyncClient.h"
#include "engine/client/VelmoServerIdentity.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"
#include "sync/protocol/SessionClientInfo.h"
#include "sync/protocol/SessionResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using clientSamples::Outcome;

namespace {

const QString syncOverTLSToken = u"token-salon"_s;
const QUuid syncOverTLSStore = QUuid(u"3c8d4e5f-6a7b-4c8d-9e0f-1a2b3c4d5e6f"_s);

// The client of one pass against the salon server on 127.0.0.1, over real TLS.
class SyncOverTLSTest : public SalonServerTest
{
protected:
    // The base class must run first, because the enrollment is read from the salon server it
    // provides.
    void SetUp() override
    {
        SalonServerTest::SetUp();
        transport = pinnedTo(salon->enrollment());
    }

    // Trust comes only from the enrollment passed in, so a changed enrollment gives a transport
    // that turns away the very same server.
    static std::shared_ptr<QtSyncTransport> pinnedTo(const VelmoEnrollment &enrollment)
    {
        return std::make_shared<QtSyncTransport>(10, enrollment.tlsAnchorSHA256);
    }

    // Returns a rejection as a value, so tests can compare the exact error. The transport is a
    // separate argument so that a wrong enrollment can be tried over a connection that itself
    // succeeds.
    SyncClientResult<ProvenSyncEndpoint> prove(const VelmoEnrollment &enrollment,
                                               const std::shared_ptr<SyncTransport> &over)
    {
        Outcome<SyncClientResult<ProvenSyncEndpoint>> outcome;
        VelmoServerIdentity::verify(enrollment, over, clientSamples::tag(), outcome.done());
        return outcome.wait();
    }

    // Uses the fixture's own transport and the unchanged enrollment, whatever transport the client
    // under test gets. Each call leaves an identity-proof request in the server's record. It
    // throws because GoogleTest's ASSERT macros work only in functions returning void.
    ProvenSyncEndpoint proven()
    {
        const auto result = prove(salon->enrollment(), transport);
        if (!std::holds_alternative<ProvenSyncEndpoint>(result))
            throw std::runtime_error("the salon server failed its identity proof");
        return std::get<ProvenSyncEndpoint>(result);
    }

    // Waits are recorded and end at once, so a retry costs no time.
    SyncClient client(const std::shared_ptr<SyncTransport> &over)
    {
        RetryPolicy retry = RetryPolicy::standard();
        // A constant in place of a varying jitter keeps the recorded delays the same from run to
        // run.
        retry.jitter = [] { return 1.0; };
        // The lambda holds its own share of the list, so recording does not depend on the fixture
        // still being there.
        retry.wait = [waits = waits](std::chrono::milliseconds delay, std::function<void()> elapsed) {
            waits->append(delay.count());
            elapsed();
            // Nothing is left for this function to do, since elapsed() has already run.
            return std::function<void()>([] {});
        };
        return SyncClient(proven(), over, syncOverTLSToken, retry);
    }

    // The client is const here, so the negotiated version and features are not stored in it. A
    // test that wants later requests to carry them must set them itself.
    SyncClientResult<SessionResponse> session(const SyncClient &sync)
    {
        Outcome<SyncClientResult<SessionResponse>> outcome;
        sync.session(syncOverTLSStore, {u"changeHistory"_s, u"trash"_s},
                     SessionClientInfo::describing(u"1.0"_s, u"7"_s), outcome.done());
        return outcome.wait();
    }

    // Passes the test server's known instance ID, so a push can be tried without opening a session
    // first.
    SyncClientResult<PushResponse> push(const SyncClient &sync, const PushRequest &request)
    {
        Outcome<SyncClientResult<PushResponse>> outcome;
        sync.push(request, QString(TestSalonServer::instanceID), outcome.done());
        return outcome.wait();
    }

    std::shared_ptr<QtSyncTransport> transport;
    std::shared_ptr<QList<qint64>> waits = std::make_shared<QList<qint64>>();
};

// The operation IDs are fixed and the entity IDs are new on each call. Results can therefore be
// matched to their operations, while two batches never speak of the same pet.
PushRequest syncOverTLSBatch()
{
    PushRequest request;
    for (const char *id : {"A1B2C3D4-0000-4000-8000-000000000001", "A1B2C3D4-0000-4000-8000-000000000002"}) {
        PushOperation operation;
        operation.operationID = QUuid(QString::fromLatin1(id));
        operation.entityType = SyncEntityType::Pet;
        operation.entityID = QUuid::createUuid();
        operation.payloadSchemaVersion = 5;
        operation.setEnvelope(R"({"name":"Bello"})");
        // Read before the append below, so the two operations get 1 and 2.
        operation.localSequence = request.operations.size() + 1;
        operation.entityLocalVersion = 1;
        request.operations.append(operation);
    }
    return request;
}

TEST_F(SyncOverTLSTest, provesTheSalonsIdentityAndYieldsItsEndpoint)
{
    const auto result = prove(salon->enrollment(), transport);

    ASSERT_TRUE(std::holds_alternative<ProvenSyncEndpoint>(result));
    const SyncEndpoint &endpoint = std::get<ProvenSyncEndpoint>(result).endpoint();
    EXPECT_EQ(endpoint.host, u"127.0.0.1");
    EXPECT_EQ(endpoint.port, int(server.port()));
    EXPECT_EQ(endpoint.enrollment, salon->enrollment());
    // A single recorded request shows that the proof needed no repeat.
    ASSERT_EQ(received(u"/api/v1/identity-proof"_s).size(), 1);
}

TEST_F(SyncOverTLSTest, rejectsTheProofForAnotherKeyOrFingerprint)
{
    // Each enrollment is wrong in one field only: the first keeps the key and changes the
    // fingerprint, the second keeps the fingerprint and changes the key. The TLS pin stays right
    // in both, so the connection stands and the rejection comes from the proof, with a different
    // reason for each field.
    const TestSyncSigningKey otherKey;
    VelmoEnrollment otherFingerprint = salon->enrollment();
    otherFingerprint.signingKeyFingerprint = SigningPublicKey::fingerprint(otherKey.publicKey());
    VelmoEnrollment otherKeySameFingerprint = salon->enrollment();
    otherKeySameFingerprint.signingKey = otherKey.publicKeyBase64();

    EXPECT_EQ(prove(otherFingerprint, transport),
              (SyncClientResult<ProvenSyncEndpoint>(SyncClientError::serverIdentityRejected(u"proof_mismatch"_s))));
    EXPECT_EQ(prove(otherKeySameFingerprint, transport),
              (SyncClientResult<ProvenSyncEndpoint>(SyncClientError::serverIdentityRejected(u"signature_invalid"_s))));
}

TEST_F(SyncOverTLSTest, fallsBackFromFiveToThreeOnTheServersRefusal)
{
    // The first offer is 5, the server refuses it, and the next offer is 3. Version 4 is not
    // tried, which the list of offered versions below confirms.
    salon->setMaxProtocol(3);

    const auto result = session(client(transport));

    ASSERT_TRUE(std::holds_alternative<SessionResponse>(result));
    EXPECT_EQ(std::get<SessionResponse>(result).protocolVersion, 3);
    QList<qint64> offered;
    for (const TestSyncRequest &request : received(u"/api/v1/session"_s))
        offered.append(JsonObjectReader::parse(request.body).requireInt64(u"protocolVersion"));
    EXPECT_EQ(offered, (QList<qint64>{5, 3}));
    // Falling back is not a retry after a failure, so no delay may have been started.
    EXPECT_TRUE(waits->isEmpty());
}

TEST_F(SyncOverTLSTest, pushesABatchAndPullsAPageWithTheSessionsHeaders)
{
    salon->setFeatures({u"trash"_s, u"changeHistory"_s});
    SyncClient sync = client(transport);
    const auto opened = session(sync);
    ASSERT_TRUE(std::holds_alternative<SessionResponse>(opened));
    const SessionResponse &answer = std::get<SessionResponse>(opened);
    // Later requests take their protocol and capability headers from these two calls, so they must
    // come before the push and the pull. A session answer without features counts as an empty
    // list.
    sync.setProtocolVersion(int(answer.protocolVersion));
    sync.setCapabilities(answer.features.value_or(QStringList()));

    const PushRequest batch = syncOverTLSBatch();
    // push() blocks until its answer is there, so the pull starts only after the push is done.
    const auto pushed = push(sync, batch);
    Outcome<SyncClientResult<ChangesResponse>> pulled;
    sync.changes({{u"after"_s, u"0"_s}, {u"limit"_s, u"100"_s}}, answer.instanceID, pulled.done());

    ASSERT_TRUE(std::holds_alternative<PushResponse>(pushed));
    const QList<PushResult> &results = std::get<PushResponse>(pushed).results;
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].operationID, batch.operations[0].operationID);
    EXPECT_EQ(results[1].operationID, batch.operations[1].operationID);
    EXPECT_EQ(results[1].status, PushResult::Status::Applied);
    const auto &page = pulled.wait();
    ASSERT_TRUE(std::holds_alternative<ChangesResponse>(page));
    // One event is expected although two operations were just pushed, so the page does not mirror
    // the batch.
    ASSERT_EQ(std::get<ChangesResponse>(page).events.size(), 1);
    EXPECT_FALSE(std::get<ChangesResponse>(page).hasMore);

    // value(0) gives an empty request if none was recorded, so a missing request fails the checks
    // below instead of reading past the end of the list.
    const TestSyncRequest sentPush = received(u"/api/v1/push"_s).value(0);
    const TestSyncRequest sentPull = received(u"/api/v1/changes"_s).value(0);
    EXPECT_EQ(sentPull.query, u"after=0&limit=100");
    for (const TestSyncRequest &sent : {sentPush, sentPull}) {
        EXPECT_EQ(sent.headers.value(u"authorization"_s), u"Bearer token-salon");
        EXPECT_EQ(sent.headers.value(u"x-crm-instance"_s), QString(TestSalonServer::instanceID));
        EXPECT_EQ(sent.headers.value(u"x-crm-protocol"_s), u"5");
        // The expected order is not the one given to setFeatures above, where trash comes first.
        EXPECT_EQ(sent.headers.value(u"x-crm-capabilities"_s), u"changeHistory,trash");
    }
    // The instance is learned from the session's answer, so the session request itself cannot name
    // it yet.
    EXPECT_FALSE(received(u"/api/v1/session"_s).value(0).headers.contains(u"x-crm-instance"_s));
}

TEST_F(SyncOverTLSTest, readsAHistoryPage)
{
    // The protocol version and the capability are passed in directly, so this client needs no
    // session before its first page.
    const ChangeHistoryClient history(proven(), transport, syncOverTLSToken,
                                      QString(TestSalonServer::instanceID), 5, {u"changeHistory"_s});
    Outcome<ChangeHistoryClient::Result> outcome;
    history.page(17, 200, outcome.done());

    const auto &result = outcome.wait();
    ASSERT_TRUE(std::holds_alternative<ChangeHistoryPage>(result));
    const ChangeHistoryPage &page = std::get<ChangeHistoryPage>(result);
    ASSERT_EQ(page.events.size(), 1);
    EXPECT_EQ(page.events[0].entityType, u"visit");
    EXPECT_EQ(page.nextBefore, 17);
    const TestSyncRequest sent = received(u"/api/v1/history"_s).value(0);
    EXPECT_EQ(sent.query, u"limit=200&before=17");
    EXPECT_EQ(sent.headers.value(u"authorization"_s), u"Bearer token-salon");
    EXPECT_EQ(sent.headers.value(u"x-crm-capabilities"_s), u"changeHistory");
}

TEST_F(SyncOverTLSTest, fetchesStoresAndDeletesAPetPhoto)
{
    // Written in lower case here, while the photo path the server records further down has the ID
    // in upper case.
    const QUuid petID(u"4d9e5f6a-7b8c-4d9e-8f0a-1b2c3d4e5f60"_s);
    salon->servePhotosOf(petID);
    const PetPhotoClient photos(proven(), transport, syncOverTLSToken, QString(TestSalonServer::instanceID), 5);
    const auto fetch = [&](std::optional<QString> etag) {
        Outcome<PetPhotoClient::Result<PetPhotoFetch>> outcome;
        photos.fetch(petID, etag, outcome.done());
        return outcome.wait();
    };
    using Fetched = PetPhotoClient::Result<PetPhotoFetch>;
    // The space ends the last hex escape. A letter from a to f straight after it would be read as
    // part of the number.
    const QByteArray jpeg("\xff\xd8\xff\xe0 photo of Bello");

    // A pet without a photo is an ordinary empty result, not an error. The last fetch, after the
    // removal, must give the same.
    EXPECT_EQ(fetch(std::nullopt), Fetched(PetPhotoFetch{}));
    Outcome<PetPhotoClient::Result<std::optional<QString>>> uploaded;
    photos.upload(petID, jpeg, uploaded.done());
    // The quotes belong to the tag. It is kept as the header has it and sent back in the same form
    // by the conditional fetch below.
    EXPECT_EQ(uploaded.wait(), (PetPhotoClient::Result<std::optional<QString>>(u"\"1\""_s)));
    EXPECT_EQ(fetch(std::nullopt), Fetched(PetPhotoFetch{PetPhotoFetch::Kind::photo, jpeg, u"\"1\""_s}));
    // An unchanged photo brings neither bytes nor a tag, so the caller has to keep the ones it
    // already has.
    EXPECT_EQ(fetch(u"\"1\""_s), Fetched(PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, std::nullopt}));
    Outcome<PetPhotoClient::Result<bool>> deleted;
    photos.remove(petID, deleted.done());
    EXPECT_EQ(deleted.wait(), PetPhotoClient::Result<bool>(true));
    EXPECT_EQ(fetch(std::nullopt), Fetched(PetPhotoFetch{}));

    // Sent in order: get, put, get, get with the tag, delete, get.
    const QList<TestSyncRequest> sent = received(u"/api/v1/pets/4D9E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F60/photo"_s);
    // Has to stop the test on a wrong count, because the entries at 1 and 3 are read next.
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent[1].headers.value(u"content-type"_s), u"image/jpeg");
    EXPECT_EQ(sent[1].body, jpeg);
    EXPECT_EQ(sent[3].headers.value(u"if-none-match"_s), u"\"1\"");
}

// An answer without a length ends with the connection; only TLS's own close tells the server's
// end from a line cut halfway, and half a photo must never be kept as the photo.
TEST_F(SyncOverTLSTest, takesAPhotoEndedWithoutTLSsCloseAsALostConnection)
{
    const QUuid petID(u"4d9e5f6a-7b8c-4d9e-8f0a-1b2c3d4e5f60"_s);
    const QByteArray answer =
        "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nETag: \"7\"\r\n\r\n\xff\xd8\xff\xe0 half";
    const PetPhotoClient photos(proven(), transport, syncOverTLSToken,
                                QString(TestSalonServer::instanceID), 5);
    const auto fetch = [&](TestSyncResponse::Ending ending) {
        // Each call replaces the route with one for its own ending. Capturing the answer by
        // reference holds because it outlives both fetches.
        server.route(u"GET"_s, u"/api/v1/pets/4D9E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F60/photo"_s,
                     [&answer, ending](const TestSyncRequest &) {
                         return TestSyncResponse::raw(answer, ending);
                     });
        Outcome<PetPhotoClient::Result<PetPhotoFetch>> outcome;
        photos.fetch(petID, std::nullopt, outcome.done());
        return outcome.wait();
    };
    using Fetched = PetPhotoClient::Result<PetPhotoFetch>;

    // Both fetches get identical bytes, status and tag included, so only the ending can explain
    // the different results.
    EXPECT_EQ(fetch(TestSyncResponse::Ending::tcpClose), Fetched(PetPhotoClientError::offline()));
    EXPECT_EQ(fetch(TestSyncResponse::Ending::closeNotify),
              Fetched(PetPhotoFetch{PetPhotoFetch::Kind::photo, "\xff\xd8\xff\xe0 half", u"\"7\""_s}));
}

TEST_F(SyncOverTLSTest, refusesARedirectWithoutContactingItsTarget)
{
    // The second server uses the same certificates, so the pin would accept it. The refusal must
    // therefore come from the change of origin and not from TLS.
    TestSyncServer elsewhere(*certificates);
    ASSERT_TRUE(elsewhere.listen());
    TestSalonServer elsewhereSalon(elsewhere, *certificates);
    server.route(u"POST"_s, u"/api/v1/push"_s, [&elsewhere](const TestSyncRequest &) {
        // A 307 keeps the method and the body, so a client that followed it would deliver the
        // whole batch to the other server.
        return TestSyncResponse::redirect(307, elsewhere.url(u"/api/v1/push"_s));
    });

    const auto result = push(client(transport), syncOverTLSBatch());

    EXPECT_EQ(result, SyncClientResult<PushResponse>(SyncClientError::foreignOrigin()));
    EXPECT_EQ(received(u"/api/v1/push"_s).size(), 1);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(SyncOverTLSTest, repeatsAnUnavailableAnswerAtOnceWhenTheServerSaysSo)
{
    int sends = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [this, &sends](const TestSyncRequest &request) {
        // Counts every push that arrives: the first gets the 503, the second goes to the salon's
        // normal handler, which makes sends 2 at the end.
        if (++sends == 1)
            return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})").withRetryAfter(0);
        return salon->push(request);
    });

    const auto result = push(client(transport), syncOverTLSBatch());

    ASSERT_TRUE(std::holds_alternative<PushResponse>(result));
    EXPECT_EQ(std::get<PushResponse>(result).results.size(), 2);
    EXPECT_EQ(sends, 2);
    // The server's zero stands instead of the growing delay: no wait is started at all.
    EXPECT_TRUE(waits->isEmpty());
}

TEST_F(SyncOverTLSTest, takesABadRequestAsTheServersAnswerNotAsALostConnection)
{
    // Must be built before the routes are replaced. client() runs an identity proof of its own,
    // which would get the 400 and throw.
    const SyncClient sync = client(transport);
    for (const QString &path : {u"/api/v1/identity-proof"_s, u"/api/v1/push"_s})
        server.route(u"POST"_s, path, [](const TestSyncRequest &) {
            return TestSyncResponse::json(400, R"({"error":{"code":"bad_request"}})");
        });

    EXPECT_EQ(prove(salon->enrollment(), transport),
              SyncClientResult<ProvenSyncEndpoint>(SyncClientError::serverIdentityRejected(u"proof_unreadable"_s)));
    // The status is passed on as the error, and the push is sent only once: a 400 does not start
    // the retry that a 503 does.
    EXPECT_EQ(push(sync, syncOverTLSBatch()),
              SyncClientResult<PushResponse>(SyncClientError::invalidResponse(400)));
    EXPECT_EQ(received(u"/api/v1/push"_s).size(), 1);
    EXPECT_TRUE(waits->isEmpty());
}

TEST_F(SyncOverTLSTest, refusesAnUnpinnedServerBeforeAnyRequestReachesIt)
{
    // Only the TLS anchor is changed, to the hash of a freshly made certificate authority. The
    // signing key stays right, so nothing but the pin can cause the refusal.
    VelmoEnrollment pinnedElsewhere = salon->enrollment();
    pinnedElsewhere.tlsAnchorSHA256 = {TestSyncCertificates::sha256(TestSyncCertificates().ca())};
    const auto untrusted = pinnedTo(pinnedElsewhere);
    const SyncClient sync = client(untrusted);
    // Counted after client(), whose own proof ran over the properly pinned transport and has
    // already left a request on the server.
    const qsizetype before = server.requests().size();

    EXPECT_EQ(prove(pinnedElsewhere, untrusted),
              SyncClientResult<ProvenSyncEndpoint>(SyncClientError::serverTrustRefused()));
    EXPECT_EQ(session(sync), SyncClientResult<SessionResponse>(SyncClientError::serverTrustRefused()));
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(waits->isEmpty());
}

} // namespace
