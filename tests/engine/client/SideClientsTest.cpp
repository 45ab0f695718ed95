/*
 * Runs the change history and pet photo clients against a scripted transport and checks both
 * directions: the URL, headers and body they send, and the result they make of an answer. A
 * fixture helper scripts one answer, starts one request and spins the event loop until the
 * callback has delivered. The tables depend on that one-to-one pace, because script entries are
 * matched to requests by index. The last test compares the German messages of the error values.
 */
#include "ClientSamples.h"
#include "FakeSyncTransport.h"
#include "support/TestSupport.h"
#include "engine/client/ChangeHistoryClient.h"
#include "engine/client/PetPhotoClient.h"
#include "engine/client/SyncCancelHandle.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace clientSamples;

namespace {

const QUuid sidePetID(u"6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);
// Wraps a code in the server's error format: stale gives {"error":{"code":"stale"}}. The code is
// inserted unescaped, so it must not contain quotes or backslashes.
const QByteArray sideErrorBody(const char *code)
{
    return R"({"error":{"code":")" + QByteArray(code) + R"("}})";
}

// The fixture's transport starts without requests, since provenEndpoint() runs its proof over a
// transport of its own. That is why requests()[0] and first() in the tests are the client's own
// first request.
class SideClientsTest : public testing::Test
{
protected:
    ChangeHistoryClient history() const
    {
        // The capabilities are passed out of alphabetical order, which lets the header check in
        // the first test show that the client sorts them.
        return ChangeHistoryClient(m_proven, transport, u"token-1"_s, u"i-1"_s, 5,
                                   {u"trash"_s, u"changeHistory"_s});
    }
    PetPhotoClient photos() const { return PetPhotoClient(m_proven, transport, u"token-1"_s, u"i-1"_s, 3); }

    ChangeHistoryClient::Result page(const SyncTransport::Result &answer, std::optional<qint64> before = {})
    {
        transport->script(answer);
        Outcome<ChangeHistoryClient::Result> outcome;
        // The client is a temporary that is gone before wait() runs the event loop, so a request
        // must be able to finish without the client object that started it.
        history().page(before, 200, outcome.done());
        return outcome.wait();
    }

    // T cannot be deduced and is named by the caller. start receives a client and the matching
    // callback, which lets fetch, upload and remove share this path.
    template <typename T, typename Start>
    PetPhotoClient::Result<T> photo(const SyncTransport::Result &answer, Start start)
    {
        transport->script(answer);
        Outcome<PetPhotoClient::Result<T>> outcome;
        start(photos(), outcome.done());
        return outcome.wait();
    }

    std::shared_ptr<FakeSyncTransport> transport = std::make_shared<FakeSyncTransport>();

private:
    ProvenSyncEndpoint m_proven = provenEndpoint();
};

TEST_F(SideClientsTest, historyAsksWithItsQueryAndTheServersFeatures)
{
    page(fakeSyncResponse(200, R"({"events": []})"));
    page(fakeSyncResponse(200, R"({"events": []})"), 4711);
    EXPECT_EQ(transport->requests()[0].url.query(), u"limit=200");
    // The cursor follows the limit in the query and is left out when the caller gives none, as in
    // the first request.
    EXPECT_EQ(transport->requests()[1].url.query(), u"limit=200&before=4711");
    EXPECT_EQ(transport->requests()[0].url.path(), u"/crm/api/v1/history");
    // The lists are compared in order, so the sequence of the headers counts as well as their
    // values.
    EXPECT_EQ(transport->requests()[0].headers,
              (QList<std::pair<QString, QString>>{{u"Authorization"_s, u"Bearer token-1"_s},
                                                  {u"Accept"_s, u"application/json"_s},
                                                  {u"X-CRM-Instance"_s, u"i-1"_s},
                                                  {u"X-CRM-Protocol"_s, u"5"_s},
                                                  {u"X-CRM-Capabilities"_s, u"changeHistory,trash"_s}}));
}

TEST_F(SideClientsTest, historyDropsTheShopsEventsAndKeepsTheRest)
{
    const auto event = [](int cursor, const char *type) -> QByteArray {
        return QByteArray(R"({"cursor": )") + QByteArray::number(cursor)
            + R"(, "recordedAt": "2025-03-01T09:30:00Z", "deviceID": "dev-a", "entityType": ")"
            + type
            + R"(", "entityID": "x", "revision": 1, "operation": "update", "action": "update",
                "fields": [], "context": {"clientID": "c-1"}})";
    };
    // The cursors fall from 3 to 1 with the shop's event in front, so a kept list that starts with
    // visit shows that the event was taken out and the order of the rest preserved.
    const QByteArray events = event(3, "shopSale") + ',' + event(2, "visit") + ',' + event(1, "somethingNew");
    const auto result = page(fakeSyncResponse(
        200, R"({"highWatermark": 9, "hasMore": true, "nextBefore": 1, "events": [)" + events + R"(],
                 "cards": {"clients": {"c-1": {"state": "active", "name": "Anna"}}, "pets": {},
                           "visits": {}, "tags": {}},
                 "devices": {"dev-a": {"kind": "device", "label": "Empfang"}}})"));
    ASSERT_TRUE(std::holds_alternative<ChangeHistoryPage>(result));
    const ChangeHistoryPage &kept = std::get<ChangeHistoryPage>(result);
    // shopSale goes but the unknown type somethingNew stays, so an unfamiliar entity type is no
    // reason to drop an event. The page's own values are untouched: nextBefore is still 1 with two
    // of the three events left.
    ASSERT_EQ(kept.events.size(), 2);
    EXPECT_EQ(kept.events[0].entityType, u"visit");
    EXPECT_EQ(kept.events[1].entityType, u"somethingNew");
    EXPECT_EQ(kept.highWatermark, 9);
    EXPECT_TRUE(kept.hasMore);
    EXPECT_EQ(kept.nextBefore, 1);
    EXPECT_EQ(kept.cards.clients.value(u"c-1"_s).name, u"Anna"_s);
    EXPECT_EQ(kept.devices.value(u"dev-a"_s).label, u"Empfang"_s);
}

