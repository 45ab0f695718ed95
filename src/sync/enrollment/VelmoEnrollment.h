#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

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

    /** Whether a store of this environment may use the enrollment: "test" for sync-test stores. */
    bool belongsTo(StoreEnvironment storeEnvironment) const;

    /** At most four anchors, each 64 characters of 0-9 and a-f only (no other digits). */
    static bool isValidAnchorList(const QStringList &anchors);

    /** The file's form: keys as the field names, device id and pairing time left out when absent. */
    JsonObjectWriter toJson() const;
    /** Throws DecodingError; the pairing time must have whole seconds. */
    static VelmoEnrollment fromJson(const JsonObjectReader &object);

    friend bool operator==(const VelmoEnrollment &, const VelmoEnrollment &) = default;
};
