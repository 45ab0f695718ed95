/*
 * Turns a pasted code into an invitation, or throws a VelmoEnrollmentError that says which rule
 * failed. The text passes a prefix and length check, is decoded from Base64URL and JSON into a
 * plain payload, and only then has its values checked one by one and copied into the result. The
 * order of these checks decides which error a code with several faults reports. The address and
 * anchor checks are the same ones the enrollment store applies when it loads a file.
 */
#include "sync/enrollment/VelmoInvitation.h"

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "base/time/IsoInstant.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoBase64URL.h"
#include "sync/enrollment/VelmoEnrollmentError.h"

#include <QtCore/QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using InvitationFailure = VelmoEnrollmentError::Kind;

constexpr QStringView invitationPrefix = u"VelmoCRM1.";
// Counts UTF-16 units of the trimmed text including the ten of the prefix, which leaves at most
// 4085 for the encoded part.
constexpr qsizetype invitationMaxLength = 4095;

// The fifteen keys of the code's payload, read before any rule is checked.
struct InvitationPayload
{
    qint64 version = 0;
    QString service;
    QString apiBaseUrl;
    QString environment;
    QString installationId;
    QString organisationId;
    QString datasetId;
    QString signingKey;
    QString signingKeyFingerprint;
    QStringList tlsAnchorSHA256;
    QString invitationId;
    QString secret;
    QString expiresAt;
    QString salonName;
    QString deviceLabel;

    // Reads every key before the version is looked at, so a code that lacks one of them fails as
    // malformed whatever version it names.
    static InvitationPayload fromJson(const JsonObjectReader &object)
    {
        return {
            .version = object.requireInt64(u"v"),
            .service = object.requireString(u"service"),
            .apiBaseUrl = object.requireString(u"apiBaseUrl"),
            .environment = object.requireString(u"environment"),
            .installationId = object.requireString(u"installationId"),
            .organisationId = object.requireString(u"organisationId"),
            .datasetId = object.requireString(u"datasetId"),
            .signingKey = object.requireString(u"signingKey"),
            .signingKeyFingerprint = object.requireString(u"signingKeyFingerprint"),
            .tlsAnchorSHA256 = object.requireStringArray(u"tlsAnchorSHA256"),
            .invitationId = object.requireString(u"invitationId"),
            .secret = object.requireString(u"secret"),
            .expiresAt = object.requireString(u"expiresAt"),
            .salonName = object.requireString(u"salonName"),
            .deviceLabel = object.requireString(u"deviceLabel"),
        };
    }
};

// Throws unless the condition holds, so the lines after a call may rely on it, for example to
// dereference an optional it has tested.
void invitationRequire(bool holds, InvitationFailure failure)
{
    if (!holds)
        throw VelmoEnrollmentError(failure);
}

// Bad Base64URL, bad JSON and an unreadable key all end as MalformedCode; no DecodingError reaches
// the caller of parse.
InvitationPayload invitationPayloadOf(QStringView encoded)
{
    const std::optional<QByteArray> json = VelmoBase64URL::decode(encoded);
    invitationRequire(json.has_value(), InvitationFailure::MalformedCode);
    try {
        return InvitationPayload::fromJson(JsonObjectReader::parse(*json));
    } catch (const DecodingError &) {
        throw VelmoEnrollmentError(InvitationFailure::MalformedCode);
    }
}

// Tests length and alphabet only and decodes nothing. The explicit ranges keep out letters beyond
// ASCII such as "ä", which a general letter test would accept, and padding with "=" fails too.
bool invitationSecretValid(QStringView secret)
{
    return secret.size() == 43 && std::all_of(secret.begin(), secret.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
                   || c == u'-' || c == u'_';
           });
}

bool invitationNameValid(const QString &name)
{
    // Counts characters as a reader sees them: a letter with a combining accent is one, though it
    // takes two UTF-16 units. An empty name fails.
    const qsizetype length = UnicodeText::graphemeCount(name);
    return length >= 1 && length <= 100;
}

} // namespace

