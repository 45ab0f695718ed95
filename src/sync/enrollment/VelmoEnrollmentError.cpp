/*
 * Carries the kind of an enrollment failure, with an optional reason, and turns the kind into a
 * German message. Several kinds share one message, so code that has to tell them apart must use
 * the kind and not the text. The reason does not appear in errorDescription.
 */
#include "sync/enrollment/VelmoEnrollmentError.h"

#include "base/app/AppIdentity.h"

using namespace Qt::StringLiterals;

VelmoEnrollmentError::VelmoEnrollmentError(Kind kind) : VelmoEnrollmentError(kind, {}) {}

VelmoEnrollmentError::VelmoEnrollmentError(Kind kind, QString reason)
    : m_kind(kind), m_reason(std::move(reason))
{
}

// Builds the IdentityRejected kind together with its reason, which the one-argument constructor
// would leave empty.
VelmoEnrollmentError VelmoEnrollmentError::identityRejected(QString reason)
{
    return VelmoEnrollmentError(Kind::IdentityRejected, std::move(reason));
}

QString VelmoEnrollmentError::errorDescription() const
{
    switch (m_kind) {
    case Kind::IdentityRejected:
        return u"Der Server konnte seine Identität nicht nachweisen. Es wurde nichts gesendet."_s;
    // These six kinds all ask the user to paste the whole code again, so the text does not show
    // which check failed.
    case Kind::MalformedCode:
    case Kind::UnsupportedVersion:
    case Kind::WrongService:
    case Kind::InvalidServerAddress:
    case Kind::InvalidIdentity:
    case Kind::KeyMismatch:
        return u"Der Einladungscode ist ungültig oder unvollständig. Bitte den ganzen Code erneut einfügen."_s;
    case Kind::Expired:
        return u"Die Einladung ist abgelaufen. Bitte im Salon-Server eine neue Einladung erstellen."_s;
    case Kind::EnvironmentMismatch:
        return u"Diese Einladung gehört zu einer anderen Umgebung (TEST/Produktiv) und passt nicht zu dieser App."_s;
    case Kind::AlreadyPaired:
        return u"Diese Datenbank ist bereits mit einem Salon-Server verbunden."_s;
    case Kind::InvitationRefused:
        return u"Der Server hat die Einladung abgelehnt (bereits benutzt, abgelaufen oder widerrufen)."_s;
    case Kind::ClaimMismatch:
        return u"Die Antwort des Servers passt nicht zur Einladung. Es wurde nichts gespeichert."_s;
    }
    // Reached only if m_kind matches none of the cases above; the description is then empty.
    return {};
}

QString VelmoEnrollmentError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".VelmoEnrollmentError"));
}