TEST_F(SideClientsTest, historyMapsStatusesAndFailures)
{
    // Status 200 raises no error by itself, so the refusal comes from the host in url.
    // fakeSyncResponse() leaves url unset, and the other rows show that an unset one does not
    // count as foreign.
    SyncHTTPResponse elsewhere = fakeSyncResponse(200, R"({"events": []})");
    elsewhere.url = QUrl(u"https://other.example.test/crm/api/v1/history"_s);
    // The server's code travels in unauthorized for 401 and in refused for 403 and 426, with
    // unknown in its place when the body names none. 1e30 is valid JSON but lies beyond the qint64
    // limit of about 9.2e18, and it must fail the page instead of being clamped.
    const QList<std::pair<SyncTransport::Result, ChangeHistoryClient::Result>> rows{
        {fakeSyncResponse(302), ChangeHistoryClientError::foreignOrigin()},
        {fakeSyncResponse(304), ChangeHistoryClientError::foreignOrigin()},
        {elsewhere, ChangeHistoryClientError::foreignOrigin()},
        {fakeSyncResponse(404, sideErrorBody("x")), ChangeHistoryClientError::notSupported()},
        {fakeSyncResponse(429), ChangeHistoryClientError::serverUnavailable()},
        {fakeSyncResponse(503), ChangeHistoryClientError::serverUnavailable()},
        {fakeSyncResponse(400), ChangeHistoryClientError::invalidResponse(400)},
        {fakeSyncResponse(418), ChangeHistoryClientError::invalidResponse(418)},
        {fakeSyncResponse(401, sideErrorBody("token_revoked")), ChangeHistoryClientError::unauthorized(u"token_revoked"_s)},
        {fakeSyncResponse(403, sideErrorBody("stale")), ChangeHistoryClientError::refused(u"stale"_s)},
        {fakeSyncResponse(403), ChangeHistoryClientError::refused(u"unknown"_s)},
        {fakeSyncResponse(426), ChangeHistoryClientError::refused(u"unknown"_s)},
        {fakeSyncResponse(200, R"({"events": [{"id": 1}]})"), ChangeHistoryClientError::invalidResponse(200)},
        {fakeSyncResponse(200, R"({"highWatermark": 1e30, "hasMore": false, "events": [],
                                   "cards": {"clients": {}, "pets": {}, "visits": {}, "tags": {}},
                                   "devices": {}})"),
         ChangeHistoryClientError::invalidResponse(200)},
        {SyncURLError::timedOut, ChangeHistoryClientError::offline()},
        {SyncURLError::cancelled, SyncCancellation()},
    };
    // A row uses one script entry and one send. A client that repeated the 503 would get
    // SyncURLError::unknown for its second send and put the later rows out of step with the
    // script.
    for (const auto &[answer, expected] : rows)
        EXPECT_EQ(page(answer), expected);
}

