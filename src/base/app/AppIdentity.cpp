#include "base/app/AppIdentity.h"

namespace AppIdentity {

QString errorDomain(QLatin1StringView suffix)
{
    return bundleIdentifier + suffix;
}

} // namespace AppIdentity
