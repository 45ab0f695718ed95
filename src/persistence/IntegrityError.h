#pragma once

#include "domain/TandorError.h"

#include <QtCore/QLatin1StringView>

/**
 * Base of the errors that entity classes raise from their save-time checks. The domain is the
 * application identifier followed by the family suffix (".MissingParentLink"); the code is
 * fixed per case. They carry no message of their own.
 */
class IntegrityError : public TandorError
{
public:
    IntegrityError(QLatin1StringView domainSuffix, int code);

    QString domain() const override;
    int code() const override { return m_code; }

private:
    QLatin1StringView m_domainSuffix;
    int m_code;
};