TEST_F(SideClientsTest, photoFetchUsesTheEntityTagAndReadsOutcomes)
{
    // The parameter after image/jpeg must not stop the type from matching, and the quotes are part
    // of the entity tag.
    const QMap<QString, QString> jpeg{{u"content-type"_s, u"image/jpeg; q=1"_s}, {u"etag"_s, u"\"v2\""_s}};
    // Binds the entity tag and returns the start function that photo() expects.
    const auto fetch = [](std::optional<QString> etag) {
        return [etag](const PetPhotoClient &client, auto done) { client.fetch(sidePetID, etag, done); };
    };
    using Fetched = PetPhotoClient::Result<PetPhotoFetch>;
    // A 404 is told apart by its error code: photo_not_found is an ordinary outcome without a
    // photo, pet_not_found is an error, and a body without a code is read as a server that lacks
    // the feature. A 304 is a valid answer here, unlike in the history client, and a 200 with an
    // empty body is refused even with the right headers.
    const QList<std::pair<SyncTransport::Result, Fetched>> rows{
        {fakeSyncResponse(200, "JPEG", jpeg), PetPhotoFetch{PetPhotoFetch::Kind::photo, "JPEG", u"\"v2\""_s}},
        {fakeSyncResponse(304), PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, std::nullopt}},
        {fakeSyncResponse(404, sideErrorBody("photo_not_found")), PetPhotoFetch{}},
        {fakeSyncResponse(404, sideErrorBody("pet_not_found")), PetPhotoClientError::petNotOnServer()},
        {fakeSyncResponse(404, "<html>"), PetPhotoClientError::notSupported()},
        {fakeSyncResponse(200, "JPEG", {{u"content-type"_s, u"IMAGE/JPEG"_s}}), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(200, "JPEG", {{u"content-type"_s, u"image/png"_s}}), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(200, {}, jpeg), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(301), PetPhotoClientError::foreignOrigin()},
        {fakeSyncResponse(302), PetPhotoClientError::foreignOrigin()},
        {fakeSyncResponse(503), PetPhotoClientError::serverUnavailable()},
        {SyncURLError::notConnectedToInternet, PetPhotoClientError::offline()},
        {SyncURLError::cancelled, SyncCancellation()},
    };
    for (const auto &[answer, expected] : rows)
        EXPECT_EQ(photo<PetPhotoFetch>(answer, fetch(u"W/\"v1\""_s)), expected);

    // This reference points into the transport's list, and the next photo() call appends to that
    // list and may move its elements, so it is read before that call.
    const SyncHTTPRequest &sent = transport->requests().first();
    // The path takes the id in upper case and without braces, though sidePetID is written in lower
    // case.
    EXPECT_EQ(sent.url.path(), u"/crm/api/v1/pets/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B/photo");
    EXPECT_EQ(sent.maxBodyBytes, 20 * 1024 * 1024);
    EXPECT_EQ(sent.headers.last(), (std::pair{u"If-None-Match"_s, u"W/\"v1\""_s}));
    photo<PetPhotoFetch>(fakeSyncResponse(304), fetch(std::nullopt));
    // Without an entity tag no If-None-Match is sent, and at protocol 3 the list ends without a
    // capabilities header.
    EXPECT_EQ(transport->requests().last().headers,
              (QList<std::pair<QString, QString>>{{u"Authorization"_s, u"Bearer token-1"_s},
                                                  {u"Accept"_s, u"image/jpeg"_s},
                                                  {u"X-CRM-Instance"_s, u"i-1"_s},
                                                  {u"X-CRM-Protocol"_s, u"3"_s}}));
}

