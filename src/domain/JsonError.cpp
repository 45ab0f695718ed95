/*
 * Carries a JSON failure's code, member path and text offset under the app's error domain.
 */
#include "domain/JsonError.h"

#include "domain/AppIdentity.h"

JsonError::JsonError(Code code, QString path, qsizetype offset)
    : m_code(code), m_path(std::move(path)), m_offset(offset)
{
}

QString JsonError::domain() const
{
    return AppIdentity::errorDomain(QLatin1StringView(".JSON"));
}
