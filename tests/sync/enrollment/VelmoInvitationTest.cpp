/*
 * Parses invitation codes, mostly built from the valid sample payload with one member changed, and
 * checks which failure is reported. The helpers change the payload and encode it again, and the
 * table pairs each code with its expected failure kind, or with none. Separate tests cover the
 * parsed fields and the rules for addresses, UUIDs and Base64 text that parsing builds on. The
 * sample clock is passed in, so the results do not depend on the day of the run.
 */
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"
#include "sync/enrollment/InvitationSamples.h"
#include "sync/enrollment/VelmoBase64URL.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoInvitation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using InvitationFailureKind = VelmoEnrollmentError::Kind;

// Starts from the valid payload, so only the named member can cause a failure. An unset value
// removes the member, and a key the payload does not have is added.
QString invitationWith(const char *key, std::optional<JSONValue> value)
{
    return invitation::code(sample::withMember(invitation::payload(), QString::fromLatin1(key), std::move(value)));
}

// Also serves for text where another type belongs: v as "1" is a malformed code, not an
// unsupported version. Label length counts visible characters: 100 times e with a combining accent
// is 200 UTF-16 units and still passes as deviceLabel.
QString invitationWithText(const char *key, const QString &text)
{
    return invitationWith(key, JSONValue::fromString(text));
}

// A valid code of exactly `length` characters, padded by an unknown key; -1 when none has it.
QString invitationOfLength(qsizetype length)
{
    // One more padding character adds one byte of JSON, and three bytes make four characters of
    // code. Unpadded Base64 never leaves a remainder of 1 modulo 4, so with the ten-character
    // prefix a length of 4095 cannot occur (4085 = 4 * 1021 + 1). That is why the rows use 4094
    // and 4096.
    for (int padding = 0; padding < 4000; ++padding) {
        const QString code = invitationWithText("padding", QString(padding, u'p'));
        if (code.size() == length)
            return code;
    }
    // No padding gave the wanted length; the caller then gets an empty string.
    return {};
}

// Repeats the same anchor, so the row with four anchors also shows that duplicates are accepted.
// Five exceed the limit.
QStringList invitationAnchors(int count, const QString &anchor)
{
    return QStringList(count, anchor);
}

// An empty list becomes an empty array, which is valid for the anchors and not the same as a
// missing member.
JSONValue invitationTexts(const QStringList &texts)
{
    JSONValue::Array elements;
    for (const QString &text : texts)
        elements.append(JSONValue::fromString(text));
    return JSONValue::fromArray(elements);
}

// One code and the outcome of parsing it.
struct InvitationRow
{
    const char *name;
    // Called in the test body, so the code is built when its row runs and not while the table is
    // set up.
    std::function<QString()> code;
    // Unset when the code has to parse.
    std::optional<InvitationFailureKind> failure;
};

class InvitationCode : public testing::TestWithParam<InvitationRow>
{
};

// Where several rules are broken, the first one checked is reported. The rows with more than one
// fault fix this order: version before service and secret, server address before environment, and
// key before expiry. Moving a check in the parser changes which kind the user's error has.
TEST_P(InvitationCode, ParsesOrFailsAtTheFirstBrokenRule)
{
    const InvitationRow &row = GetParam();
    const QString code = row.code();
    // Only the error matters here; the parsed invitation is dropped and has a test of its own.
    const auto error = thrownBy<VelmoEnrollmentError>([&] { VelmoInvitation::parse(code, invitation::now); });
    // Both sides are optionals, so one comparison covers success, where both are unset, and
    // failure, where the kinds must match.
    EXPECT_EQ(error ? std::optional(error->kind()) : std::nullopt, row.failure);
}

// Rows cut this code at fixed places: mid(10) removes exactly the prefix, and 30 lies inside the
// payload, where a line break is not tolerated, unlike at the ends.
const QString validInvitationCode = invitation::code(invitation::payload());
// Expires exactly at the sample clock, which already counts as expired. One second later is still
// valid: the row with an offset uses 10:30:01+01:00, which is 09:30:01 UTC.
const JSONValue expiredPayload = sample::withMember(invitation::payload(), u"expiresAt"_s, JSONValue::fromString(u"2026-03-01T09:30:00Z"_s));

