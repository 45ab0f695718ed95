/*
 * Supplies the error domain, the bundle identifier followed by ".EncodingError".
 */
#include "base/error/EncodingError.h"

#include "base/app/AppIdentity.h"

QString EncodingError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".EncodingError"));
}
