/*
 * Plays a salon's sync API on a test server: the constructor registers the routes, and the methods
 * behind them answer. An invitation made by invitationPayload() is redeemed once by pair(), which
 * registers the device with the dataset if one is served. session(), push() and changes() then
 * answer from that dataset and want a known token; without a dataset they give fixed answers that
 * store nothing. Proof, invitation and pairing name the same salon through enrollment() and the
 * shared constants.
 */
#include "support/sync/TestSalonServer.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/time/IsoInstant.h"
#include "platform/UserDefaults.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSyncCertificates.h"
#include "support/sync/TestSyncServer.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/protocol/PushOperation.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

namespace {

// The fixed answers agree on this value: the session announces it, the one change event has it as
// its cursor, and pushed operations continue at 43.
constexpr qint64 salonHighWatermark = 42;
const QString salonEnvironment = u"test"_s;
const QString salonInstallationID = u"5b0e6c1d-7f2a-4c3b-9d4e-1a2b3c4d5e6f"_s;
const QString salonOrganisationID = u"6c1f7d2e-8a3b-4d4c-8e5f-2b3c4d5e6f70"_s;
const QString salonDatasetID = u"7d2a8e3f-9b4c-4e5d-9f60-3c4d5e6f7081"_s;
// Servers stamp proofs with their clock; a fixed stamp keeps the answers repeatable.
const QString salonIssuedAt = u"2026-03-01T09:30:00Z"_s;

TestSyncResponse salonError(int status, const QString &code)
{
    return TestSyncResponse::json(status, JsonObjectWriter()
                                              .setObject(u"error", JsonObjectWriter().setString(u"code", code))
                                              .toJson());
}

TestSyncResponse salonAnswer(const JsonObjectWriter &answer)
{
    return TestSyncResponse::json(200, answer.toJson());
}

// Does not catch the DecodingError of a malformed body; identityProof(), pair(), session() and
// push() turn it into a 400.
JsonObjectReader salonBody(const TestSyncRequest &request)
{
    return JsonObjectReader::parse(request.body);
}

// Device and watermark are parameters because they differ between the fixed session and a served
// dataset; the salon's identity is the same in both.
QByteArray salonSessionAnswer(qint64 version, const QList<qint64> &schemas, const QStringList &features,
                              const TestSalonDataset::Device &device, qint64 highWatermark)
{
    return JsonObjectWriter()
        .setString(u"environment", salonEnvironment)
        .setInt(u"protocolVersion", version)
        .setString(u"instanceID", QString(TestSalonServer::instanceID))
        .setString(u"datasetID", salonDatasetID)
        .setInt(u"epoch", 1)
        .setString(u"deviceID", device.deviceID)
        .setString(u"deviceLabel", device.label)
        .setIntArray(u"payloadSchemas", schemas)
        .setInt(u"highWatermark", highWatermark)
        .setStringArray(u"features", features)
        .toJson();
}

// 32 random bytes as Base64URL: the form of invitation secrets.
QString salonSecret()
{
    // fillRange() counts in quint32 units, so 32 bytes are 8 numbers. Without padding the text is
    // 43 characters long.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

TestSalonServer::TestSalonServer(TestSyncServer &server, const TestSyncCertificates &certificates)
    : m_server(server), m_anchor(TestSyncCertificates::sha256(certificates.ca()))
{
    // A generic lambda, since const and non-const handlers have different pointer types. Each
    // route holds `this`, so the object must keep its address and outlive the last request the
    // server passes on.
    const auto serve = [this](auto answer) {
        return [this, answer](const TestSyncRequest &request) { return (this->*answer)(request); };
    };
    m_server.route(u"POST"_s, u"/api/v1/identity-proof"_s, serve(&TestSalonServer::identityProof));
    m_server.route(u"POST"_s, u"/api/v1/pair"_s, serve(&TestSalonServer::pair));
    m_server.route(u"POST"_s, u"/api/v1/session"_s, serve(&TestSalonServer::session));
    m_server.route(u"POST"_s, u"/api/v1/push"_s, serve(&TestSalonServer::push));
    m_server.route(u"GET"_s, u"/api/v1/changes"_s, serve(&TestSalonServer::changes));
    m_server.route(u"GET"_s, u"/api/v1/history"_s, serve(&TestSalonServer::history));
}

// Invitations, the proof and the pair answer take the base URL from here, so they agree on it; the
// TLS anchor is the hash of the test CA.
VelmoEnrollment TestSalonServer::enrollment() const
{
    VelmoEnrollment enrollment;
    enrollment.apiBaseURL = m_server.url(u"/api/v1/"_s).toString();
    enrollment.environment = salonEnvironment;
    enrollment.installationID = salonInstallationID;
    enrollment.organisationID = salonOrganisationID;
    enrollment.datasetID = salonDatasetID;
    enrollment.signingKey = m_key.publicKeyBase64();
    enrollment.signingKeyFingerprint = SigningPublicKey::fingerprint(m_key.publicKey());
    enrollment.tlsAnchorSHA256 = {m_anchor};
    enrollment.salonName = u"Salon Pfote"_s;
    enrollment.deviceLabel = u"Empfang"_s;
    return enrollment;
}

// Each call makes and stores a new ID and secret, so two calls for one invitee give two
// invitations that can each be redeemed.
JSONValue TestSalonServer::invitationPayload(const Invitee &invitee)
{
    const QString invitationID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString secret = salonSecret();
    m_invitations.insert(invitationID, {secret, invitee});
    const VelmoEnrollment server = enrollment();
    return JsonObjectWriter()
        .setInt(u"v", 1)
        .setString(u"service", u"crm"_s)
        .setString(u"apiBaseUrl", server.apiBaseURL)
        .setString(u"environment", server.environment)
        .setString(u"installationId", server.installationID)
        .setString(u"organisationId", server.organisationID)
        .setString(u"datasetId", server.datasetID)
        .setString(u"signingKey", server.signingKey)
        .setString(u"signingKeyFingerprint", server.signingKeyFingerprint)
        .setStringArray(u"tlsAnchorSHA256", server.tlsAnchorSHA256)
        .setString(u"invitationId", invitationID)
        .setString(u"secret", secret)
        .setString(u"expiresAt", IsoInstant::format(invitee.expiresAt))
        .setString(u"salonName", server.salonName)
        .setString(u"deviceLabel", invitee.deviceLabel)
        .toValue();
}

// Encodes any payload and registers nothing, so an altered payload can be turned into a code too;
// pair() knows the IDs that invitationPayload() stored.
QString TestSalonServer::invitationCode(const JSONValue &payload)
{
    return u"VelmoCRM1."_s
        + QString::fromLatin1(payload.encoded().toBase64(QByteArray::Base64UrlEncoding
                                                         | QByteArray::OmitTrailingEquals));
}

QString TestSalonServer::invitationCode(const Invitee &invitee)
{
    return invitationCode(invitationPayload(invitee));
}

// Returns one code per label, in the same order. The devices are not known to the dataset yet:
// pair() adds each one when its code is redeemed, and until then its token gets a 401.
QStringList TestSalonServer::openToDevices(TestSalonDataset &dataset, const QStringList &labels)
{
    // Must happen before the codes are redeemed, because pair() registers devices with the dataset
    // that is served at that moment.
    serveDataset(dataset);
    // What the soak serves: every kind of record syncs, none waits for the server.
    setFeatures({u"tags"_s, u"tagDeletion"_s, u"trash"_s, u"visitCareProducts"_s,
                 u"visitClipperBlades"_s});
    QStringList codes;
    for (const QString &label : labels) {
        codes.append(invitationCode(Invitee{label, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                            salonSecret(), QDateTime::currentDateTimeUtc().addDays(7)}));
    }
    return codes;
}

// The three methods share photo(), which tells them apart by request.method and stores by path, so
// the path made here also keeps the pets' photos apart.
void TestSalonServer::servePhotosOf(const QUuid &petID)
{
    const QString path = u"/api/v1/pets/"_s + petID.toString(QUuid::WithoutBraces).toUpper() + u"/photo"_s;
    for (const QString &method : {u"GET"_s, u"PUT"_s, u"DELETE"_s})
        m_server.route(method, path, [this](const TestSyncRequest &request) { return photo(request); });
}

// The answer for a fixed device at watermark 42, as session() gives it when no dataset is served.
QByteArray TestSalonServer::sessionAnswer(qint64 version, const QList<qint64> &schemas,
                                          const QStringList &features)
{
    return salonSessionAnswer(version, schemas, features, {u"device-empfang"_s, u"Empfang"_s},
                              salonHighWatermark);
}

TestSyncResponse TestSalonServer::identityProof(const TestSyncRequest &request) const
{
    QString nonce;
    try {
        nonce = salonBody(request).requireString(u"nonce");
    } catch (const DecodingError &) {
        return salonError(400, u"bad_request"_s);
    }
    // The server's own statement: each line it signs is also a member of the proof.
    const QList<std::pair<QString, JSONValue>> statement{
        {u"apiBaseUrl"_s, JSONValue::fromString(enrollment().apiBaseURL)},
        {u"environment"_s, JSONValue::fromString(salonEnvironment)},
        {u"installationId"_s, JSONValue::fromString(salonInstallationID)},
        {u"organisationId"_s, JSONValue::fromString(salonOrganisationID)},
        {u"datasetId"_s, JSONValue::fromString(salonDatasetID)},
        {u"protocol"_s, JSONValue::fromInt(5)},
        {u"nonce"_s, JSONValue::fromString(nonce)},
        {u"issuedAt"_s, JSONValue::fromString(salonIssuedAt)},
    };
    // The signed text is the format tag, then one key:value line per entry in the order of the
    // statement, joined by line feeds with none at the end. Moving, adding or renaming an entry
    // changes the signed bytes.
    QStringList lines{QString(UserDefaults::identityProofFormatTag.defaultValue)};
    JsonObjectWriter proof;
    proof.setInt(u"version", 1)
        .setString(u"service", u"crm"_s)
        .setString(u"keyFingerprint", SigningPublicKey::fingerprint(m_key.publicKey()));
    for (const auto &[key, value] : statement) {
        // Entries have to be strings or integers, because asInt() is dereferenced without a check.
        // This gives lines such as environment:test and protocol:5.
        const QString text = value.asString() ? *value.asString() : QString::number(*value.asInt());
        lines.append(key + u':' + text);
        proof.setValue(key, value);
    }
    const QByteArray signature = m_key.sign(lines.join(u'\n').toUtf8());
    return salonAnswer(JsonObjectWriter()
                           .setObject(u"proof", std::move(proof))
                           .setString(u"signature", QString::fromLatin1(signature.toBase64())));
}

TestSyncResponse TestSalonServer::pair(const TestSyncRequest &request)
{
    QString invitationID;
    QString secret;
    try {
        const JsonObjectReader body = salonBody(request);
        invitationID = body.requireString(u"invitationId");
        secret = body.requireString(u"secret");
    } catch (const DecodingError &) {
        return salonError(400, u"bad_request"_s);
    }
    const auto invitation = m_invitations.find(invitationID);
    // An unknown ID, a used invitation and a wrong secret give the same answer, so a test cannot
    // tell them apart by the code.
    if (invitation == m_invitations.end() || invitation->redeemed || invitation->secret != secret)
        return salonError(403, u"invitation_invalid"_s);
    // Marks the invitation as used, so a second request with the same ID and secret gets the 403.
    invitation->redeemed = true;
    ++m_redeemed;
    const Invitee &invitee = invitation->invitee;
    // Without a dataset at this point the device is registered nowhere, and a dataset served later
    // does not learn its token from this pairing.
    if (m_dataset)
        m_dataset->addDevice(invitee.token, invitee.deviceID, invitee.deviceLabel);
    const VelmoEnrollment server = enrollment();
    return TestSyncResponse::json(201, JsonObjectWriter()
                                           .setString(u"token", invitee.token)
                                           .setString(u"deviceId", invitee.deviceID)
                                           .setString(u"deviceLabel", invitee.deviceLabel)
                                           .setString(u"apiBaseUrl", server.apiBaseURL)
                                           .setString(u"environment", server.environment)
                                           .setString(u"installationId", server.installationID)
                                           .setString(u"organisationId", server.organisationID)
                                           .setString(u"datasetId", server.datasetID)
                                           .toJson());
}

TestSyncResponse TestSalonServer::session(const TestSyncRequest &request) const
{
    qint64 offered = 0;
    QList<qint64> schemas;
    try {
        const JsonObjectReader offer = salonBody(request);
        offered = offer.requireInt64(u"protocolVersion");
        schemas = offer.requireInt64Array(u"payloadSchemas");
    } catch (const DecodingError &) {
        return salonError(400, u"bad_request"_s);
    }
    // Only a version above the maximum is refused; a lower one is accepted, and the offered
    // version and schemas are echoed as the agreed ones.
    if (offered > m_maxProtocol)
        return salonError(426, u"protocol_unsupported"_s);
    // The fixed session does not look at the bearer token.
    if (!m_dataset)
        return TestSyncResponse::json(200, sessionAnswer(offered, schemas, m_features));
    const std::optional<TestSalonDataset::Device> device = m_dataset->deviceOf(request);
    if (!device)
        return salonError(401, u"device_unknown"_s);
    return TestSyncResponse::json(200, salonSessionAnswer(offered, schemas, m_features, *device,
                                                          m_dataset->head()));
}

// Three operations get three equal results, which carry no operationID. A malformed body is not
// caught here and its DecodingError reaches the caller.
TestSyncResponse TestSalonServer::refusedPush(const TestSyncRequest &request)
{
    const qsizetype sent = salonBody(request).requireObjectArray(u"operations").size();
    const QList<JsonObjectWriter> results(sent, JsonObjectWriter()
                                                    .setString(u"status", u"rejected"_s)
                                                    .setString(u"code", u"invalid"_s)
                                                    .setString(u"field", u"displayName"_s));
    return TestSyncResponse::json(200, JsonObjectWriter().setObjectArray(u"results", results).toJson());
}

// Needs a served dataset. Operations are handled one at a time in the order sent: those `refuses`
// returns nothing for go to the dataset, the others get the refusal and never reach it, so the
// results line up with the operations.
TestSyncResponse TestSalonServer::pushRefusing(const TestSyncRequest &request,
                                              const Refuses &refuses) const
{
    QList<JsonObjectReader> operations;
    try {
        operations = salonBody(request).requireObjectArray(u"operations");
    } catch (const DecodingError &) {
        return salonError(400, u"bad_request"_s);
    }
    JSONValue::Array results;
    for (const JsonObjectReader &json : std::as_const(operations)) {
        std::optional<Refusal> refusal;
        PushOperation operation;
        // The callback runs inside the try as well, so a DecodingError it throws while looking
        // into the operation also becomes a 400.
        try {
            operation = PushOperation::fromJson(json);
            refusal = refuses(operation);
        } catch (const DecodingError &) {
            return salonError(400, u"bad_request"_s);
        }
        if (!refusal) {
            // The copy keeps the headers, from which the dataset finds the device; the body is cut
            // down to this operation. Each copy counts as a push of its own, so a
            // setTakesPerPush() limit of 2 holds nothing back here.
            TestSyncRequest one = request;
            one.body = JSONValue::fromObject({{u"operations"_s, JSONValue::fromArray({json.value()})}}).encoded();
            const TestSyncResponse answered = m_dataset->push(one);
            // An error such as an unknown device ends the whole push; operations applied before it
            // stay applied.
            if (answered.status != 200)
                return answered;
            results.append(JsonObjectReader::parse(answered.body).requireObjectArray(u"results").at(0).value());
            continue;
        }
        JsonObjectWriter result;
        result.setUuid(u"operationID", operation.operationID)
            .setString(u"status", refusal->status)
            .setString(u"code", refusal->code)
            .setString(u"field", refusal->field);
        const std::optional<TestSalonDataset::Record> kept =
            m_dataset->record(enumRawValue(operation.entityType), operation.entityID);
        // The copy is sent when the refusal asks for it and a record exists that is not purged,
        // trimmed by sentTo() as in the dataset's own conflicts.
        if (refusal->withServerCopy && kept && !kept->purged)
            result.setInt(u"serverRevision", kept->revision)
                .setValue(u"serverEntity", m_dataset->sentTo(request, kept->entityType, kept->entity));
        results.append(result.toValue());
    }
    return TestSyncResponse::json(200, JSONValue::fromObject({{u"results"_s, JSONValue::fromArray(std::move(results))}}).encoded());
}

TestSyncResponse TestSalonServer::push(const TestSyncRequest &request) const
{
    if (m_dataset)
        return m_dataset->push(request);
    QList<JsonObjectWriter> results;
    try {
        for (const JsonObjectReader &operation : salonBody(request).requireObjectArray(u"operations")) {
            // The first operation gets 43, the second 44, for revision and cursor alike. Nothing
            // is kept, so the next push starts at 43 again.
            const qint64 next = salonHighWatermark + results.size() + 1;
            results.append(JsonObjectWriter()
                               .setString(u"operationID", operation.requireString(u"operationID"))
                               .setString(u"status", u"applied"_s)
                               .setInt(u"revision", next)
                               .setInt(u"cursor", next));
        }
    } catch (const DecodingError &) {
        return salonError(400, u"bad_request"_s);
    }
    return salonAnswer(JsonObjectWriter().setObjectArray(u"results", std::move(results)));
}

TestSyncResponse TestSalonServer::changes(const TestSyncRequest &request) const
{
    if (m_dataset)
        return m_dataset->changes(request);
    // The same event for every request, whatever after and limit say. Its cursor equals both
    // watermark and nextCursor, and hasMore is false, so a client that pages is done after one
    // answer.
    const JsonObjectWriter event = JsonObjectWriter()
                                       .setInt(u"cursor", salonHighWatermark)
                                       .setString(u"entityType", u"pet"_s)
                                       .setString(u"entityID", u"8E3B9F4A-AC5D-4F6E-8071-4D5E6F708192"_s)
                                       .setInt(u"revision", 3)
                                       .setString(u"operation", u"update"_s)
                                       .setString(u"operationID", u"9F4CA05B-BD6E-4071-9182-5E6F708192A3"_s)
                                       .setString(u"originDeviceID", u"device-salon-2"_s)
                                       .setStringArray(u"changedFields", {u"name"_s})
                                       .setInt(u"payloadSchemaVersion", 5)
                                       .setString(u"recordedAt", salonIssuedAt)
                                       .setObject(u"entity", JsonObjectWriter().setString(u"name", u"Bello"_s));
    return salonAnswer(JsonObjectWriter()
                           .setInt(u"highWatermark", salonHighWatermark)
                           .setInt(u"nextCursor", salonHighWatermark)
                           .setBool(u"hasMore", false)
                           .setObjectArray(u"events", {event}));
}

TestSyncResponse TestSalonServer::history(const TestSyncRequest &) const
{
    const JsonObjectWriter event = JsonObjectWriter()
                                       .setInt(u"cursor", 18)
                                       .setString(u"recordedAt", u"2025-03-01T09:30:00Z"_s)
                                       .setString(u"deviceID", u"dev-empfang"_s)
                                       .setString(u"entityType", u"visit"_s)
                                       .setString(u"entityID", u"v-1"_s)
                                       .setInt(u"revision", 2)
                                       .setString(u"operation", u"update"_s)
                                       .setString(u"action", u"update"_s)
                                       .setObjectArray(u"fields", {})
                                       .setObject(u"context", JsonObjectWriter());
    const JsonObjectWriter cards = JsonObjectWriter()
                                       .setObject(u"clients", JsonObjectWriter())
                                       .setObject(u"pets", JsonObjectWriter())
                                       .setObject(u"visits", JsonObjectWriter())
                                       .setObject(u"tags", JsonObjectWriter());
    // The key must match the event's deviceID, so that the label can be found for it.
    const JsonObjectWriter devices = JsonObjectWriter().setObject(
        u"dev-empfang", JsonObjectWriter().setString(u"kind", u"device"_s).setString(u"label", u"Empfang"_s));
    // hasMore is true and nextBefore is 17, one below the event's cursor, so a client sees a
    // further page to ask for; the request is not read, so asking gives the same page again.
    return salonAnswer(JsonObjectWriter()
                           .setInt(u"highWatermark", 18)
                           .setBool(u"hasMore", true)
                           .setInt(u"nextBefore", 17)
                           .setObjectArray(u"events", {event})
                           .setObject(u"cards", cards)
                           .setObject(u"devices", devices));
}

TestSyncResponse TestSalonServer::photo(const TestSyncRequest &request)
{
    if (request.method == u"PUT") {
        // startsWith() lets parameters after the type pass. A missing header reads as an empty
        // string, so it is refused like an empty body.
        if (!request.headers.value(u"content-type"_s).startsWith(u"image/jpeg") || request.body.isEmpty())
            return salonError(415, u"not_a_jpeg"_s);
        // The ETag is the raised counter in double quotes, so after "4" comes "5". The counter is
        // shared by all pets and DELETE leaves it alone, so a new upload does not reuse an earlier
        // ETag.
        const Photo photo{request.body, '"' + QByteArray::number(++m_photoVersion) + '"'};
        m_photos.insert(request.path, photo);
        return salonAnswer(JsonObjectWriter().setBool(u"stored", true).setString(u"etag", QString::fromLatin1(photo.etag)));
    }
    // Deleting a photo that is not there is no error: the answer is still 200, with deleted set to
    // false.
    if (request.method == u"DELETE")
        return salonAnswer(JsonObjectWriter().setBool(u"deleted", m_photos.remove(request.path) > 0));
    const auto stored = m_photos.constFind(request.path);
    if (stored == m_photos.cend())
        return salonError(404, u"photo_not_found"_s);
    // Compared as one whole text with its quotes, so a list of ETags or * does not match. A match
    // answers 304 and leaves the photo out.
    if (request.headers.value(u"if-none-match"_s) == QString::fromLatin1(stored->etag)) {
        TestSyncResponse unchanged;
        unchanged.status = 304;
        return unchanged.withHeader("ETag", stored->etag);
    }
    TestSyncResponse found;
    found.body = stored->jpeg;
    return found.withHeader("Content-Type", "image/jpeg").withHeader("ETag", stored->etag);
}