// clang-format off
const InvitationRow invitationRows[] = {
    {"valid", []() -> QString { return validInvitationCode; }, std::nullopt},
    {"whitespaceAround", []() -> QString { return u"  \n"_s + validInvitationCode + u"\r\n\t"_s; }, std::nullopt},
    {"lineBreakInside", []() -> QString { return validInvitationCode.left(30) + u'\n' + validInvitationCode.mid(30); }, InvitationFailureKind::MalformedCode},
    {"prefixInLowerCase", []() -> QString { return u"velmocrm1."_s + validInvitationCode.mid(10); }, InvitationFailureKind::MalformedCode},
    {"noPrefix", []() -> QString { return validInvitationCode.mid(10); }, InvitationFailureKind::MalformedCode},
    {"longest", []() -> QString { return invitationOfLength(4094); }, std::nullopt},
    {"overLong", []() -> QString { return invitationOfLength(4096); }, InvitationFailureKind::MalformedCode},
    {"paddedPayload", []() -> QString { return validInvitationCode + u"="_s; }, InvitationFailureKind::MalformedCode},
    {"standardAlphabet", []() -> QString { return u"VelmoCRM1.ab+/"_s; }, InvitationFailureKind::MalformedCode},
    {"payloadNotJson", []() -> QString { return u"VelmoCRM1.bm90IGpzb24"_s; }, InvitationFailureKind::MalformedCode},
    {"payloadAnArray", []() -> QString { return u"VelmoCRM1.W10"_s; }, InvitationFailureKind::MalformedCode},
    {"unknownKey", []() -> QString { return invitationWithText("note", u"x"_s); }, std::nullopt},
    {"deviceLabelMissing", []() -> QString { return invitationWith("deviceLabel", std::nullopt); }, InvitationFailureKind::MalformedCode},
    {"versionAsText", []() -> QString { return invitationWithText("v", u"1"_s); }, InvitationFailureKind::MalformedCode},
    {"anchorsNotAnArray", []() -> QString { return invitationWithText("tlsAnchorSHA256", invitation::anchor); }, InvitationFailureKind::MalformedCode},
    {"versionTwoBeforeLaterRules", []() -> QString {
        // Version, service and secret are all wrong; only the version may be reported, since the
        // other rules hold for version 1.
        JSONValue payload = sample::withMember(invitation::payload(), u"v"_s, JSONValue::fromInt(2));
        payload = sample::withMember(payload, u"service"_s, JSONValue::fromString(u"shop"_s));
        return invitation::code(sample::withMember(payload, u"secret"_s, JSONValue::fromString(u"x"_s))); }, InvitationFailureKind::UnsupportedVersion},
    {"wrongService", []() -> QString { return invitationWithText("service", u"CRM"_s); }, InvitationFailureKind::WrongService},
    {"addressBeforeEnvironment", []() -> QString {
        // Both members are wrong, and the address is reported because it is checked before the
        // environment.
        const JSONValue payload = sample::withMember(invitation::payload(), u"environment"_s, JSONValue::fromString(u"staging"_s));
        return invitation::code(sample::withMember(payload, u"apiBaseUrl"_s, JSONValue::fromString(u"http://salon.example.de/api/v1/"_s))); }, InvitationFailureKind::InvalidServerAddress},
    {"unknownEnvironment", []() -> QString { return invitationWithText("environment", u"staging"_s); }, InvitationFailureKind::InvalidIdentity},
    {"installationInUpperCase", []() -> QString { return invitationWithText("installationId", u"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C"_s); }, InvitationFailureKind::InvalidIdentity},
    {"organisationSameAsDataset", []() -> QString { return invitationWithText("organisationId", u"a1b2c3d4-e5f6-4789-9abc-def012345678"_s); }, InvitationFailureKind::InvalidIdentity},
    {"invitationIdWithBraces", []() -> QString { return invitationWithText("invitationId", u"{0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b}"_s); }, InvitationFailureKind::InvalidIdentity},
    {"secretWithPlus", []() -> QString { return invitationWithText("secret", QString(42, u'x') + u'+'); }, InvitationFailureKind::InvalidIdentity},
    {"secretWithSlash", []() -> QString { return invitationWithText("secret", u'/' + QString(42, u'x')); }, InvitationFailureKind::InvalidIdentity},
    {"secretOf42", []() -> QString { return invitationWithText("secret", QString(42, u'x')); }, InvitationFailureKind::InvalidIdentity},
    {"secretOf44", []() -> QString { return invitationWithText("secret", QString(44, u'x')); }, InvitationFailureKind::InvalidIdentity},
    {"secretWithFullWidthLetter", []() -> QString { return invitationWithText("secret", QString(42, u'x') + QChar(0xFF58)); }, InvitationFailureKind::InvalidIdentity},
    {"emptySalonName", []() -> QString { return invitationWithText("salonName", {}); }, InvitationFailureKind::InvalidIdentity},
    {"salonNameOf101", []() -> QString { return invitationWithText("salonName", QString(101, u'S')); }, InvitationFailureKind::InvalidIdentity},
    {"deviceLabelOf100Graphemes", []() -> QString { return invitationWithText("deviceLabel", QString(100, u'e') .replace(u"e"_s, u"e\u0301"_s)); }, std::nullopt},
    {"noAnchors", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts({})); }, std::nullopt},
    {"fourAnchors", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts(invitationAnchors(4, invitation::anchor))); }, std::nullopt},
    {"fiveAnchors", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts(invitationAnchors(5, invitation::anchor))); }, InvitationFailureKind::InvalidIdentity},
    {"anchorInUpperCase", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts({QString(63, u'a') + u'A'})); }, InvitationFailureKind::InvalidIdentity},
    {"anchorWithFullWidthDigit", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts({QString(63, u'a') + QChar(0xFF11)})); }, InvitationFailureKind::InvalidIdentity},
    {"anchorOf63", []() -> QString { return invitationWith("tlsAnchorSHA256", invitationTexts({QString(63, u'a')})); }, InvitationFailureKind::InvalidIdentity},
    {"fingerprintInUpperCase", []() -> QString { return invitationWithText("signingKeyFingerprint", invitation::fingerprintOf(invitation::keyBytes()).toUpper()); }, InvitationFailureKind::KeyMismatch},
    {"fingerprintOfOtherKey", []() -> QString { return invitationWithText("signingKeyFingerprint", invitation::fingerprintOf(invitation::keyBytes(31))); }, InvitationFailureKind::KeyMismatch},
    {"keyOf31Bytes", []() -> QString {
        // Key and fingerprint are replaced together and match each other, so only the length of 31
        // bytes is left to cause the mismatch.
        const JSONValue payload = sample::withMember(invitation::payload(), u"signingKey"_s, JSONValue::fromString(invitation::keyText(31)));
        return invitation::code(sample::withMember(payload, u"signingKeyFingerprint"_s, JSONValue::fromString(invitation::fingerprintOf(invitation::keyBytes(31))))); }, InvitationFailureKind::KeyMismatch},
    {"keyWithoutPadding", []() -> QString { return invitationWithText("signingKey", invitation::keyText().chopped(1)); }, InvitationFailureKind::KeyMismatch},
    {"keyInUrlAlphabet", []() -> QString { return invitationWithText("signingKey", invitation::keyText().replace(u'+', u'-').replace(u'/', u'_')); }, InvitationFailureKind::KeyMismatch},
    {"expiryWithFraction", []() -> QString { return invitationWithText("expiresAt", u"2026-03-08T09:30:00.5Z"_s); }, InvitationFailureKind::MalformedCode},
    {"expiryWithoutZone", []() -> QString { return invitationWithText("expiresAt", u"2026-03-08T09:30:00"_s); }, InvitationFailureKind::MalformedCode},
    {"expiryWithOffset", []() -> QString { return invitationWithText("expiresAt", u"2026-03-01T10:30:01+01:00"_s); }, std::nullopt},
    {"expiryEqualToNow", []() -> QString { return invitation::code(expiredPayload); }, InvitationFailureKind::Expired},
    {"expiredWithKeyMismatch", []() -> QString { return invitation::code(sample::withMember(expiredPayload, u"signingKeyFingerprint"_s, JSONValue::fromString(QString(64, u'0')))); }, InvitationFailureKind::KeyMismatch},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, InvitationCode, testing::ValuesIn(invitationRows), sample::RowName());

