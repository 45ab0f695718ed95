/*
 * Checks that a server holds the enrollment's signing key before handing out a ProvenSyncEndpoint.
 * verify() posts a fresh nonce, then tests the answer in a fixed order: transport error, origin,
 * availability, readable statement, matching fields and finally the signature. The signed text is
 * rebuilt locally by signedLines() from the enrollment and the nonce, with just the issue time
 * taken from the answer. The format tag is the caller's to supply, and formatTag() reads it from
 * the defaults.
 */
#include "engine/client/VelmoServerIdentity.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/StrictBase64.h"
#include "base/time/IsoInstant.h"
#include "platform/UserDefaults.h"
#include "engine/client/SyncCancelHandle.h"
#include "engine/client/SyncSteps.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QStringList>

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype identityProofTagLength = 25;
constexpr qsizetype identityProofSignatureSize = 64;
// Used both to compare the answer and to build the signed lines, so the two cannot drift apart.
constexpr qint64 identityProofProtocol = 5;

// The statement of a readable answer; compared with the enrollment only after all of it read.
struct IdentityProofAnswer
{
    qint64 version = 0;
    QString service;
    QString apiBaseUrl;
    QString environment;
    QString installationId;
    QString organisationId;
    QString datasetId;
    qint64 protocol = 0;
    QString nonce;
    QString issuedAt;
    QString keyFingerprint;
    QString signature;
};