TEST_F(SideClientsTest, photoUploadAndDeleteReadTheirAnswers)
{
    const auto upload = [](const PetPhotoClient &client, auto done) { client.upload(sidePetID, "JPEG", done); };
    using Uploaded = PetPhotoClient::Result<std::optional<QString>>;
    // The etag in the body wins over the header: with "b" and "h" both present the result is "b".
    // With neither, the upload still succeeds and yields an empty optional. stored must be the
    // JSON value true; false and the string "yes" are both refused.
    const QList<std::pair<SyncTransport::Result, Uploaded>> uploads{
        {fakeSyncResponse(200, R"({"stored": true, "etag": "\"b\""})", {{u"etag"_s, u"\"h\""_s}}), std::optional(u"\"b\""_s)},
        {fakeSyncResponse(200, R"({"stored": true})", {{u"etag"_s, u"\"h\""_s}}), std::optional(u"\"h\""_s)},
        {fakeSyncResponse(200, R"({"stored": true})"), std::optional<QString>()},
        {fakeSyncResponse(200, R"({"stored": false})"), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(200, R"({"stored": "yes"})"), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(200, "[]"), PetPhotoClientError::invalidResponse(200)},
        {fakeSyncResponse(413, sideErrorBody("photo_too_large")), PetPhotoClientError::rejected(u"photo_too_large"_s)},
        {fakeSyncResponse(422), PetPhotoClientError::rejected(u"unknown"_s)},
        {fakeSyncResponse(409, sideErrorBody("stale")), PetPhotoClientError::refused(u"stale"_s)},
        {fakeSyncResponse(401), PetPhotoClientError::unauthorized(u"unknown"_s)},
    };
    for (const auto &[answer, expected] : uploads)
        EXPECT_EQ(photo<std::optional<QString>>(answer, upload), expected);
    const SyncHTTPRequest &put = transport->requests().first();
    EXPECT_EQ(put.method, u"PUT");
    EXPECT_EQ(put.body, QByteArray("JPEG"));
    EXPECT_EQ(put.headers.last(), (std::pair{u"Content-Type"_s, u"image/jpeg"_s}));

    const auto remove = [](const PetPhotoClient &client, auto done) { client.remove(sidePetID, done); };
    EXPECT_EQ(photo<bool>(fakeSyncResponse(200, R"({"deleted": true})"), remove), PetPhotoClient::Result<bool>(true));
    // A 200 without a body reads as false and not as an error, while a redirect is still refused.
    EXPECT_EQ(photo<bool>(fakeSyncResponse(200), remove), PetPhotoClient::Result<bool>(false));
    EXPECT_EQ(photo<bool>(fakeSyncResponse(302), remove), PetPhotoClient::Result<bool>(PetPhotoClientError::foreignOrigin()));
    EXPECT_EQ(transport->requests().last().method, u"DELETE");
}

TEST_F(SideClientsTest, errorsCarryTheirGermanTexts)
{
    // The server's code appears in parentheses, and for stale a hint follows that asks the user to
    // synchronise first.
    EXPECT_EQ(ChangeHistoryClientError::refused(u"stale"_s).germanMessage(),
              u"Der Server hat die Anfrage abgelehnt (stale). Bitte zuerst „Jetzt synchronisieren“."_s);
    EXPECT_EQ(ChangeHistoryClientError::invalidResponse(418).germanMessage(), u"Unerwartete Antwort des Servers (418)."_s);
    EXPECT_EQ(PetPhotoClientError::invalidResponse(418).germanMessage(),
              u"Unerwartete Antwort des Servers (418). Das bisherige Foto bleibt erhalten."_s);
    // Both kinds share one text, so the message does not tell the user which of the two happened.
    EXPECT_EQ(PetPhotoClientError::offline().germanMessage(), PetPhotoClientError::serverUnavailable().germanMessage());
    EXPECT_EQ(PetPhotoClientError::rejected(u"too_big"_s).germanMessage(),
              u"Der Server hat das Foto nicht angenommen (too_big)."_s);
    EXPECT_EQ(ChangeHistoryClientError::foreignOrigin().germanMessage(), u"Antwort von einer fremden Adresse – abgelehnt."_s);
}

} // namespace
