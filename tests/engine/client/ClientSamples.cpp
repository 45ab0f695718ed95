/*
 * Builds the server's side of the identity proof for the client tests: one signing key, an
 * enrollment that carries its public half, and answers signed with it. honestProof() ties these
 * together by taking the nonce from the request, signing the text lines for it and packing members
 * and signature into a 200 answer. provenEndpoint() runs that exchange through a scripted
 * transport and hands the fixtures the ProvenSyncEndpoint they start from.
 */
#include "ClientSamples.h"

#include "FakeSyncTransport.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "platform/UserDefaults.h"
#include "engine/client/VelmoServerIdentity.h"
#include "sync/enrollment/SigningPublicKey.h"

using namespace Qt::StringLiterals;

namespace clientSamples {

const TestSyncSigningKey &serverKey()
{
    // One key for the whole process, created on the first call, so the public key in enrollment()
    // and the signatures from honestProof() belong together.
    static const TestSyncSigningKey key;
    return key;
}

VelmoEnrollment enrollment()
{
    VelmoEnrollment record;
    record.apiBaseURL = u"https://sync.example.test/crm/api/v1/"_s;
    record.environment = u"test"_s;
    record.installationID = u"0d7c1f0e-8a51-4a3e-9f61-3f1c2b4d5e60"_s;
    record.organisationID = u"1e8d2a1f-9b62-4b4f-8a72-4a2d3c5e6f71"_s;
    record.datasetID = u"2f9e3b2a-ac73-4c5a-9b83-5b3e4d6f7a82"_s;
    record.signingKey = serverKey().publicKeyBase64();
    record.signingKeyFingerprint = SigningPublicKey::fingerprint(serverKey().publicKey());
    record.salonName = u"Salon Pfote"_s;
    record.deviceLabel = u"Empfang"_s;
    record.deviceID = u"device-1"_s;
    return record;
}

QString tag()
{
    return QString(UserDefaults::identityProofFormatTag.defaultValue);
}

JSONValue proofMembers(const VelmoEnrollment &enrollment, const QString &nonce, const QString &issuedAt)
{
    return JsonObjectWriter()
        .setInt(u"version", 1)
        .setString(u"service", u"crm"_s)
        .setString(u"apiBaseUrl", enrollment.apiBaseURL)
        .setString(u"environment", enrollment.environment)
        .setString(u"installationId", enrollment.installationID)
        .setString(u"organisationId", enrollment.organisationID)
        .setString(u"datasetId", enrollment.datasetID)
        .setInt(u"protocol", 5)
        .setString(u"nonce", nonce)
        .setString(u"issuedAt", issuedAt)
        .setString(u"keyFingerprint", enrollment.signingKeyFingerprint)
        .toValue();
}

SyncHTTPResponse proofResponse(const JSONValue &proof, const QByteArray &signature)
{
    JsonObjectWriter answer;
    answer.setValue(u"proof", proof).setString(u"signature", QString::fromLatin1(signature.toBase64()));
    SyncHTTPResponse response;
    response.status = 200;
    response.body = answer.toJson();
    return response;
}

QString nonceOf(const SyncHTTPRequest &request)
{
    return JsonObjectReader::parse(request.body.value_or(QByteArray())).requireString(u"nonce");
}

SyncTransport::Result honestProof(const SyncHTTPRequest &request)
{
    const QString nonce = nonceOf(request);
    const QString issuedAt = u"2026-03-01T09:30:00Z"_s;
    // The signature covers these lines, not the JSON, so they must be built from the same
    // enrollment, nonce and issuedAt as the proof members below.
    const QByteArray lines =
        VelmoServerIdentity::signedLines(tag(), enrollment(), nonce, issuedAt).toUtf8();
    return proofResponse(proofMembers(enrollment(), nonce, issuedAt), serverKey().sign(lines));
}

ProvenSyncEndpoint provenEndpoint()
{
    auto transport = std::make_shared<FakeSyncTransport>();
    transport->script(&honestProof);
    Outcome<SyncClientResult<ProvenSyncEndpoint>> outcome;
    VelmoServerIdentity::verify(enrollment(), transport, tag(), outcome.done());
    // std::get throws std::bad_variant_access if verification ended in an error or a cancellation,
    // so a broken proof shows up here and not in a later request.
    return std::get<ProvenSyncEndpoint>(outcome.wait());
}

} // namespace clientSamples
