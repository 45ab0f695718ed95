#include "base/app/AppIdentity.h"

// Included by this file alone, so a new build number rebuilds one file.
#include "BuildInfo.h"

namespace AppIdentity {

QString errorDomain(QLatin1StringView suffix)
{
    return bundleIdentifier + suffix;
}

QString marketingVersion()
{
    return QStringLiteral(TANDOR_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(TANDOR_BUILD_NUMBER);
}

} // namespace AppIdentity
