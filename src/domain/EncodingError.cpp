/*
 * Builds the error domain from the app's identity and a fixed suffix.
 */
#include "domain/EncodingError.h"

#include "domain/AppIdentity.h"

QString EncodingError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".EncodingError"));
}
