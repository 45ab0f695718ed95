/*
 * Joins the family suffix to the application's error domain on each call to domain() instead of
 * storing the result.
 */
#include "persistence/IntegrityError.h"

#include "domain/AppIdentity.h"

// The suffix is kept as a view, so its characters must outlive the error.
IntegrityError::IntegrityError(QLatin1StringView domainSuffix, int code)
    : m_domainSuffix(domainSuffix), m_code(code)
{
}

QString IntegrityError::domain() const
{
    return AppIdentity::errorDomain(m_domainSuffix);
}
