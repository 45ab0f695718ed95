/*
 * Builds an invitation payload that passes the parser's rules and wraps it into the code text a
 * user would paste. Key text and fingerprint come from the same generated bytes and so match,
 * unless a test passes different sizes. Tests usually swap one member of payload() and then call
 * code().
 */
#pragma once

#include "base/json/JsonObjectWriter.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

// A valid invitation and its pieces, for the invitation and enrollment tests.
namespace invitation {

using namespace Qt::StringLiterals;

// Starts with bytes whose Base64 is "+/+/", so the alphabet shows.
inline QByteArray keyBytes(int size = 32)
{
    // The length is given explicitly. The loop continues at index 3 with 3 * 7 + 1 = 22, and a
    // size below 3 still yields these three bytes.
    QByteArray bytes("\xfb\xff\xbf", 3);
    for (int i = 3; i < size; ++i)
        bytes.append(char(i * 7 + 1));
    return bytes;
}

inline QString keyText(int size = 32)
{
    return QString::fromLatin1(keyBytes(size).toBase64());
}

inline QString fingerprintOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

inline const QString anchor = QString(64, u'a');
// A fixed clock, exactly seven days before the expiry in payload().
inline const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());

inline JSONValue payload()
{
    JsonObjectWriter object;
    object.setInt(u"v", 1)
        .setString(u"service", u"crm"_s)
        .setString(u"apiBaseUrl", u"https://salon.example.de/crm/api/v1/"_s)
        .setString(u"environment", u"test"_s)
        .setString(u"installationId", u"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c"_s)
        .setString(u"organisationId", u"11111111-2222-4333-8444-555555555555"_s)
        .setString(u"datasetId", u"a1b2c3d4-e5f6-4789-9abc-def012345678"_s)
        .setString(u"signingKey", keyText())
        .setString(u"signingKeyFingerprint", fingerprintOf(keyBytes()))
        .setStringArray(u"tlsAnchorSHA256", QStringList{anchor})
        .setString(u"invitationId", u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b"_s)
        .setString(u"secret", QString(43, u'x'))
        .setString(u"expiresAt", u"2026-03-08T09:30:00Z"_s)
        .setString(u"salonName", u"Salon Pfötchen"_s)
        .setString(u"deviceLabel", u"Empfang"_s);
    return object.toValue();
}

inline QString code(const JSONValue &payload)
{
    // The parser refuses the standard alphabet and padding, so both options are needed. The prefix
    // is ten characters long, which the tests rely on when they cut it off.
    const QByteArray json = payload.encoded();
    return u"VelmoCRM1."_s
        + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace invitation
