/*
 * Builds an error's domain from its suffix on each call and tells whether an object's changes
 * touch given properties.
 */
#include "persistence/store/IntegrityError.h"

#include "base/app/AppIdentity.h"
#include "persistence/store/StoredObject.h"

IntegrityError::IntegrityError(QLatin1StringView domainSuffix, int code)
    : m_domainSuffix(domainSuffix), m_code(code)
{
}

QString IntegrityError::domain() const
{
    return AppIdentity::errorDomain(m_domainSuffix);
}

bool IntegrityError::changesAny(const StoredObject &object,
                                std::initializer_list<QLatin1StringView> properties)
{
    // Fetched once for all comparisons; the first match ends the search, and an empty `properties`
    // gives false.
    const QStringList changed = object.changedPropertyNames();
    for (const QLatin1StringView property : properties) {
        if (changed.contains(property))
            return true;
    }
    return false;
}
