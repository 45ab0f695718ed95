#pragma once

#include "domain/TandorError.h"

#include <QtCore/QLatin1StringView>

#include <optional>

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

/** A family whose cases are numbered from 1 to `lastCase`; a case's number is its code. */
template <typename CaseType, CaseType lastCase>
class NumberedIntegrityError : public IntegrityError
{
public:
    using Case = CaseType;

    Case errorCase() const { return m_case; }

    /** No case for a code outside 1 to the last case's. */
    static std::optional<Case> fromCode(int code)
    {
        if (code < 1 || code > static_cast<int>(lastCase))
            return std::nullopt;
        return static_cast<Case>(code);
    }

protected:
    NumberedIntegrityError(QLatin1StringView domainSuffix, Case errorCase)
        : IntegrityError(domainSuffix, static_cast<int>(errorCase)), m_case(errorCase)
    {
    }

private:
    Case m_case;
};
