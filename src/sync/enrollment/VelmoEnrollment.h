#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The record of a pairing: which salon server this store belongs to and how to trust it.
 * Made from an invitation; pairing adds the device id and the time once it has completed.
 */
struct VelmoEnrollment
{
    /** "https://host[:port]/api/v1/" or ".../crm/api/v1/" (VelmoInvitation::isValidBaseURL). */
    QString apiBaseURL;
    /** "test" or "production". */
    QString environment;
    QString installationID;
    QString organisationID;
    QString datasetID;
    /** Standard Base64 of the server's 32-byte Ed25519 public key. */
    QString signingKey;
    /** SHA-256 of the key bytes, 64 lower-case hex digits. */
    QString signingKeyFingerprint;
    /** At most four certificate digests the transport trusts; may be empty. */
    QStringList tlsAnchorSHA256;
    QString salonName;
    QString deviceLabel;
    /** Absent until pairing has completed. */
    std::optional<QString> deviceID;
    /** Whole seconds; absent until pairing has completed. */
    std::optional<QDateTime> pairedAt;

    /** "/crm" when the API lives below "/crm/api/v1/", else empty; put before every request path. */
    QString basePath() const;
    /**
     * The fingerprint's first 16 characters in four groups of four ("ab12 cd34 ef56 7890"), for
     * comparing with the server's display. A shorter one is grouped the same way, a last short
     * group included.
     */
    QString fingerprintShort() const;

    /** 64 characters of 0-9 and a-f only: the form of the fingerprint and of every anchor. */
    static bool isDigestText(QStringView text);

    friend bool operator==(const VelmoEnrollment &, const VelmoEnrollment &) = default;
};