VelmoInvitation VelmoInvitation::parse(const QString &code, const QDateTime &now)
{
    // Pasting often brings spaces or a line break along; only those at the two ends are removed.
    const QString trimmed = code.trimmed();
    // The length is limited before anything is decoded, and the prefix test guarantees that the
    // slice below stays within the text.
    invitationRequire(trimmed.startsWith(invitationPrefix) && trimmed.size() <= invitationMaxLength,
                      InvitationFailure::MalformedCode);
    const InvitationPayload payload = invitationPayloadOf(QStringView(trimmed).sliced(invitationPrefix.size()));

    // Comes before the other value checks, as those describe version 1 only.
    invitationRequire(payload.version == 1, InvitationFailure::UnsupportedVersion);
    invitationRequire(payload.service == u"crm"_s, InvitationFailure::WrongService);
    invitationRequire(isValidBaseURL(payload.apiBaseUrl), InvitationFailure::InvalidServerAddress);
    invitationRequire(payload.environment == u"test"_s || payload.environment == u"production"_s,
                      InvitationFailure::InvalidIdentity);
    for (const QString *id : {&payload.installationId, &payload.organisationId, &payload.datasetId})
        invitationRequire(isLowercaseUUID(*id), InvitationFailure::InvalidIdentity);
    // Three comparisons cover every pair. Comparing texts is enough because all three ids have
    // already passed the lower-case check, which leaves one spelling per UUID.
    invitationRequire(payload.installationId != payload.organisationId
                          && payload.installationId != payload.datasetId
                          && payload.organisationId != payload.datasetId,
                      InvitationFailure::InvalidIdentity);
    invitationRequire(isLowercaseUUID(payload.invitationId), InvitationFailure::InvalidIdentity);
    invitationRequire(invitationSecretValid(payload.secret), InvitationFailure::InvalidIdentity);
    invitationRequire(invitationNameValid(payload.salonName), InvitationFailure::InvalidIdentity);
    invitationRequire(invitationNameValid(payload.deviceLabel), InvitationFailure::InvalidIdentity);
    invitationRequire(VelmoEnrollment::isValidAnchorList(payload.tlsAnchorSHA256),
                      InvitationFailure::InvalidIdentity);

    const std::optional<QByteArray> key = SigningPublicKey::decode(payload.signingKey);
    // The left side is tested first, so no fingerprint is taken of a key that could not be
    // decoded. Both cases report KeyMismatch.
    invitationRequire(key && SigningPublicKey::fingerprint(*key) == payload.signingKeyFingerprint,
                      InvitationFailure::KeyMismatch);

    const std::optional<QDateTime> expiresAt = IsoInstant::parse(payload.expiresAt);
    // An unreadable time counts as a malformed code, not as an expired one.
    invitationRequire(expiresAt.has_value(), InvitationFailure::MalformedCode);
    // The end itself is excluded: a code that expires at 12:00:00 is already refused at exactly
    // 12:00:00.
    invitationRequire(*expiresAt > now, InvitationFailure::Expired);

    // Invitation id and secret stay outside the enrollment, so saving the enrollment does not
    // write them. Until pairing sets the device id, VelmoEnrollmentStore::load would refuse it.
    return {
        .enrollment = {
            .apiBaseURL = payload.apiBaseUrl,
            .environment = payload.environment,
            .installationID = payload.installationId,
            .organisationID = payload.organisationId,
            .datasetID = payload.datasetId,
            .signingKey = payload.signingKey,
            .signingKeyFingerprint = payload.signingKeyFingerprint,
            .tlsAnchorSHA256 = payload.tlsAnchorSHA256,
            .salonName = payload.salonName,
            .deviceLabel = payload.deviceLabel,
            .deviceID = std::nullopt,
            .pairedAt = std::nullopt,
        },
        .invitationID = payload.invitationId,
        .secret = payload.secret,
        .expiresAt = *expiresAt,
    };
}

bool VelmoInvitation::isValidBaseURL(const QString &text)
{
    // Strict mode rejects malformed text, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s)
        return false;
    // The encoded form of an international host name is its ASCII "xn--" spelling, so a code has
    // to carry that spelling to pass the final comparison.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty() || host != host.toLower())
        return false;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const QString path = url.path(QUrl::FullyEncoded);
    if (path != u"/api/v1/"_s && path != u"/crm/api/v1/"_s)
        return false;
    // QUrl gives -1 when the text names no port; that is allowed and leaves the port out of the
    // rebuilt address below.
    const int port = url.port();
    if (port == 0 || port > 65535)
        return false;
    // Anything the parser would have normalised or dropped makes the text differ from this.
    const QString canonical =
        u"https://"_s + host + (port > 0 ? u':' + QString::number(port) : QString()) + path;
    return text == canonical;
}

// Capitals are refused rather than converted, so ids can be compared as plain text afterwards.
bool VelmoInvitation::isLowercaseUUID(QStringView text)
{
    return parseUuidText(text).has_value() && text == text.toString().toLower();
}
