/*
 * Turns a token error into a German message, a domain and a number, depending on whether a
 * keychain error is present. Without one the error stands for a malformed token.
 */
#include "engine/tokens/DeviceTokenError.h"

#include "base/app/AppIdentity.h"

using namespace Qt::StringLiterals;

QString DeviceTokenError::errorDescription() const
{
    if (m_keychain) {
        // A missing or locked keychain is what users meet; the token was not kept then.
        const KeychainError::Status status = m_keychain->status();
        if (status == KeychainError::Status::Unavailable || status == KeychainError::Status::AccessDenied)
            return u"Der Schlüsselbund ist nicht erreichbar oder gesperrt. Der Gerätezugang wurde "
                   u"nicht gespeichert."_s;
        return m_keychain->errorDescription();
    }
    return u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."_s;
}

QString DeviceTokenError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".DeviceTokenError"));
}

// Passes the keychain status on as its number; a malformed token gives 0.
int DeviceTokenError::code() const
{
    return m_keychain ? static_cast<int>(m_keychain->status()) : 0;
}