// Reads the whole answer or nothing: one missing or wrongly typed field throws DecodingError and
// gives nullopt. The signature stands beside the "proof" object, not inside it.
std::optional<IdentityProofAnswer> identityProofRead(const QByteArray &body)
{
    try {
        const JsonObjectReader answer = JsonObjectReader::parse(body);
        const JsonObjectReader proof = answer.requireObject(u"proof");
        IdentityProofAnswer read;
        read.version = proof.requireInt64(u"version");
        read.service = proof.requireString(u"service");
        read.apiBaseUrl = proof.requireString(u"apiBaseUrl");
        read.environment = proof.requireString(u"environment");
        read.installationId = proof.requireString(u"installationId");
        read.organisationId = proof.requireString(u"organisationId");
        read.datasetId = proof.requireString(u"datasetId");
        read.protocol = proof.requireInt64(u"protocol");
        read.nonce = proof.requireString(u"nonce");
        read.issuedAt = proof.requireString(u"issuedAt");
        read.keyFingerprint = proof.requireString(u"keyFingerprint");
        read.signature = answer.requireString(u"signature");
        return read;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Compares text exactly, so a trailing slash or another letter case in apiBaseUrl is a mismatch.
// issuedAt only has to parse; what ties the answer to this request is the nonce.
bool identityProofMatches(const IdentityProofAnswer &proof, const VelmoEnrollment &enrollment,
                          const QString &nonce)
{
    return proof.version == 1 && proof.service == u"crm" && proof.apiBaseUrl == enrollment.apiBaseURL
        && proof.environment == enrollment.environment
        && proof.installationId == enrollment.installationID
        && proof.organisationId == enrollment.organisationID
        && proof.datasetId == enrollment.datasetID && proof.protocol == identityProofProtocol
        && proof.nonce == nonce && proof.keyFingerprint == enrollment.signingKeyFingerprint
        && IsoInstant::parse(proof.issuedAt).has_value();
}

// Nothing on failure; a reason code when the answer does not prove the server's identity.
std::optional<QString> identityProofRefusal(const SyncHTTPResponse &response,
                                            const VelmoEnrollment &enrollment,
                                            const QString &formatTag, const QString &nonce)
{
    // verify() has already turned 429 and 500 upwards into serverUnavailable, so what ends here is
    // for example a 404 or a 302.
    if (response.status != 200)
        return u"proof_unreadable"_s;
    const std::optional<IdentityProofAnswer> proof = identityProofRead(response.body);
    if (!proof)
        return u"proof_unreadable"_s;
    // Runs before the signature check, so a statement about another installation is reported as a
    // mismatch whatever its signature.
    if (!identityProofMatches(*proof, enrollment, nonce))
        return u"proof_mismatch"_s;
    const std::optional<QByteArray> key = SigningPublicKey::decode(enrollment.signingKey);
    const std::optional<QByteArray> signature = StrictBase64::decode(proof->signature);
    // An enrollment key that does not decode is reported the same way as a bad signature, and the
    // size is settled before verify() sees the bytes.
    if (!key || !signature || signature->size() != identityProofSignatureSize)
        return u"signature_invalid"_s;
    // Built from the expected values rather than from the received JSON, so field order and
    // spacing in the answer do not matter.
    const QByteArray message =
        VelmoServerIdentity::signedLines(formatTag, enrollment, nonce, proof->issuedAt).toUtf8();
    if (!SigningPublicKey::verify(*key, message, *signature))
        return u"signature_invalid"_s;
    return std::nullopt;
}

} // namespace

std::shared_ptr<SyncCancelHandle> VelmoServerIdentity::verify(
    const VelmoEnrollment &enrollment, const std::shared_ptr<SyncTransport> &transport,
    const QString &formatTag, Done done)
{
    auto handle = std::make_shared<SyncCancelHandle>();
    const SyncEndpoint endpoint = SyncEndpoint::fromEnrollment(enrollment);
    // May throw when no random bytes are available; nothing has been sent by then and `done` is
    // not called.
    const QString nonce = makeNonce();

    SyncHTTPRequest request;
    request.method = u"POST"_s;
    request.url = endpoint.url(u"/api/v1/identity-proof"_s);
    request.headers = {{u"Content-Type"_s, u"application/json"_s},
                       {u"Accept"_s, u"application/json"_s}};
    request.body = JsonObjectWriter().setString(u"nonce", nonce).toJson();

    // The callback owns copies of everything it compares with, since it may run after verify() has
    // returned.
    SyncSteps::send(*transport, request, handle,
                    [endpoint, request, formatTag, nonce, done = std::move(done)](
                        SyncTransport::Result result) {
        if (const auto *error = std::get_if<SyncURLError>(&result)) {
            done(syncClientFailure<ProvenSyncEndpoint>(*error));
            return;
        }
        const SyncHTTPResponse &response = std::get<SyncHTTPResponse>(result);
        // Checked before the status, so a 503 from another host is foreignOrigin and not
        // serverUnavailable.
        if (!endpoint.isSameOrigin(response.url.value_or(request.url))) {
            done(SyncClientError::foreignOrigin());
            return;
        }
        // An overloaded or failing server says nothing about its identity, so this is kept apart
        // from a rejection; no retry time is passed on.
        if (response.status == 429 || response.status >= 500) {
            done(SyncClientError::serverUnavailable(response.status, std::nullopt));
            return;
        }
        // Dereferencing the enrollment holds because fromEnrollment() always sets it.
        if (const std::optional<QString> reason =
                identityProofRefusal(response, *endpoint.enrollment, formatTag, nonce)) {
            done(SyncClientError::serverIdentityRejected(*reason));
            return;
        }
        done(ProvenSyncEndpoint(endpoint));
    });
    return handle;
}

// The labels, their order and the line feeds are part of the signed bytes; a change to one of them
// makes the server's signatures fail to verify.
QString VelmoServerIdentity::signedLines(const QString &formatTag,
                                         const VelmoEnrollment &enrollment, const QString &nonce,
                                         const QString &issuedAt)
{
    return QStringList{formatTag,
                       u"apiBaseUrl:"_s + enrollment.apiBaseURL,
                       u"environment:"_s + enrollment.environment,
                       u"installationId:"_s + enrollment.installationID,
                       u"organisationId:"_s + enrollment.organisationID,
                       u"datasetId:"_s + enrollment.datasetID,
                       u"protocol:"_s + QString::number(identityProofProtocol),
                       u"nonce:"_s + nonce,
                       u"issuedAt:"_s + issuedAt}
        .join(u'\n');
}

QString VelmoServerIdentity::formatTag(const UserDefaults &defaults)
{
    const QString tag = defaults.value(UserDefaults::identityProofFormatTag);
    // Accepts 0x20 to 0x7e, which keeps out a line feed that would add a line to the signed text.
    const bool ascii = std::all_of(tag.cbegin(), tag.cend(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    // A tag of 24 characters, or one with an umlaut, is replaced by the default without an error.
    if (tag.size() != identityProofTagLength || !ascii)
        return QString(UserDefaults::identityProofFormatTag.defaultValue);
    return tag;
}

QString VelmoServerIdentity::makeNonce()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // Without fresh randomness a nonce could repeat, which would let an old proof pass.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the identity proof nonce");
    // 32 bytes are ten groups of three (40 characters) and two bytes over (3 more), hence 43 once
    // the "=" is left off.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
