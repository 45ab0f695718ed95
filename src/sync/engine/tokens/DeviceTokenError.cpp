/*
 * Describes a device token failure: a held keychain error supplies text and code, and without one
 * the text reports a wrong format and the code is 0.
 */
#include "sync/engine/tokens/DeviceTokenError.h"

#include "base/app/AppIdentity.h"

using namespace Qt::StringLiterals;

QString DeviceTokenError::errorDescription() const
{
    if (m_keychain)
        return m_keychain->errorDescription();
    return u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."_s;
}

QString DeviceTokenError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".DeviceTokenError"));
}

int DeviceTokenError::code() const
{
    return m_keychain ? static_cast<int>(m_keychain->status()) : 0;
}
