#include "base/app/AppIdentity.h"

// Set by the build for this file alone, so a new build number rebuilds one file.
#ifndef TANDOR_VERSION
#define TANDOR_VERSION ""
#endif
#ifndef TANDOR_BUILD_NUMBER
#define TANDOR_BUILD_NUMBER ""
#endif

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
