#pragma once

#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

/**
 * A pasted invitation code: "VelmoCRM1." and a Base64URL JSON object with everything this
 * device needs to find and trust the server before it has ever talked to it.
 */
struct VelmoInvitation
{
    /** Without device id and pairing time; pairing completes it. */
    VelmoEnrollment enrollment;
    QString invitationID;
    /** Sent when pairing, never written to disk. */
    QString secret;
    QDateTime expiresAt;

    /**
     * Checks the code in a fixed order and stops at the first failure. Throws
     * VelmoEnrollmentError; never touches the network, the store or the keychain.
     */
    static VelmoInvitation parse(const QString &code, const QDateTime &now);

    /** "https", a lower-case host, an optional port 1-65535 and the path "/api/v1/" or "/crm/api/v1/", nothing else. */
    static bool isValidBaseURL(const QString &text);
    /** The 36-character UUID text in lower case. */
    static bool isLowercaseUUID(QStringView text);

    friend bool operator==(const VelmoInvitation &, const VelmoInvitation &) = default;
};