// An invitation fills the enrollment only as far as the server's side goes. Device ID and pairing
// time stay unset until the pairing has taken place, and without a device ID the enrollment store
// does not load it.
TEST(VelmoInvitation, CarriesTheEnrollmentWithoutDeviceOrPairingTime)
{
    const VelmoInvitation parsed = VelmoInvitation::parse(validInvitationCode, invitation::now);
    EXPECT_EQ(parsed.enrollment.apiBaseURL, u"https://salon.example.de/crm/api/v1/"_s);
    EXPECT_EQ(parsed.enrollment.environment, u"test"_s);
    EXPECT_EQ(parsed.enrollment.installationID, u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s);
    EXPECT_EQ(parsed.enrollment.datasetID, u"a1b2c3d4-e5f6-4789-9abc-def012345678"_s);
    // The key stays in the Base64 text of the payload and is not decoded for the caller.
    EXPECT_EQ(parsed.enrollment.signingKey, invitation::keyText());
    EXPECT_EQ(parsed.enrollment.tlsAnchorSHA256, QStringList{invitation::anchor});
    EXPECT_EQ(parsed.enrollment.salonName, u"Salon Pfötchen"_s);
    EXPECT_EQ(parsed.enrollment.deviceID, std::nullopt);
    EXPECT_EQ(parsed.enrollment.pairedAt, std::nullopt);
    EXPECT_EQ(parsed.invitationID, u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b"_s);
    EXPECT_EQ(parsed.secret, QString(43, u'x'));
    // 1 March plus seven days is the 8 March of the payload, at the same time in UTC.
    EXPECT_EQ(parsed.expiresAt, invitation::now.addDays(7));
}

TEST(VelmoInvitation, BaseAddressRule)
{
    // The address must already be in its normal form. Scheme and host are lower case, the path is
    // /api/v1/ or /crm/api/v1/ with its final slash, and even a bare ? or # is refused. A port
    // lies between 1 and 65535 without a leading zero, so 443 passes while 0, 65536 and 0443 fail.
    const std::pair<const char *, bool> rows[] = {
        {"https://salon.example.de/api/v1/", true},
        {"https://salon.example.de/crm/api/v1/", true},
        {"https://salon.example.de:443/api/v1/", true},
        {"https://10.0.0.5:8443/crm/api/v1/", true},
        {"https://Salon.example.de/api/v1/", false},
        {"http://salon.example.de/api/v1/", false},
        {"HTTPS://salon.example.de/api/v1/", false},
        {"https://salon.example.de/api/v1/?", false},
        {"https://salon.example.de/api/v1/#", false},
        {"https://salon.example.de:0/api/v1/", false},
        {"https://salon.example.de:65536/api/v1/", false},
        {"https://salon.example.de:0443/api/v1/", false},
        {"https://salon.example.de/api/v1", false},
        {"https://salon.example.de/api/v2/", false},
        {"https://salon.example.de/x/api/v1/", false},
        {"https://user@salon.example.de/api/v1/", false},
        {"https://salon.example.de/api/./v1/", false},
        {"https:///api/v1/", false},
        {" https://salon.example.de/api/v1/", false},
        {"", false},
    };
    for (const auto &[text, valid] : rows)
        EXPECT_EQ(VelmoInvitation::isValidBaseURL(QString::fromLatin1(text)), valid) << text;
}

TEST(VelmoInvitation, LowercaseUuidRule)
{
    // Only the hyphenated lower-case form counts. The last sample differs from the first just in
    // its final g, which is no hex digit.
    EXPECT_TRUE(VelmoInvitation::isLowercaseUUID(u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b"));
    EXPECT_FALSE(VelmoInvitation::isLowercaseUUID(u"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B"));
    EXPECT_FALSE(VelmoInvitation::isLowercaseUUID(u"0e9d8c7b6a5f4e3d9c1b0a9f8e7d6c5b"));
    EXPECT_FALSE(VelmoInvitation::isLowercaseUUID(u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5g"));
}

TEST(VelmoBase64URL, DecodesOnlyUnpaddedUrlText)
{
    // The third and sixth rows are the same bits in the two alphabets, and only the URL form
    // decodes. Empty text gives nullopt, not an empty array. Five characters cannot be right,
    // because the one left over after a group of four carries just six bits, less than a byte.
    const std::pair<const char *, std::optional<QByteArray>> rows[] = {
        {"YWJj", QByteArray("abc")},
        {"YWI", QByteArray("ab")},
        {"-_8", QByteArray("\xfb\xff", 2)},
        {"", std::nullopt},
        {"YWI=", std::nullopt},
        {"+/8", std::nullopt},
        {"YW I", std::nullopt},
        {"YWJjZ", std::nullopt},
    };
    // Failure is part of the compared value, so a refused text and a wrong decoding both show up
    // here, with the text in the message.
    for (const auto &[text, bytes] : rows)
        EXPECT_EQ(VelmoBase64URL::decode(QString::fromLatin1(text)), bytes) << text;
}

} // namespace
