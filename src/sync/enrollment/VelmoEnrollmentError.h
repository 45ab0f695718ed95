#pragma once

#include "base/error/TandorError.h"

#include <QtCore/QString>

/** The one error of invitation codes, the enrollment file and pairing; each case has German text. */
class VelmoEnrollmentError : public TandorError
{
public:
    enum class Kind {
        IdentityRejected,
        MalformedCode,
        UnsupportedVersion,
        WrongService,
        InvalidServerAddress,
        InvalidIdentity,
        KeyMismatch,
        Expired,
        EnvironmentMismatch,
        AlreadyPaired,
        InvitationRefused,
        ClaimMismatch,
    };

    /** Any case but IdentityRejected, which carries its reason. */
    VelmoEnrollmentError(Kind kind);
    /** The server's identity proof failed; the reason code is kept but never shown. */
    static VelmoEnrollmentError identityRejected(QString reason);

    Kind kind() const { return m_kind; }
    /** The proof's reason code for IdentityRejected; empty otherwise. */
    const QString &reason() const { return m_reason; }

    /** The sentence shown to the user as it stands. */
    QString errorDescription() const;

    std::optional<QString> germanDescription() const override { return errorDescription(); }
    QString domain() const override;
    int code() const override { return static_cast<int>(m_kind); }

    friend bool operator==(const VelmoEnrollmentError &a, const VelmoEnrollmentError &b)
    {
        return a.m_kind == b.m_kind && a.m_reason == b.m_reason;
    }

private:
    VelmoEnrollmentError(Kind kind, QString reason);

    Kind m_kind;
    QString m_reason;
};
